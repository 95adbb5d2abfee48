// What the game sounds like: the bot plays the first level with the world's audio going to
// a capture of the mix, and a blast is set off by script while the runner runs on. The shots
// and the blast must be heard at their frames, the runs between stops must be silent once
// the last sound has rung out, and the mix must never reach full scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/play_record.h"
#include "app/register_components.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/capture_backend.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/enemies/Explosion.h"
#include "game/player/PlayerCtrl.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;
constexpr double kFrame = 1.0 / 60;
// Into a run, the last shot and its hit have rung out; after the blast, its sound has.
constexpr double kRunQuietAfterSec = 0.6;
constexpr double kBlastRingsSec = 1.0;

TEST(GameAudioTest, ShotsAndBlastsAreHeardRunsAreSilentAndNothingClips) {
  app::RegisterAllComponents();
  Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
  Prefs::OpenInMemory();
  Random::Seed(1);
  Ads::Set(std::make_unique<AdService>(AdsSettings{}));
  World world;
  auto capture = std::make_unique<CaptureAudioBackend>([&world] { return world.time().unscaledTime; });
  const CaptureAudioBackend& heard = *capture;
  world.AddSystem(std::make_unique<AudioSystem>(std::move(capture)));
  ASSERT_TRUE(SceneManager::LoadScene("SampleScene").ok);
  app::AutoplayBot bot(world, app::AutoplaySettings{});
  app::PlayRecord record(world);
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_NE(player, nullptr);
  const GameObject* flash = player->muzzleFlash.Get();
  ASSERT_NE(flash, nullptr);
  if (flash == nullptr) return;

  std::vector<double> shots, silentAt;
  double blastAt = -1, runningSince = -1;
  bool flashWasOn = false;
  for (int frame = 0; frame < 60 * 120 && record.solved().empty(); ++frame) {
    bot.BeforeFrame();
    world.Tick(kFrameSec);
    const double now = world.time().unscaledTime;
    const bool flashOn = flash->activeSelf();
    if (flashOn && !flashWasOn) shots.push_back(now);
    flashWasOn = flashOn;
    const bool running = player->moveSpeed > 0 && !player->isDead() && !player->aiming;
    runningSince = running ? (runningSince < 0 ? now : runningSince) : -1;
    if (running && blastAt < 0 && record.totalKills() > 0 && now - runningSince > 0.2) {
      // Far behind the course, so that it pushes nothing of the level.
      GameObject& bomb = world.CreateObject("Scripted blast");
      bomb.transform().SetPosition({0, 0, -500});
      bomb.AddComponent<Explosion>().Boom();
      blastAt = now;
    }
    const bool quietLongEnough = runningSince >= 0 && now - runningSince > kRunQuietAfterSec &&
                                 (blastAt < 0 || now - blastAt > kBlastRingsSec);
    if (quietLongEnough) silentAt.push_back(now);
  }
  ASSERT_FALSE(record.solved().empty()) << "the bot did not solve the level";
  ASSERT_GE(shots.size(), 3u);
  ASSERT_GT(blastAt, 0) << "the runner never ran on after a kill";
  ASSERT_GT(silentAt.size(), 30u) << "too little running to hear silence";

  for (double t : shots) EXPECT_GT(heard.PeakBetween(t - kFrame, t + 0.1), 0.1f) << "no gunshot at " << t << " s";
  EXPECT_GT(heard.PeakBetween(blastAt - kFrame, blastAt + 0.2), 0.2f) << "no blast at " << blastAt << " s";
  for (double t : silentAt) EXPECT_EQ(heard.PeakBetween(t - kFrame, t), 0.0f) << "sound while running at " << t << " s";
  EXPECT_LT(heard.PeakBetween(0, world.time().unscaledTime + 2), 1.0f) << "the mix clips";

  Ads::Set(nullptr);
}

// A bomb of the game's own template, blown up as a shot would: its blast is heard in the
// frame it goes off, and nothing was heard in the second before.
TEST(GameAudioTest, ABombIsHeardInTheFrameItBlows) {
  app::RegisterAllComponents();
  Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
  Prefs::OpenInMemory();
  Ads::Set(std::make_unique<AdService>(AdsSettings{}));
  World world;
  auto capture = std::make_unique<CaptureAudioBackend>([&world] { return world.time().unscaledTime; });
  const CaptureAudioBackend& heard = *capture;
  world.AddSystem(std::make_unique<AudioSystem>(std::move(capture)));
  ASSERT_TRUE(SceneManager::LoadScene("SampleScene").ok);
  LoadResult loaded;
  const GameObject* bombTemplate = Content::LoadTemplate(world, "Bomb", loaded);
  ASSERT_NE(bombTemplate, nullptr) << (loaded.errors.empty() ? "" : loaded.errors[0].ToString());
  // Far behind the course, so that it pushes nothing of the level.
  GameObject* bombObject = &world.Instantiate(*bombTemplate, Vec3{0, 0, -500}, Quat{1, 0, 0, 0});
  for (int frame = 0; frame < 90; ++frame) world.Tick(kFrameSec);
  ExlpodeMe* bomb = bombObject->GetComponent<ExlpodeMe>();
  ASSERT_NE(bomb, nullptr);
  const double quietFrom = world.time().unscaledTime - 1.0;
  const double blastAt = world.time().unscaledTime;
  bomb->Explode();
  for (int frame = 0; frame < 30; ++frame) world.Tick(kFrameSec);
  EXPECT_EQ(heard.PeakBetween(quietFrom, blastAt), 0.0f) << "sound before the blast";
  EXPECT_GT(heard.PeakBetween(blastAt, blastAt + kFrame + 0.05), 0.2f) << "no blast at " << blastAt << " s";
  Ads::Set(nullptr);
}

}  // namespace
}  // namespace qd

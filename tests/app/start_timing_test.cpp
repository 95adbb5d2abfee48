// --timing's playable frame, on the normal start with consent given: the game scene is up
// and the runner stands at its first stop; a press taken by that frame starts the aim, one
// a frame sooner does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/register_components.h"
#include "app/start_timing.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "game/player/PlayerCtrl.h"
#include "game/services/GPDR.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrameLimit = 600;
constexpr Vec2 kGameArea{360, 700};  // over the runner: no widget there

class StartTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
  }
  void TearDown() override {
    world.reset();
    Prefs::Close();
    Ads::Set(nullptr);
    if (out != nullptr) std::fclose(out);
  }

  // A fresh start on the Loading scene, with the saves of a player who answered the question.
  void Start() {
    world.reset();
    Prefs::Close();
    Prefs::OpenInMemory();
    Prefs::SetString(GPDR::ConsentStorageKey, "SAVED");
    Random::Seed(3);
    world = std::make_unique<World>();
    // The whole scene read in one step, however busy the machine: every start the same.
    SceneManager::SetReadingTimePerStep(60000);
    ASSERT_TRUE(SceneManager::LoadScene("Loading").ok);
  }
  // The frame on which --timing calls the game playable (0: not within the limit).
  int PlayableFrame() {
    if (out == nullptr) out = std::tmpfile();
    app::StartTiming timing(*world, out);
    for (int frame = 1; frame <= kFrameLimit; ++frame) {
      timing.BeforeFrame();
      world->Tick(kFrame);
      if (timing.AfterFrame()) return frame;
    }
    return 0;
  }
  // Runs `frames` frames, then presses for the next one: true when that press started the aim.
  bool PressAfter(int frames) {
    for (int i = 0; i < frames; ++i) world->Tick(kFrame);
    world->input().PointerDown(kGameArea);
    world->Tick(kFrame);
    const PlayerCtrl* player = PlayerCtrl::Instance();
    return player != nullptr && player->aiming;
  }

  std::unique_ptr<World> world;
  std::FILE* out = nullptr;
};

TEST_F(StartTimingTest, PlayableIsTheFrameAfterWhichAPressStartsTheAim) {
  Start();
  const int playable = PlayableFrame();
  ASSERT_GT(playable, 60) << "the loading screen waits a second before it loads";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "SampleScene");
  std::rewind(out);
  char line[256] = {};
  std::string printed;
  while (std::fgets(line, sizeof line, out) != nullptr) printed += line;
  EXPECT_NE(printed.find("scene 'SampleScene' running"), std::string::npos) << printed;
  EXPECT_NE(printed.find("playable"), std::string::npos) << printed;
  EXPECT_NE(printed.find("(frame " + std::to_string(playable) + ","), std::string::npos) << printed;

  // The same start again, pressed for the frame before, then for the playable frame itself.
  Start();
  EXPECT_FALSE(PressAfter(playable - 2)) << "a frame sooner the runner is still running";
  Start();
  EXPECT_TRUE(PressAfter(playable - 1)) << "a press taken by the playable frame starts the aim";
}

}  // namespace
}  // namespace qd

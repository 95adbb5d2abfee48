// An enemy behind cover, as a person would shoot him: he stands 4 units behind two crates,
// his head and chest in plain view above them from the camera behind the runner. The
// weapon's ray at its rest pitch meets the crates; only the up-and-down sweep brings the head
// under it (the crates take the first mark, the head the second). The bot must take him down
// in its first aim cycles, whatever its seed (which moves its timing by a person's reaction
// time and spread).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/content_root.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;
// The runner reaches the first stop about 1 s in; one aim cycle with its shots takes about
// 8 s of play.
constexpr float kDownWithinSec = 15;

// The game scene over the designer's pack, with its own seed.
class BotScene {
 protected:
  void Open(uint64_t seed) {
    app::RegisterAllComponents();
    Prefs::OpenInMemory();
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, 0);
    Random::Seed(seed);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    RenderSystem::Of(world).SetDrawing(false);
    const LoadResult loaded = SceneManager::LoadScene("SampleScene");
    ASSERT_TRUE(loaded.ok) << loaded.Summary();
  }
  ~BotScene() { Ads::Set(nullptr); }

  World world;
  testsupport::ContentRoot content{"designer"};
};

class EnemyBehindCover : public ::testing::TestWithParam<uint64_t>, public BotScene {
 protected:
  void SetUp() override { Open(GetParam()); }
};

class HugeAimAngles : public ::testing::Test, public BotScene {
 protected:
  void SetUp() override { Open(1); }
};

TEST_P(EnemyBehindCover, GoesDownInTheFirstAimCycles) {
  GameMgr* mgr = world.FindObjectOfType<GameMgr>();
  ASSERT_NE(mgr, nullptr);
  LoadResult result;
  GameObject* cover = Content::LoadTemplate(world, "DesignerCover", result);
  ASSERT_NE(cover, nullptr) << result.Summary();
  // A course of the cover section alone, before the level is laid at the first frame.
  LevelData& level = mgr->levelsData[0];
  level.randomCreation = false;
  level.sectionEnviroments.assign(1, SectionEnviroment{});
  level.sectionEnviroments[0].sectionPrefabs = cover;

  app::AutoplaySettings settings;
  settings.seed = GetParam();
  settings.reactionMs = 250;
  settings.jitterMs = 40;
  app::AutoplayBot bot(world, settings);
  const EnemyScript* behindCover = nullptr;
  float downAt = -1;
  for (float t = 0; t < kDownWithinSec && downAt < 0; t += kFrameSec) {
    bot.BeforeFrame();
    world.Tick(kFrameSec);
    if (behindCover == nullptr) {
      const Transform* root = mgr->CurrentLevelData.rootSection.Get();
      if (root == nullptr || root->childCount() == 0) continue;
      for (const EnemyScript* e : root->GetChild(0).gameObject().GetComponentsInChildren<EnemyScript>(true)) {
        if (e->CompareTag("Enemy")) behindCover = e;
      }
      ASSERT_NE(behindCover, nullptr) << "the cover section holds no enemy";
    }
    if (behindCover->aimed) downAt = t;
  }
  EXPECT_GE(downAt, 0) << "still standing after " << kDownWithinSec << " s of play, " << bot.cyclesStarted()
                       << " aim cycles";
  EXPECT_EQ(bot.firedUnmarked(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EnemyBehindCover, ::testing::Range<uint64_t>(1, 11));

// Aim angles far beyond a turn (content refuses them; code may still set them): the bot's
// scans follow the weapon's shortest turn and a bounded number of steps, so it still plays.
TEST_F(HugeAimAngles, LeaveTheBotPlaying) {
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_NE(player, nullptr);
  player->maxRotateX = 1e9f;
  player->minRotateY = -1e9f;
  player->maxRotateY = 1e9f;
  app::AutoplayBot bot(world, app::AutoplaySettings{});
  for (float t = 0; t < 20; t += kFrameSec) {
    bot.BeforeFrame();
    world.Tick(kFrameSec);
  }
  EXPECT_GT(bot.cyclesStarted(), 0);
}

}  // namespace
}  // namespace qd

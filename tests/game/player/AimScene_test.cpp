// The game scene as content wires it: it loads without problems, every scene singleton
// and reference the aim needs is in place, the game runs headless with the player reaching
// the first section stop, and presses and releases fed through the input state, timed by
// watching the weapon as a player would, shoot the enemies down and play the level through
// to the next one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/register_components.h"
#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/services/ads.h"
#include "game/effects/AimScript.h"
#include "game/enemies/enemies_register.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/flow/flow_register.h"
#include "game/player/FollowCam.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/player_register.h"
#include "tests/game/player/scene_player.h"

namespace qd {
namespace {

// Loads the real scene content into a fresh world and ticks it without a window. One test lets the
// player run by itself and checks the wiring and the first stop; the other plays shooting cycles
// until the level number changes. The component types are registered and the content root is set
// before either test loads the scene. The root comes from QD_SOURCE_DIR, which the environment
// must provide.
class SampleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    RegisterFlowGameComponents();
    RegisterEnemiesGameComponents();
    RegisterPlayerGameComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    // Preferences in memory start empty, so play begins at level 0 whatever was saved before, and
    // the fixed seed below keeps random choices repeatable.
    Prefs::OpenInMemory();
    Random::Seed(11);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
  }
  void TearDown() override { Ads::Set(nullptr); }

  // Must stay above the scene player, which takes a reference to it: members are built in this
  // order and destroyed in reverse.
  World world;
  playertest::ScenePlayer play{world, 0.02f};
};

TEST_F(SampleScene, LoadsWiredAndRunsHeadless) {
  // Opened before the load, so problems logged by loading or by the first ticks are still counted
  // after the run.
  LogCapture log;
  const LoadResult r = Content::LoadScene(world, "SampleScene");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());

  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->myCam);
  EXPECT_TRUE(player->postVolume);
  EXPECT_TRUE(player->aimPrefab);
  EXPECT_TRUE(player->canvas);
  EXPECT_TRUE(player->reticle);
  const Animator* anim = player->anim.Get();
  ASSERT_NE(anim, nullptr);
  const AimScript* look = anim->gameObject().GetComponent<AimScript>();
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(look->Bone);
  EXPECT_TRUE(look->Target);
  FollowCam* cam = world.FindObjectOfType<FollowCam>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(Camera::main(), cam->gameObject().GetComponent<Camera>());

  const float startZ = player->transform().position().z;
  for (int i = 0; i < 300; ++i) world.Tick(0.02f);  // six seconds
  EXPECT_EQ(log.CountContaining("is needed in the scene"), 0);
  EXPECT_EQ(log.CountContaining("No Bone Found"), 0);
  EXPECT_EQ(player->moveSpeed, 0) << "the player stands at the first section";
  // Standing still alone would also fit a player that never started; the distance shows that it
  // ran first.
  EXPECT_GT(player->transform().position().z, startZ + 1);
  EXPECT_FALSE(player->isDead());
  // The camera came along behind the player.
  EXPECT_LT(cam->transform().position().z, player->transform().position().z);
  EXPECT_GT(cam->transform().position().z, player->transform().position().z - 8);
}

TEST_F(SampleScene, PressesThroughTheInputStateShootTheLevelThrough) {
  const LoadResult r = Content::LoadScene(world, "SampleScene");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_NE(player, nullptr);
  play.Frame();
  ASSERT_EQ(GameMgr::CurrentLevelNum(), 0);
  int kills = 0;
  int cycles = 0;
  bool firstKillSeen = false;
  while (play.frames < 20000 && GameMgr::CurrentLevelNum() == 0) {
    const EnemyScript* enemy = playertest::ScenePlayer::StandingEnemy();
    if (player->moveSpeed > 0 || player->isDead() || player->deadeye || enemy == nullptr) {
      play.Frame();
      continue;
    }
    const int before = GameMgr::Instance()->curScore;
    const int livesBefore = enemy->Lives;
    ASSERT_TRUE(play.PlayOneCycle(*player, *enemy)) << "cycle " << cycles;
    EXPECT_FALSE(player->isDead()) << "cycle " << cycles << " missed";
    // A hit on the chest scores nothing by itself; it still costs a life.
    EXPECT_TRUE(GameMgr::Instance()->curScore > before || enemy->Lives < livesBefore) << "cycle " << cycles << " hit nothing";
    if (enemy->aimed) ++kills;
    if (!firstKillSeen && enemy->aimed) {
      firstKillSeen = true;
      EXPECT_GT(player->moveSpeed, 0) << "the first section is cleared: the player runs on";
    }
    ++cycles;
  }
  EXPECT_TRUE(firstKillSeen);
  EXPECT_EQ(kills, 4) << "the guard, the pair and the boss";
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 1) << kills << " kills in " << cycles << " cycles";
  EXPECT_EQ(Prefs::GetInt("MaxPassedLevel", 0), 1);
  EXPECT_FALSE(player->isDead());
}

}  // namespace
}  // namespace qd

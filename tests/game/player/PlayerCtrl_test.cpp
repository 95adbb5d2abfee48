// The runner: start-up, the run in the physics step, the stop and the run on, the death as
// a ragdoll with its push, and the timed resets after a death and after a solved level.
#include "game/player/PlayerCtrl.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionStop.h"
#include "tests/game/player/player_scene.h"

namespace qd {
namespace {

using playertest::EventLog;
using playertest::PlayerScene;
using Lines = std::vector<std::string>;

TEST(PlayerCtrl, StartUpStandsTheBodyAndSaysSoOnce) {
  PlayerScene scene;
  EventLog events;
  scene.world.Tick(0.02f);
  EXPECT_EQ(events.lines, Lines{"standing"});
  EXPECT_FALSE(scene.player->isDead());
  EXPECT_TRUE(scene.animator->enabled());
  for (Rigidbody* bone : scene.bones_) EXPECT_TRUE(bone->isKinematic);
}

// The log capture has to exist before the first tick, because start-up runs in that tick and not
// when the scene is built. The count of exactly 1 rules out a message repeated in later start-up
// steps, and the "standing" line shows that the missing body does not cut start-up short.
TEST(PlayerCtrl, MissingRigidbodyIsReportedAndStartUpGoesOn) {
  PlayerScene scene(3, false);
  EventLog events;
  LogCapture log;
  scene.world.Tick(0.02f);
  EXPECT_EQ(log.Count("No rigidbody assigned, assigne it in the Inspector"), 1);
  EXPECT_EQ(events.lines, Lines{"standing"});
}

TEST(PlayerCtrl, RunsAlongZAtMoveSpeedAndStopsAtASectionUntilRunAgain) {
  PlayerScene scene;
  scene.Run(1.0f);
  EXPECT_NEAR(scene.player->transform().position().z, 5, 0.05f);  // from -5 at 10 units/s
  EXPECT_FLOAT_EQ(scene.animator->GetFloat("Run"), 10);

  scene.player->rotSpeed = 0.5f;
  scene.player->weapon->SetLocalEulerAngles({5, 40, 0});
  SectionStop::OnEnteredSection.Raise();
  EXPECT_FLOAT_EQ(scene.player->moveSpeed, 0);
  const float stoppedAt = scene.player->transform().position().z;
  scene.Run(0.6f);
  EXPECT_FLOAT_EQ(scene.player->transform().position().z, stoppedAt);
  EXPECT_FLOAT_EQ(scene.animator->GetFloat("Run"), 0);
  // The weapon turns to its rest pose: the yaw to minRotateY, pitch and roll as at start-up
  // (not as the last shot left them).
  const Vec3 e = scene.player->weapon->localEulerAngles();
  EXPECT_NEAR(e.x, 0, 0.01f);
  EXPECT_NEAR(e.y, 360 - 23, 0.01f);
  EXPECT_NEAR(e.z, 0, 0.01f);

  scene.player->RunAgain();
  EXPECT_FLOAT_EQ(scene.player->moveSpeed, 10);
  scene.Run(0.5f);
  EXPECT_NEAR(scene.player->transform().position().z, stoppedAt + 5, 0.05f);
}

TEST(PlayerCtrl, DeathFreesTheSkeletonAndTheResetFollowsThreeSecondsLater) {
  PlayerScene scene;
  scene.Run(0.5f);
  EventLog events;
  scene.player->Ragdoll(true);
  EXPECT_TRUE(scene.player->isDead());
  EXPECT_FALSE(scene.animator->enabled());
  for (Rigidbody* bone : scene.bones_) EXPECT_FALSE(bone->isKinematic);
  EXPECT_EQ(scene.Failures(), 1u);
  EXPECT_EQ(events.lines, Lines{"dead"});

  // Dead: no run, whatever the speed says.
  const float z = scene.player->transform().position().z;
  // This stops one 0.02 s frame short of the 3 s delay, so the single tick further down is the one
  // in which the reset must fall. A reset that came early would already show in the event log
  // here.
  scene.Run(2.98f);
  EXPECT_FLOAT_EQ(scene.player->transform().position().z, z);
  EXPECT_FLOAT_EQ(scene.player->moveSpeed, 10);
  EXPECT_EQ(events.lines, Lines{"dead"});

  scene.world.Tick(0.02f);
  // The order counts: the player is standing again before the reset is announced, so a listener of
  // the second event finds it ready.
  EXPECT_EQ(events.lines, (Lines{"dead", "standing", "reseted"}));
  EXPECT_FALSE(scene.player->isDead());
  EXPECT_TRUE(scene.animator->enabled());
  for (Rigidbody* bone : scene.bones_) EXPECT_TRUE(bone->isKinematic);
  EXPECT_NEAR(scene.player->transform().position().z, -5, 1e-4f);
  // The run goes on from the start, not from where the player fell.
  scene.Run(0.2f);
  // 0.2 s at 10 units/s is 2 units, so the player is expected near -3.
  EXPECT_NEAR(scene.player->transform().position().z, -5 + 2, 0.05f);
}

// Each seed gets a fresh scene, so no speed is left over from an earlier push. The set collects
// the index found for each seed: with three bones it must end as exactly 0 and 1, with a single
// bone as 0. A death without a push would add -1 and fail the comparison.
TEST(PlayerCtrl, DeathPushNeverPicksTheLastBody) {
  for (int bones : {1, 3}) {
    SCOPED_TRACE(bones);
    std::set<int> pushed;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      PlayerScene scene(bones);
      scene.world.Tick(0.02f);
      // Seeding after the start-up tick makes the pick depend on the seed alone, whatever start-up
      // may have drawn. The speeds are read with no tick after the death, before gravity or
      // contacts can change them: an impulse of -30 on 2 kg gives -15.
      Random::Seed(seed);
      scene.player->Ragdoll(true);
      int which = -1;
      for (int i = 0; i < bones; ++i) {
        const Vec3 v = scene.bones_[static_cast<size_t>(i)]->velocity();
        if (v.z < -1) {
          EXPECT_EQ(which, -1) << "one body only";
          EXPECT_NEAR(v.z, -30.0f / 2, 0.01f);  // backwards impulse of 30 on a 2 kg bone
          which = i;
        }
      }
      pushed.insert(which);
    }
    EXPECT_EQ(pushed, bones == 1 ? std::set<int>{0} : (std::set<int>{0, 1}));
  }
}

TEST(PlayerCtrl, ShotsReceivedAfterTheFirstChangeNothing) {
  PlayerScene scene;
  scene.world.Tick(0.02f);
  EventLog events;
  scene.player->Ragdoll(true);
  scene.player->Ragdoll(true);
  scene.player->Ragdoll(true);
  EXPECT_EQ(scene.Failures(), 1u);
  scene.Run(3.0f);
  EXPECT_EQ(events.lines, (Lines{"dead", "standing", "reseted"}));
  scene.Run(3.0f);
  EXPECT_EQ(events.lines, (Lines{"dead", "standing", "reseted"})) << "a second reset came";
  // Standing again, the next death counts again.
  scene.player->Ragdoll(true);
  EXPECT_EQ(scene.Failures(), 2u);
}

TEST(PlayerCtrl, SolvedLevelResetsThePlayerOneSecondLater) {
  PlayerScene scene;
  scene.Run(0.5f);
  // Stopping first brings the speed to 0, so the speed of 10 checked at the end can only come from
  // the reset.
  SectionStop::OnEnteredSection.Raise();
  EventLog events;
  GameMgr::OnLevelSolved.Raise();
  scene.Run(0.98f);
  EXPECT_TRUE(events.lines.empty());
  scene.world.Tick(0.02f);
  EXPECT_EQ(events.lines, (Lines{"standing", "reseted"}));
  EXPECT_NEAR(scene.player->transform().position().z, -5, 1e-4f);
  EXPECT_FLOAT_EQ(scene.player->moveSpeed, 10);
}

TEST(PlayerCtrl, HappyAnimationSetsTheWonTrigger) {
  PlayerScene scene;
  scene.world.Tick(0.02f);
  // Checked before the call, so that the later true comes from the call and not from the trigger's
  // starting state.
  EXPECT_FALSE(scene.animator->GetBool("Won"));
  scene.player->PlayHappyAnim();
  EXPECT_TRUE(scene.animator->GetBool("Won"));
}

}  // namespace
}  // namespace qd

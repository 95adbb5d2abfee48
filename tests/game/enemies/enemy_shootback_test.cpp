// A miss makes the standing enemies of the player's section fire; the shot of their
// animation kills the player once per enemy; 3 seconds after each death they stand again.
// An enemy whose kill counted stays down until its section counts it again.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/render/line_renderer.h"
#include "game/effects/AimScript.h"
#include "game/enemies/EnemyGunfire.h"
#include "tests/game/enemies/enemy_world.h"

namespace qd {
namespace {

using test::EnemyWorld;
using test::Live;
using test::EventCounter;

class ShootBack : public EnemyWorld {
 protected:
  static bool Firing(EnemyScript& enemy) {
    return enemy.GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Shoot");
  }
};

TEST_F(ShootBack, StandingEnemiesOfTheCurrentSectionFireAndTheirShotsKillThePlayerOnce) {
  GameObject& here = MakeSection();
  GameObject& ahead = MakeSection();
  ahead.transform().SetPosition({0, 0, 15});
  EnemyScript& left = Spawn("Enemy", here, {-2, 0, 0});
  EnemyScript& right = Spawn("Enemy", here, {2, 0, 0});
  EnemyScript& down = Spawn("Enemy", here, {0, 0, 3});
  EnemyScript& elsewhere = Spawn("Enemy", ahead, {0, 0, 15});
  Run(0.1f);
  GameMgr::CurrentSectionData = here.GetComponent<SectionData>();
  down.ShootMe(Part(down, test::kHead));
  EventCounter events;

  PlayerCtrl::OnPlayerMissedTarget.Raise();
  Run(0.2f);
  // While it fires, the enemy's chest turns to face the player.
  AimScript* aim = left.GetComponent<AimScript>();
  ASSERT_NE(aim, nullptr);
  EXPECT_EQ(aim->Target.Get(), &player->transform());
  const Transform& chest = *left.transform().Find("Hips/Chest");
  const Vec3 toPlayer = glm::normalize(player->transform().position() - chest.position());
  EXPECT_GT(glm::dot(-chest.forward(), toPlayer), 0.999f);
  EXPECT_FALSE(elsewhere.GetComponent<AimScript>()->Target);
  EXPECT_TRUE(Firing(left));
  EXPECT_TRUE(Firing(right));
  EXPECT_FALSE(Firing(elsewhere));
  EXPECT_FALSE(Live(left.muzzle).activeSelf());
  EXPECT_EQ(events.playerDead, 0);

  Run(0.5f);  // the shot of the firing clip, with the flash: both hit, one death
  EXPECT_EQ(events.playerDead, 1);
  EXPECT_FALSE(aim->Target) << "it has fired";
  EXPECT_TRUE(player->isDead());
  EXPECT_TRUE(Live(left.muzzle).activeSelf());
  EXPECT_TRUE(Live(right.muzzle).activeSelf());
  EXPECT_FALSE(Live(down.muzzle).activeSelf());
  EXPECT_FALSE(Live(elsewhere.muzzle).activeSelf());

  Run(1.0f);
  EXPECT_FALSE(Live(left.muzzle).activeSelf());
  EXPECT_EQ(events.playerDead, 1);

  // One player reset for the miss, and the enemy that was down stands again.
  Run(2.0f);
  EXPECT_EQ(events.playerReseted, 1);
  EXPECT_FALSE(down.aimed);
  EXPECT_EQ(down.Lives, 1);
  EXPECT_TRUE(AllKinematic(down.gameObject()));
  EXPECT_TRUE(down.GetComponent<Animator>()->enabled());
  EXPECT_FALSE(Live(down.hitVfx).activeSelf());
}

TEST_F(ShootBack, AShotDrawsItsTracerFromTheMuzzleToThePlayersChestForAMoment) {
  GameObject& here = MakeSection();
  EnemyScript& enemy = Spawn("Enemy", here, {1, 0, 0});
  Run(0.1f);
  GameMgr::CurrentSectionData = here.GetComponent<SectionData>();
  GameObject& muzzle = Live(enemy.muzzle);
  const EnemyGunfire* gunfire = muzzle.GetComponent<EnemyGunfire>();
  ASSERT_NE(gunfire, nullptr);
  const LineRenderer& tracer = Live(gunfire->tracer);

  PlayerCtrl::OnPlayerMissedTarget.Raise();
  for (int frame = 0; frame < 100 && !muzzle.activeSelf(); ++frame) Run(0.02f);
  ASSERT_TRUE(muzzle.activeSelf());
  ASSERT_TRUE(tracer.enabled());
  ASSERT_EQ(tracer.positionCount(), 2);
  EXPECT_LT(glm::distance(tracer.GetPosition(0), muzzle.transform().position()), 0.05f);
  const Vec3 chest = player->transform().position() + Vec3{0, gunfire->chestHeight, 0};
  EXPECT_LT(glm::distance(tracer.GetPosition(1), chest), 1e-4f);

  Run(gunfire->tracerSec + 0.04f);
  EXPECT_FALSE(tracer.enabled()) << "gone after its time, the flash still showing";
  EXPECT_TRUE(muzzle.activeSelf());
}

TEST_F(ShootBack, ACountedKillStaysDownUntilItsSectionCountsItAgain) {
  GameObject& section = MakeSection();
  EnemyScript& enemy = Spawn("Enemy", section, {0, 0, 0});
  Run(1.0f);
  // Down within 3 seconds of appearing: the revival started by the enabling passes it by.
  enemy.ShootMe(Part(enemy, test::kHead));
  EXPECT_TRUE(enemy.KillCounted());
  Run(2.5f);
  EXPECT_TRUE(enemy.aimed);
  EXPECT_TRUE(NoneKinematic(enemy.gameObject()));
  EXPECT_FALSE(enemy.GetComponent<Animator>()->enabled());

  // A passed section restored, hidden and shown again: its enemy stands 3 seconds after it
  // appears.
  section.GetComponent<SectionData>()->InitData();
  EXPECT_FALSE(enemy.KillCounted());
  section.SetActive(false);
  Run(0.5f);
  section.SetActive(true);
  Run(2.9f);
  EXPECT_TRUE(enemy.aimed);
  Run(0.15f);
  EXPECT_FALSE(enemy.aimed);
  EXPECT_TRUE(AllKinematic(enemy.gameObject()));
  EXPECT_TRUE(enemy.GetComponent<Animator>()->enabled());

  // The player's death counts the section again; the revival 3 seconds out stands it up.
  enemy.ShootMe(Part(enemy, test::kHead));
  EXPECT_TRUE(enemy.KillCounted());
  player->Ragdoll(true);
  EXPECT_FALSE(enemy.KillCounted());
  Run(2.9f);
  EXPECT_TRUE(enemy.aimed);
  Run(0.15f);
  EXPECT_FALSE(enemy.aimed);
  // Standing again, the enemy's animation brings its body back on its feet.
  Run(0.5f);
  EXPECT_NEAR(Part(enemy, "Hips").localPosition().y, 1.0f, 0.01f);
  EXPECT_NEAR(Part(enemy, test::kHead).position().y, 1.6f, 0.1f);
}

TEST_F(ShootBack, AnUncountedRagdollDownWithinThreeSecondsOfEnablingStandsWhenThatResetEnds) {
  GameObject& section = MakeSection();
  EnemyScript& extra = Spawn("Enemy", section, {0, 0, 0});
  extra.transform().gameObject().tag = "Untagged";  // no count includes it
  Run(1.0f);
  extra.ShootMe(Part(extra, test::kHead));
  EXPECT_FALSE(extra.KillCounted());
  Run(1.9f);
  EXPECT_TRUE(extra.aimed);
  Run(0.15f);
  EXPECT_FALSE(extra.aimed);
  EXPECT_TRUE(AllKinematic(extra.gameObject()));
}

}  // namespace
}  // namespace qd

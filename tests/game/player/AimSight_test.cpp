// The aim's sight on a player made in code: the laser from the muzzle to what the ray hits,
// the reticle over that point, the tint of the part under the ray and what lifts it, and the
// crosshair a part leaves behind when it flies off.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/player/aim_sight_scene.h"

namespace qd {
namespace {

using playertest::AimSightScene;
using playertest::kGun;

class Sight : public ::testing::Test, protected AimSightScene {};

TEST_F(Sight, LaserAndReticleFollowTheRayOnlyWhileAiming) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  Stand();
  EXPECT_FALSE(laser->enabled());
  Tap();  // the sideways sweep (still in this scene): the aim is on
  ASSERT_TRUE(player().aiming);
  EXPECT_TRUE(laser->enabled());
  ASSERT_EQ(laser->positionCount(), 2);
  EXPECT_LT(glm::distance(laser->GetPosition(0), muzzle->position()), 1e-4f);
  // It ends on the front face of the part in the ray (a 0.4 box 5 units ahead of the gun).
  const Vec3 end = laser->GetPosition(1);
  EXPECT_NEAR(end.z, enemy.transform().position().z - 0.2f, 0.01f);
  EXPECT_NEAR(end.x, kGun.x, 0.01f);
  const Vec3 onScreen = cam->WorldToScreenPoint(end);
  EXPECT_NEAR(reticle->transform().position().x, onScreen.x, 0.5f);
  EXPECT_NEAR(reticle->transform().position().y, onScreen.y, 0.5f);

  // Nothing in the way: the laser runs the ray's whole length.
  PartInRay(enemy, -1);
  Frame();
  Vec3 origin, direction;
  ASSERT_TRUE(player().MarkingRay(origin, direction));
  EXPECT_NEAR(glm::distance(laser->GetPosition(1), origin), PlayerCtrl::kMarkRayLength, 0.01f);

  // The shots begin: the laser goes.
  PartInRay(enemy, 0);
  Tap();
  Tap();
  ASSERT_TRUE(player().deadeye);
  EXPECT_FALSE(laser->enabled());
}

TEST_F(Sight, PartUnderTheRayIsTintedUntilItIsMarkedOrTheRayLeaves) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest", "Head"});
  const Color red{0.8f, 0.1f, 0.1f, 1};
  MeshRenderer& chest = Dress(*Part(enemy, "Chest"), red);
  MeshRenderer& head = Dress(*Part(enemy, "Head"), red);
  Stand();
  Tap();
  ASSERT_EQ(sight->highlightedPart(), Part(enemy, "Chest"));
  const Color lit = chest.ResolveColor(0, Shader::kBaseColor);
  EXPECT_GT(lit.g, red.g + 0.3f) << "the part under the ray turns toward the highlight";
  const Color body = head.ResolveColor(0, Shader::kBaseColor);
  EXPECT_GT(body.g, red.g + 0.05f) << "the rest of the enemy takes a lighter tint";
  EXPECT_LT(body.g, lit.g);

  // The ray moves on to the head: the tint goes with it, and the chest is red again.
  PartInRay(enemy, 1);
  Frame();
  EXPECT_EQ(sight->highlightedPart(), Part(enemy, "Head"));
  EXPECT_EQ(chest.ResolveColor(0, Shader::kBaseColor).g, red.g + (lit.g - red.g) * 0.3f / 0.7f)
      << "the chest keeps only the enemy's lighter tint";

  // Marked, it is tinted no more; its crosshair shows instead.
  Tap();
  ASSERT_EQ(player().targets.size(), 1u);
  EXPECT_EQ(sight->highlightedPart(), nullptr);
  EXPECT_EQ(head.ResolveColor(0, Shader::kBaseColor), red);
  EXPECT_EQ(chest.ResolveColor(0, Shader::kBaseColor), red);
}

TEST_F(Sight, APartThatFliesOffLeavesItsCrosshairBehind) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest", "Head"});
  Stand();
  Tap();
  Tap();  // marks the chest
  PartInRay(enemy, 1);
  Tap();  // marks the head
  ASSERT_EQ(player().crossList.size(), 2u);
  ASSERT_GT(CrossAlpha(0), 0.5f);
  ASSERT_GT(CrossAlpha(1), 0.5f);
  // A blast sends the chest away before the shots.
  Rigidbody* chest = Part(enemy, "Chest")->gameObject().GetComponent<Rigidbody>();
  ASSERT_NE(chest, nullptr);
  if (chest == nullptr) return;
  chest->isKinematic = false;
  chest->SetVelocity({0, 12, 20});
  Frame();
  EXPECT_EQ(CrossAlpha(0), 0.0f);
  EXPECT_GT(CrossAlpha(1), 0.5f) << "a part that stays keeps its crosshair";
}

// The laser tells the truth about the mark: cyan (with the tint and the tick) exactly for
// a part a mark takes from here. One beyond the mark's reach (an enemy of a section further
// on) is neither lit nor marked, though the laser still ends on him.
struct ReachCase {
  const char* what;
  float reach;  // markReach; the enemy's front is 9.6 units from the gun
  bool takes;
};
class SightReach : public ::testing::TestWithParam<ReachCase>, protected AimSightScene {};

TEST_P(SightReach, TheLaserTurnsCyanOnlyForWhatAMarkTakesFromHere) {
  const ReachCase& c = GetParam();
  player().markReach = c.reach;
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  Stand();
  Tap();
  EXPECT_NEAR(laser->GetPosition(1).z, enemy.transform().position().z - 0.2f, 0.01f) << "the laser stops at him either way";
  EXPECT_EQ(sight->onTarget(), c.takes);
  EXPECT_EQ(sight->highlightedPart(), c.takes ? Part(enemy, "Chest") : nullptr);
  EXPECT_EQ(laser->startColor == sight->onTargetColor, c.takes);
  Tap();  // the second press: a mark armed with the ray on him
  Frame();
  EXPECT_EQ(player().targets.size(), c.takes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MarkReach, SightReach,
                         ::testing::Values(ReachCase{"wholeRay", 0, true}, ReachCase{"within", 12, true},
                                           ReachCase{"beyond", 8, false}),
                         [](const ::testing::TestParamInfo<ReachCase>& p) { return std::string(p.param.what); });

// The boss hit with lives left: his bodies are free, and the physics gives them a speed
// that grows every frame while his animator puts them back on him. The laser is cyan on
// him and the mark takes him, so his crosshair must show. Once he is down (animator off,
// or `aimed`) a fast part has flown off.
struct HeldCase {
  const char* what;
  bool animatorOn, down, keeps;
};
class SightHeld : public ::testing::TestWithParam<HeldCase>, protected AimSightScene {};

TEST_P(SightHeld, APartOfAnEnemyStillStandingKeepsItsCrosshairHoweverFastItsBodyIsSaidToMove) {
  const HeldCase& c = GetParam();
  EnemyScript& boss = AddEnemy("Boss", {"Hips"});
  Animator& animator = boss.gameObject().AddComponent<Animator>();
  Stand();
  Tap();
  Tap();  // marks the hips
  ASSERT_EQ(player().crossList.size(), 1u);
  ASSERT_GT(CrossAlpha(0), 0.5f);
  Rigidbody* hips = Part(boss, "Hips")->gameObject().GetComponent<Rigidbody>();
  ASSERT_NE(hips, nullptr);
  if (hips == nullptr) return;
  hips->isKinematic = false;
  hips->SetVelocity({0, -80, 0});
  animator.SetEnabled(c.animatorOn);
  boss.aimed = c.down;
  Frame();
  if (c.keeps) {
    EXPECT_GT(CrossAlpha(0), 0.5f);
  } else {
    EXPECT_EQ(CrossAlpha(0), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Boss, SightHeld,
                         ::testing::Values(HeldCase{"standing", true, false, true}, HeldCase{"animatorOff", false, false, false},
                                           HeldCase{"down", true, true, false}),
                         [](const ::testing::TestParamInfo<HeldCase>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace qd

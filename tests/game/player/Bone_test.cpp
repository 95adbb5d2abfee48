// The bone corrections after the animation: the look-at with its offset, the fixed offset,
// "No Bone Found", and both pausing from the player's death until the reset.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/effects/AimScript.h"
#include "game/player/FixAnimRot.h"
#include "game/player/PlayerCtrl.h"

namespace qd {
namespace {

constexpr float kEps = 1e-4f;

void ExpectRotation(Quat actual, Quat expected) {
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kEps);
}

struct BoneScene {
  BoneScene() {
    bone = &world.CreateObject("Bone").transform();
    target = &world.CreateObject("Target").transform();
    target->SetPosition({5, 0, 0});
    aim = &world.CreateObject("Aim").AddComponent<AimScript>();
    aim->Bone = bone;
    aim->Target = target;
    aim->Offset = {0, 0, 30};
    fix = &world.CreateObject("Fix").AddComponent<FixAnimRot>();
    fix->Bone = &world.CreateObject("Arm").transform();
    fix->Offset = {20, 0, 0};
  }
  // The animation poses both bones afresh every frame; here it holds them at identity.
  void Frame() {
    bone->SetRotation(kIdentityRotation);
    fix->Bone->SetRotation(kIdentityRotation);
    world.Tick(0.02f);
  }
  World world;
  Transform* bone = nullptr;
  Transform* target = nullptr;
  AimScript* aim = nullptr;
  FixAnimRot* fix = nullptr;
};

TEST(BoneAiming, LooksAtTheTargetThenAddsTheOffsetInTheBonesFrame) {
  BoneScene s;
  s.Frame();
  ExpectRotation(s.bone->rotation(), LookRotation({1, 0, 0}) * EulerToQuat({0, 0, 30}));
  ExpectRotation(s.fix->Bone->rotation(), EulerToQuat({20, 0, 0}));
  s.Frame();  // not cumulative
  ExpectRotation(s.fix->Bone->rotation(), EulerToQuat({20, 0, 0}));
}

TEST(BoneAiming, EmptyTargetLeavesTheBoneAlone) {
  BoneScene s;
  s.aim->Target = nullptr;
  s.Frame();
  ExpectRotation(s.bone->rotation(), kIdentityRotation);
}

TEST(BoneAiming, EmptyBoneIsReportedOnceAtStartUp) {
  World world;
  LogCapture log;
  world.CreateObject("Aim").AddComponent<AimScript>();
  world.CreateObject("Fix").AddComponent<FixAnimRot>();
  world.Tick(0.02f);
  world.Tick(0.02f);
  EXPECT_EQ(log.Count("No Bone Found"), 2);
}

TEST(BoneAiming, BothPauseFromThePlayersDeathUntilTheReset) {
  BoneScene s;
  PlayerCtrl::OnPlayerDead.Raise(true);
  s.Frame();
  ExpectRotation(s.bone->rotation(), kIdentityRotation);
  ExpectRotation(s.fix->Bone->rotation(), kIdentityRotation);

  // Enabled again while the player is dead: the last flag is kept.
  s.aim->SetEnabled(false);
  s.aim->SetEnabled(true);
  s.Frame();
  ExpectRotation(s.bone->rotation(), kIdentityRotation);

  PlayerCtrl::OnPlayerDead.Raise(false);
  s.Frame();
  ExpectRotation(s.bone->rotation(), LookRotation({1, 0, 0}) * EulerToQuat({0, 0, 30}));
  ExpectRotation(s.fix->Bone->rotation(), EulerToQuat({20, 0, 0}));
}

TEST(BoneAiming, DisabledComponentsNoLongerHearTheEvent) {
  BoneScene s;
  s.fix->SetEnabled(false);
  PlayerCtrl::OnPlayerDead.Raise(true);
  s.fix->SetEnabled(true);
  s.Frame();
  ExpectRotation(s.fix->Bone->rotation(), EulerToQuat({20, 0, 0}));
  PlayerCtrl::OnPlayerDead.Raise(false);
}

}  // namespace
}  // namespace qd

// The follow camera: smoothing toward the body plus offset, the pitch clamp after the
// look-at, the offset taken from the camera's own position, and halting.
#include "game/player/FollowCam.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace qd {
namespace {

struct CamScene {
  CamScene() {
    GameObject& b = world.CreateObject("Body");
    body = &b.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    GameObject& c = world.CreateObject("Camera");
    c.transform().SetPosition({0, 5, -10});
    cam = &c.AddComponent<FollowCam>();
    cam->target = body;
  }
  World world;
  Rigidbody* body = nullptr;
  FollowCam* cam = nullptr;
};

TEST(FollowCam, ClampTakesPitchAbove180AsNegative) {
  struct Case {
    float pitch, expected;
  };
  for (const Case c : {Case{350, -10}, Case{300, -45}, Case{10, 10}, Case{60, 45}, Case{180, 45}, Case{181, -45}}) {
    EXPECT_FLOAT_EQ(FollowCam::ClampPitch(c.pitch, -45, 45), c.expected) << c.pitch;
  }
}

TEST(FollowCam, CoversTheFractionSmoothSpeedTimesStepOfTheWay) {
  CamScene s;
  s.cam->offset = {0, 2, -4};
  s.cam->smoothSpeed = 10;  // x 0.02 s: a fifth of the way each step
  s.world.Tick(0.02f);
  const Vec3 p = s.cam->transform().position();
  // desired (0, 2, -4) from (0, 5, -10)
  EXPECT_NEAR(p.y, 5 + (2 - 5) * 0.2f, 1e-4f);
  EXPECT_NEAR(p.z, -10 + (-4 + 10) * 0.2f, 1e-4f);
}

TEST(FollowCam, LandsOnTheDesiredPositionWhenTheFractionReachesOne) {
  CamScene s;
  s.cam->offset = {1, 2, -4};
  s.cam->smoothSpeed = 80;
  s.world.Tick(0.02f);
  const Vec3 p = s.cam->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_NEAR(p.z, -4, 1e-5f);
}

TEST(FollowCam, UseCamPosDirectTakesTheCameraPositionItselfAsOffset) {
  CamScene s;
  s.body->transform().SetPosition({0, 0, 3});
  s.cam->useCamPosDirect = true;
  s.cam->smoothSpeed = 80;
  s.world.Tick(0.02f);
  const Vec3 p = s.cam->transform().position();
  EXPECT_NEAR(p.y, 5, 1e-4f);
  EXPECT_NEAR(p.z, -7, 1e-4f);  // (0, 5, -10) + body at z 3
}

TEST(FollowCam, FollowRotationLooksAtTheBodyAndClampsThePitch) {
  CamScene s;
  s.cam->followRotation = true;
  s.world.Tick(0.02f);
  // From (0, 5, -10) looking at the origin: pitch down about 26.6 degrees, within the bounds.
  EXPECT_NEAR(s.cam->transform().localEulerAngles().x, 26.565f, 0.3f);

  s.cam->transform().SetPosition({0, 30, -5});  // would need about 80 degrees
  s.cam->clampRotation = true;
  s.cam->smoothSpeed = 0;
  s.world.Tick(0.02f);
  EXPECT_NEAR(s.cam->transform().localEulerAngles().x, 45, 0.01f);
}

TEST(FollowCam, ClampWithoutFollowRotationDoesNothing) {
  CamScene s;
  s.cam->clampRotation = true;
  s.cam->transform().SetLocalEulerAngles({80, 0, 0});
  s.world.Tick(0.02f);
  EXPECT_NEAR(s.cam->transform().localEulerAngles().x, 80, 0.01f);
}

TEST(FollowCam, StopFollowHaltsAndStartFollowResumes) {
  CamScene s;
  s.cam->smoothSpeed = 80;
  s.cam->StopFollow();
  s.world.Tick(0.02f);
  EXPECT_NEAR(s.cam->transform().position().z, -10, 1e-5f);
  s.cam->StartFollow();
  s.world.Tick(0.02f);
  EXPECT_NEAR(s.cam->transform().position().z, 0, 1e-5f);
}

// While the player lies as a ragdoll the camera stands higher and further back, and it
// comes back to its place when the player is up again.
TEST(FollowCam, AFallenTargetIsWatchedFromHigherAndFurtherBack) {
  CamScene s;
  s.cam->offset = {0, 3, -4};
  s.cam->fallenOffset = {0, 1.5f, -3};
  s.cam->smoothSpeed = 80;
  struct Step {
    bool fallen;
    Vec3 expected;
  };
  for (const Step step : {Step{false, {0, 3, -4}}, Step{true, {0, 4.5f, -7}}, Step{false, {0, 3, -4}}}) {
    s.cam->SetTargetFallen(step.fallen);
    s.world.Tick(0.02f);
    const Vec3 p = s.cam->transform().position();
    EXPECT_NEAR(p.y, step.expected.y, 1e-5f) << step.fallen;
    EXPECT_NEAR(p.z, step.expected.z, 1e-5f) << step.fallen;
  }
}

}  // namespace
}  // namespace qd

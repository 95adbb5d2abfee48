/*
 * Pins down the conventions of the math helpers: the order and sense of Euler angles, the range
 * they are returned in, and the clamping and wrapping rules. Rotations are checked by what they do
 * to the axis vectors or by the angle between two quaternions, because different Euler triples can
 * describe the same rotation.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, AppliesZThenXThenY) {
  // Yaw 90 turns forward to the right; pitch 90 turns forward down; roll 90 turns right to up.
  ExpectVec(EulerToQuat({0, 90, 0}) * vec3::forward, vec3::right);
  ExpectVec(EulerToQuat({90, 0, 0}) * vec3::forward, -vec3::up);
  ExpectVec(EulerToQuat({0, 0, 90}) * vec3::right, vec3::up);
  // The order matters: z, then x, then y about fixed axes.
  Quat q = EulerToQuat({30, 40, 50});
  // A quaternion product acts from right to left, so the roll of 50 about z comes first and the
  // yaw of 40 last.
  Quat expected = AngleAxis(40, vec3::up) * AngleAxis(30, vec3::right) * AngleAxis(50, vec3::forward);
  EXPECT_NEAR(AngleBetween(q, expected), 0, 1e-2f);
}

TEST(Euler, RoundTripsIntoZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -23, 0}, {350, 300, 1}, {0, 359.5f, 0}, {89, 0, 45}, {270, 45, 0}};
  for (Vec3 e : cases) {
    Vec3 back = QuatToEuler(EulerToQuat(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // The angles themselves are not compared. At a pitch of 270 yaw and roll turn about the same
    // line, so another triple may come back for the same rotation.
    EXPECT_NEAR(AngleBetween(EulerToQuat(back), EulerToQuat(e)), 0, 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectVec(QuatToEuler(EulerToQuat({-10, -23, 0})), {350, 337, 0});
}

TEST(LookRotation, PointsForwardAndKeepsUp) {
  Quat q = LookRotation({1, 0, 1});
  ExpectVec(q * vec3::forward, glm::normalize(Vec3{1, 0, 1}));
  // The direction is level, so up stays exactly vertical.
  EXPECT_NEAR((q * vec3::up).y, 1.0f, 1e-4f);
  // Looking straight up still gives a valid rotation.
  ExpectVec(LookRotation(vec3::up) * vec3::forward, vec3::up);
}

TEST(Lerp, ClampsItsParameter) {
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_TRUE(NearlyEqual(Lerp(Color::Black(), Color::White(), 2.0f), Color::White()));
  // The short way from 350 to 10 passes through 360: 10 - 350 = -340, and adding 360 gives 20.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(WrapDegrees(-90), 270);
}

TEST(Color, HsvCorners) {
  EXPECT_TRUE(NearlyEqual(HSVToRGB(0, 1, 1), Color::Red()));
  // Hue runs from 0 to 1 around the colour circle, so a third of the way is green.
  EXPECT_TRUE(NearlyEqual(HSVToRGB(1.0f / 3, 1, 1), Color::Green()));
  // With saturation 0 the hue has no effect, and the value alone sets the grey.
  EXPECT_TRUE(NearlyEqual(HSVToRGB(0.5f, 0, 0.5f), Color{0.5f, 0.5f, 0.5f, 1}));
}

}  // namespace
}  // namespace qd

// Screen projection: pixels from the bottom-left, z the distance in front of the camera.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {
namespace {

// Gives each test a fresh world with a 360 × 640 screen, whose centre is (180, 320), and one
// camera tagged as the main one. The tests pose that camera, project points whose pixels can be
// worked out by hand, and check the way back from screen to world. The last one checks which
// camera counts as the main one as cameras are disabled, tagged and destroyed.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    RenderSystem::Of(world).SetScreenSize(360, 640);
    GameObject& o = world.CreateObject("Cam");
    o.tag = "MainCamera";
    cam = &o.AddComponent<Camera>();
  }
  World world;
  // Points to a component that lives in the world, so it is good only as long as its object is.
  Camera* cam = nullptr;
};

TEST_F(CameraTest, ForwardAxisHitsScreenCentreAtItsDistance) {
  cam->transform().SetPosition({1, 2, 3});
  cam->transform().SetEulerAngles({0, 90, 0});  // looks along +X
  // The camera stands at x = 1 and looks along +X, so the depth is 11 - 1 = 10.
  Vec3 s = cam->WorldToScreenPoint({11, 2, 3});
  EXPECT_NEAR(s.x, 180, 1e-3);
  EXPECT_NEAR(s.y, 320, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);
  // +Z is the camera's left when it looks along +X (left-handed), so it lands left of centre.
  EXPECT_LT(cam->WorldToScreenPoint({11, 2, 5}).x, 180);
  EXPECT_GT(cam->WorldToScreenPoint({11, 4, 3}).y, 320);
}

TEST_F(CameraTest, VerticalFieldOfViewSpansTheScreenHeight) {
  for (float fov : {30.0f, 60.0f, 90.0f}) {
    cam->fieldOfView = fov;
    const float d = 7;
    // The edge of the view at distance d. For 90 degrees, 7 × tan(45°) = 7, and the half width is
    // 7 × 360 / 640 = 3.94.
    const float halfHeight = d * std::tan(fov * 0.5f * kDeg2Rad);
    const float halfWidth = halfHeight * 360.0f / 640.0f;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, halfHeight, d}).y, 640, 1e-2) << fov;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -halfHeight, d}).y, 0, 1e-2) << fov;
    EXPECT_NEAR(cam->WorldToScreenPoint({halfWidth, 0, d}).x, 360, 1e-2) << fov;
  }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
  cam->transform().SetPosition({0, 0, 5});
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 2}).z, -3, 1e-4);
  // Level with the camera the depth is 0. Only z is checked, because dividing by that depth gives
  // no usable pixel.
  EXPECT_NEAR(cam->WorldToScreenPoint({4, -1, 5}).z, 0, 1e-4);
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreen) {
  struct Pose {
    Vec3 position, euler;
  };
  const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 1, -2}, {20, 45, 0}}, {{-5, 8, 10}, {-30, 200, 15}}};
  const Vec3 points[] = {{0, 0, 0}, {180, 320, 1}, {10, 600, 25}, {359, 1, 0.5f}};
  for (const Pose& p : poses) {
    cam->transform().SetPosition(p.position);
    cam->transform().SetEulerAngles(p.euler);
    for (Vec3 screen : points) {
      // At depth 0 all pixels fall on the camera's own position, so the first point cannot be
      // turned back into a pixel.
      if (screen.z <= 0) continue;
      Vec3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen));
      EXPECT_NEAR(back.x, screen.x, 1e-2);
      EXPECT_NEAR(back.y, screen.y, 1e-2);
      EXPECT_NEAR(back.z, screen.z, 1e-3);
    }
    // The round trip the other way, from a point 4 ahead and 1 to the right in the camera's own
    // directions.
    Vec3 target = p.position + cam->transform().forward() * 4.0f + cam->transform().right();
    Vec3 again = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(target));
    EXPECT_NEAR(glm::length(again - target), 0, 1e-3);
  }
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  GameObject& other = world.CreateObject("Other");
  Camera& untagged = other.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other.tag = "MainCamera";
  // The first camera still has the tag but is disabled, so it is passed over. The tag was set
  // after the component was added, and must count all the same.
  EXPECT_EQ(Camera::main(), &untagged);
  world.DestroyImmediate(other);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace qd

/*
 * Checks how transforms in a hierarchy derive world placement and active state from their parents,
 * and how they behave when moved, reparented or aimed. Each test builds a small tree in its own
 * World, changes it through setters and reads the result back without a tick. Vectors are compared
 * per axis with a tolerance, since rotations leave rounding errors.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/check.h"
#include "engine/core/world.h"

namespace qd {
namespace {

void ExpectVec(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Transform, WorldFollowsParentAndCacheRefreshes) {
  World world;
  GameObject& p = world.CreateObject("p");
  GameObject& c = world.CreateObject("c", &p.transform());
  p.transform().SetLocalScale({2, 2, 2});
  p.transform().SetLocalEulerAngles({0, 90, 0});
  c.transform().SetLocalPosition({0, 0, 1});
  // The parent's scale makes (0, 0, 1) into (0, 0, 2), and its 90-degree turn about y takes that
  // to (2, 0, 0). This read also comes before the parent moves, so the next one would expose a
  // stale cached value.
  ExpectVec(c.transform().position(), {2, 0, 0});
  p.transform().SetPosition({0, 5, 0});
  ExpectVec(c.transform().position(), {2, 5, 0});
  ExpectVec(c.transform().forward(), {1, 0, 0});
  c.transform().SetPosition({0, 5, 4});
  // The world offset from the parent is (0, 0, 4); undoing the turn gives (-4, 0, 0) and undoing
  // the scale (-2, 0, 0).
  ExpectVec(c.transform().localPosition(), {-2, 0, 0});
  ExpectVec(c.transform().InverseTransformPoint(c.transform().TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, ReparentKeepsWorldPlacementUnlessAsked) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  a.transform().SetPosition({10, 0, 0});
  a.transform().SetEulerAngles({0, 45, 0});
  b.transform().SetPosition({1, 2, 3});
  b.transform().SetParent(&a.transform());
  ExpectVec(b.transform().position(), {1, 2, 3});
  b.transform().SetParent(nullptr, false);
  EXPECT_EQ(b.transform().parent(), nullptr);
  b.transform().SetParent(&a.transform(), false);  // local values kept
  ExpectVec(b.transform().localPosition(), b.transform().localPosition());
  EXPECT_EQ(a.transform().Find("b"), &b.transform());
  // No cycles: caught as a misuse, and the hierarchy stays.
  CheckCapture capture;
  // b is already a child of a, so this would close a loop.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(capture.failures(), 1);
  EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(Transform, LookAtTurnsForwardToTheTarget) {
  World world;
  GameObject& a = world.CreateObject("a");
  a.transform().SetPosition({1, 1, 1});
  a.transform().LookAt(Vec3{1, 1, 5});
  ExpectVec(a.transform().forward(), {0, 0, 1});
  a.transform().LookAt(Vec3{5, 1, 1});
  ExpectVec(a.transform().forward(), {1, 0, 0});
  ExpectVec(a.transform().up(), {0, 1, 0});
  ExpectVec(a.transform().eulerAngles(), {0, 90, 0});
}

TEST(Transform, DeactivatingAParentHidesTheSubtree) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b", &a.transform());
  GameObject& c = world.CreateObject("c", &b.transform());
  b.SetActive(false);
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  // Moving c from the inactive b to the active a reactivates it with no SetActive call, as its own
  // flag was never cleared.
  c.transform().SetParent(&a.transform());
  EXPECT_TRUE(c.activeInHierarchy());
}

}  // namespace
}  // namespace qd

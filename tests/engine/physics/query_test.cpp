// Ray casts and sphere overlaps: nearest hit, layer masks, triggers ignored, exact shapes,
// the caller's buffer, and objects moved this frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "tests/engine/physics/physics_scene.h"

namespace qd {
namespace {

using test::Body;
using test::MakePart;
using test::Step;

// Builds a mask with one bit per layer: {2, 3} gives 4 + 8 = 12. A layer must be at least 0 and
// less than the width of an unsigned int, or the shift is undefined.
LayerMask Layers(std::initializer_list<int> layers) {
  LayerMask m;
  for (int l : layers) m.bits |= 1u << l;
  return m;
}

TEST(Raycast, ReturnsTheNearestHitOnTheMaskedLayersPastTriggers) {
  World world;
  // Stands in front of everything and shares layer 1 with "near", so only its being a trigger
  // keeps it out of the results.
  MakePart(world, {.name = "trigger", .position = {1, 0, 0}, .trigger = true, .layer = 1});
  MakePart(world, {.name = "near", .position = {3, 0, 0}, .layer = 1});
  MakePart(world, {.name = "middle", .position = {5, 0, 0}, .layer = 2});
  MakePart(world, {.name = "far", .position = {7, 0, 0}, .body = Body::Kinematic, .layer = 3});
  struct Case {
    LayerMask mask;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
  };
  // Each box is 1 m wide, so its near face lies 0.5 m before its centre: 3 gives 2.5, 5 gives 4.5,
  // 7 gives 6.5. The pair 4.4 and 4.5 shows that a hit exactly at the maximum distance counts.
  const Case cases[] = {
      {LayerMask::All(), kInfiniteDistance, "near", 2.5f},
      {Layers({2, 3}), kInfiniteDistance, "middle", 4.5f},
      {Layers({3}), kInfiniteDistance, "far", 6.5f},
      {Layers({2}), 4.4f, nullptr, 0},
      {Layers({2}), 4.5f, "middle", 4.5f},
      {Layers({5}), kInfiniteDistance, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2, yet distances come back in world units: "near" is at 2.5, not
    // 1.25.
    bool found = Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, c.maxDistance, c.mask);  // direction need not be unit
    ASSERT_EQ(found, c.expected != nullptr) << c.mask.bits;
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_EQ(hit.transform, &hit.collider->transform());
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    // Only "far" was made with a body; a hit on a plain collider leaves the rigidbody null.
    EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.expected) == "far");
  }
}

TEST(Raycast, HitsEachShapeWhereItsSurfaceIs) {
  struct Case {
    const char* what;
    test::PartSettings part;
    float distance;  // along +z from the origin
    Vec3 normal;
  };
  const Quat turned = EulerToQuat({0, 30, 0});
  // Off axis by 0.3 with radius 0.5, the surface is sqrt(0.25 - 0.09) = 0.4 before the centre and
  // the normal is (-0.3, 0, -0.4) / 0.5. A capsule's height includes its caps, so end on it starts
  // 1.5 before the centre. The turned box is cut at 0.5 / cos 30 = 0.577. The scaled sphere has
  // radius 0.5 * 2 = 1.
  const Case cases[] = {
      {"sphere", {.position = {0, 0, 5}, .shape = ColliderKind::Sphere, .radius = 0.5f}, 4.5f, {0, 0, -1}},
      {"sphere off axis", {.position = {0.3f, 0, 5}, .shape = ColliderKind::Sphere, .radius = 0.5f},
       5 - 0.4f, {-0.6f, 0, -0.8f}},
      {"capsule end on", {.position = {0, 0, 5}, .shape = ColliderKind::Capsule, .radius = 0.5f, .height = 3, .direction = 2},
       3.5f, {0, 0, -1}},
      {"capsule side on", {.position = {0, 0, 5}, .shape = ColliderKind::Capsule, .radius = 0.5f, .height = 3, .direction = 1},
       4.5f, {0, 0, -1}},
      {"box turned 30 degrees", {.position = {0, 0, 5}, .rotation = turned}, 5 - 0.5f / std::cos(30 * kDeg2Rad),
       turned * Vec3(0, 0, -1)},
      {"long box", {.position = {0, 0, 5}, .size = {1, 1, 4}}, 3, {0, 0, -1}},
      {"box scaled by its transform", {.position = {0, 0, 5}, .scale = {1, 1, 4}}, 3, {0, 0, -1}},
      {"sphere scaled by its largest axis", {.position = {0, 0, 5}, .shape = ColliderKind::Sphere, .scale = {2, 1, 1}},
       4, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    World world;
    MakePart(world, c.part);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.what;
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.what;
    // Everything lies on the +z side, so a hit here would mean the ray also ran backwards.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1})) << c.what << " behind the ray";
  }
}

TEST(Raycast, StartingInsideAColliderSeesOnlyWhatIsBeyond) {
  World world;
  MakePart(world, {.name = "around", .size = {2, 2, 2}});
  MakePart(world, {.name = "beyond", .position = {0, 0, 4}});
  RaycastHit hit;
  // The origin is inside "around", whose far wall at z = 1 is not reported. The first hit is the
  // near face of "beyond" at 3.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "beyond");
}

TEST(Raycast, SeesWhatMovedThisFrame) {
  World world;
  GameObject& wall = MakePart(world, {.name = "wall", .position = {0, 0, 10}, .size = {4, 4, 1}});
  GameObject& door = MakePart(world, {.name = "door", .position = {0, 50, 0}, .size = {4, 4, 1}, .body = Body::Kinematic});
  // Puts both objects through a step at their first poses, so the later casts must notice the
  // changes.
  Step(world);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "wall");

  wall.transform().SetPosition({0, 0, 6});  // no step in between
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The wall is 1 m thick, so its near face is at 6 - 0.5.
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
  // The same for an object with a kinematic body, now in front of the wall.
  door.transform().SetPosition({0, 0, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "door");

  // Without automatic syncing the simulation keeps its poses until told.
  Physics::SetAutoSyncTransforms(false);
  door.transform().SetPosition({0, 50, 0});
  // The transform is already 50 m up, but the ray still meets the pose from the last sync, at z =
  // 3.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "door");
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "wall");
}

TEST(OverlapSphere, FillsTheCallersBufferUpToItsSize) {
  World world;
  // Balls at x = -2 to 2, alternating between layers 0 and 1, so layer 1 holds the two at -1 and
  // 1.
  for (int i = 0; i < 5; ++i) {
    MakePart(world, {.name = "ball", .position = {static_cast<float>(i) - 2, 0, 0}, .shape = ColliderKind::Sphere,
                     .radius = 0.3f, .layer = i % 2});
  }
  MakePart(world, {.name = "zone", .size = {3, 3, 3}, .trigger = true});
  // Its nearest face is at z = 3.5, outside the 2.5 m queries but inside the last one of 10 m.
  MakePart(world, {.name = "outside", .position = {0, 0, 4}});

  std::array<Collider*, 4> buffer{};
  Collider* sentinel = world.Find("outside")->GetComponent<Collider>();
  // No query that uses this buffer can find the sentinel, so a slot that still holds it was not
  // written.
  buffer.fill(sentinel);
  // Five balls match but only three fit: the result is the number written, not the number found.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.5f, buffer.data(), 3), 3);
  EXPECT_EQ(buffer[3], sentinel);  // nothing written past the capacity
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer[static_cast<size_t>(i)]->gameObject().name, "ball");

  std::array<Collider*, 10> large{};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.5f, large), 5);      // the trigger is ignored
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.5f, large, Layers({1})), 2);
  // The balls at -2 and 2 come no closer than 2 - 0.3 = 1.7, just out of reach.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.6f, large), 3);      // the balls at -1, 0, 1 (radius 0.3)
  // A capacity of zero is valid and gives zero.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.5f, buffer.data(), 0), 0);
  // The five balls and "outside"; the trigger is left out here too.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 10).size(), 6u);
}

TEST(OverlapSphere, CountsEachColliderOfACompoundAndSeesMovedBodies) {
  World world;
  GameObject& body = MakePart(world, {.name = "body", .position = {10, 0, 0}, .body = Body::Kinematic});
  MakePart(world, {.name = "arm", .position = {11, 0, 0}, .shape = ColliderKind::Sphere, .parent = &body.transform()});
  std::array<Collider*, 8> found{};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, found), 0);
  body.transform().SetPosition({0, 0, 0});  // the arm comes along, to x = 1
  // Both colliders belong to one body, yet each gets its own entry. No step was made after the
  // move, so the query itself must pick up the new pose.
  ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1, found), 2);
  EXPECT_EQ(found[0]->attachedRigidbody(), body.GetComponent<Rigidbody>());
  EXPECT_EQ(found[1]->attachedRigidbody(), body.GetComponent<Rigidbody>());
  // The order of the results is not fixed by this test, only that the same collider is not listed
  // twice.
  EXPECT_NE(found[0], found[1]);
}

}  // namespace
}  // namespace qd

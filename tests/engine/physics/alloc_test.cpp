// A physics step in steady play allocates nothing: standing kinematic rigs that are
// animated, a ragdoll at rest, a body inside a trigger, ray casts and overlaps every frame.
#include <gtest/gtest.h>

#include <array>

#include "tests/engine/physics/physics_scene.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

using test::Body;
using test::MakePart;
using test::Step;

class Sway : public Component {
  QD_COMPONENT(Sway)

 public:
  void LateUpdate() override { transform().SetLocalEulerAngles({0, 30 * std::sin(Time::time() * 3), 0}); }
};

class Looker : public Component {
  QD_COMPONENT(Looker)

 public:
  std::array<Collider*, 50> found{};
  int hits = 0;
  void Update() override {
    RaycastHit hit;
    if (Physics::Raycast({0, 1, -10}, {0, 0, 1}, hit, 50)) ++hits;
    hits += Physics::OverlapSphereNonAlloc({0, 1, 0}, 3, found) > 0 ? 1 : 0;
  }
};

class Counter : public Component {
  QD_COMPONENT(Counter)

 public:
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

TEST(PhysicsSteadyFrame, AllocatesNothing) {
  World world;
  MakePart(world, {.name = "ground", .position = {0, -0.5f, 0}, .size = {40, 1, 40}});
  for (int r = 0; r < 3; ++r) {
    GameObject& rig = world.CreateObject("rig");
    rig.transform().SetPosition({0, 0, static_cast<float>(r) - 1});
    GameObject& hips = MakePart(world, {.name = "hips", .position = rig.transform().position() + Vec3(0, 1, 0),
                                        .body = Body::Kinematic, .parent = &rig.transform()});
    hips.AddComponent<Sway>();
    MakePart(world, {.name = "arm", .position = rig.transform().position() + Vec3(0.8f, 1, 0), .shape = ColliderKind::Capsule,
                     .radius = 0.1f, .height = 0.6f, .direction = 0, .body = Body::Kinematic, .parent = &hips.transform()});
  }
  MakePart(world, {.name = "loose", .position = {5, 0.5f, 0}, .body = Body::Dynamic});  // comes to rest
  GameObject& zone = MakePart(world, {.name = "zone", .position = {0, 1, 0}, .size = {4, 4, 4}, .trigger = true});
  auto& counter = zone.AddComponent<Counter>();
  auto& looker = world.CreateObject("looker").AddComponent<Looker>();

  for (int i = 0; i < 120; ++i) Step(world);  // warm up: pairs, manifolds, buffers
  long before = test::AllocationCount();
  long bulletBefore = PhysicsSystem::BulletAllocationCount();
  int staysBefore = counter.stays;
  for (int i = 0; i < 300; ++i) Step(world);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_EQ(PhysicsSystem::BulletAllocationCount() - bulletBefore, 0);
  EXPECT_EQ(counter.stays - staysBefore, 300 * 6);  // the three hips and arms stay in the zone
  EXPECT_GT(looker.hits, 600);
}

}  // namespace
}  // namespace qd

// A physics step in steady play allocates nothing: standing kinematic rigs that are
// animated, a ragdoll at rest, a body inside a trigger, ray casts and overlaps every frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "engine/core/transform.h"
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

// A ball shown and hidden again and again: its Bullet body and shape are made anew each time.
// Their blocks are recycled, unless QD_BULLET_POOL=off sends each one to the heap (as the
// sanitizer runs do, so that a use after free is seen there).
TEST(BulletMemory, BlocksAreRecycledUnlessThePoolIsOff) {
  const char* pool = std::getenv("QD_BULLET_POOL");
  const bool pooled = pool == nullptr || std::string_view(pool) != "off";
  World world;
  MakePart(world, {.name = "ground", .position = {0, -0.5f, 0}, .size = {10, 1, 10}});
  GameObject& ball = MakePart(world, {.name = "ball", .position = {0, 0.5f, 0}, .shape = ColliderKind::Sphere, .body = Body::Dynamic});
  auto showAndHide = [&] {
    for (int i = 0; i < 20; ++i) {
      ball.SetActive(false);
      Step(world);
      ball.SetActive(true);
      Step(world);
    }
  };
  showAndHide();  // warm up
  const long before = PhysicsSystem::BulletAllocationCount();
  showAndHide();
  const long made = PhysicsSystem::BulletAllocationCount() - before;
  if (pooled) {
    EXPECT_EQ(made, 0);
  } else {
    EXPECT_GE(made, 20 * 2) << "each showing makes at least a body and a shape";
  }
}

}  // namespace
}  // namespace qd

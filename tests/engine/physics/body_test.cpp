// Rigid bodies: gravity, kinematic following, force modes, explosions, positional moves,
// and bodies leaving the simulation with their objects.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/engine/physics/physics_scene.h"

namespace qd {
namespace {

using test::Body;
using test::MakePart;
using test::Step;

void ExpectNear(Vec3 actual, Vec3 expected, float eps, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

TEST(Body, FallsUnderGravityAndLandsOnStaticGround) {
  World world;
  MakePart(world, {.name = "ground", .position = {0, -0.5f, 0}, .size = {20, 1, 20}});
  GameObject& ball = MakePart(world, {.name = "ball", .position = {0, 10, 0}, .shape = ColliderKind::Sphere,
                                      .body = Body::Dynamic});
  auto& rb = *ball.GetComponent<Rigidbody>();
  // Fifty steps of 0.02 s; the ball is still in the air at about y = 5, so contact does not
  // disturb the numbers.
  Step(world, 50);  // one second
  // Semi-implicit Euler over 50 steps of 0.02 s: 10 - 9.81 * 0.02^2 * (50 * 51 / 2).
  EXPECT_NEAR(ball.transform().position().y, 10 - 9.81f * 0.0004f * 1275, 0.01f);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
  Step(world, 150);
  // The ground's top is at -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
  // The fall takes about 1.4 s of the 4 s simulated, which leaves time to settle.
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);  // resting on the ground
}

TEST(Body, KinematicFollowsItsTransformAndIgnoresForces) {
  World world;
  GameObject& part = MakePart(world, {.name = "part", .position = {0, 5, 0}, .body = Body::Kinematic});
  auto& rb = *part.GetComponent<Rigidbody>();
  // On a dynamic body of 1 kg this would give 1000 m/s, so even a small part of it getting through
  // would break the tight tolerance below.
  rb.AddForce({0, 1000, 0}, ForceMode::Impulse);
  Step(world, 5);
  ExpectNear(part.transform().position(), {0, 5, 0}, 1e-6f);
  part.transform().SetPosition({3, 4, 5});
  Step(world);
  ExpectNear(rb.position(), {3, 4, 5}, 1e-5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 10, 5}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  // The box top is at 4 + 0.5 = 4.5, and the ray starts at 10.
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
}

TEST(Body, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float expectedDvX;  // for F = 10 on 2 kg over one 0.02 s step
  };
  // Force and Impulse divide by the mass, the other two do not; Force and Acceleration are scaled
  // by the step, the other two are not. This gives 0.1, 0.2, 5 and 10 m/s, so no two modes can be
  // confused.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& box = MakePart(world, {.name = "box", .body = Body::Dynamic, .useGravity = false, .mass = 2});
    auto& rb = *box.GetComponent<Rigidbody>();
    rb.AddForce({10, 0, 0}, c.mode);
    Step(world);
    EXPECT_NEAR(rb.velocity().x, c.expectedDvX, 1e-4f) << static_cast<int>(c.mode);
    // A force that was not cleared after its step would double the change here.
    Step(world);  // a force lasts one step only
    EXPECT_NEAR(rb.velocity().x, c.expectedDvX, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST(Body, ExplosionForceFallsOffLinearlyToTheRadius) {
  struct Case {
    const char* what;
    Vec3 bodyAt;
    float radius;
    float upwards;
    Vec3 expectedVelocity;  // impulse of 100 on 1 kg
  };
  // The strength is 100 * (1 - distance / radius), so 5 m of 10 gives 50. In the last case the
  // push is aimed as if the explosion were 4 m lower: the direction is (3, 4) / 5 = (0.6, 0.8).
  // The fall-off still uses the real distance of 3, hence 70.
  const Case cases[] = {
      {"at the centre: full, straight up", {0, 0, 0}, 10, 0, {0, 100, 0}},
      {"half the radius: half", {5, 0, 0}, 10, 0, {50, 0, 0}},
      {"at the radius: none", {0, 0, 10}, 10, 0, {0, 0, 0}},
      {"beyond: none", {12, 0, 0}, 10, 0, {0, 0, 0}},
      {"radius 0: full at any distance", {0, 0, 50}, 0, 0, {0, 0, 100}},
      {"upwards modifier tilts the push", {3, 0, 0}, 10, 4, Vec3{0.6f, 0.8f, 0} * 70.0f},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& box = MakePart(world, {.name = "box", .position = c.bodyAt, .shape = ColliderKind::Sphere,
                                       .body = Body::Dynamic, .useGravity = false});
    auto& rb = *box.GetComponent<Rigidbody>();
    rb.AddExplosionForce(100, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
    // Read without a step: an impulse changes the velocity at once.
    ExpectNear(rb.velocity(), c.expectedVelocity, 1e-3f, c.what);
  }
}

TEST(Body, ExplosionAimsAtTheCentreOfMass) {
  World world;
  // The collider sits 2 m above the object's origin, so the centre of mass does too.
  GameObject& o = world.CreateObject("offset");
  // Kept inactive while it is put together, so the body and the collider are enabled with the
  // offset centre already set.
  o.SetActive(false);
  auto& rb = o.AddComponent<Rigidbody>();
  rb.useGravity = false;
  o.AddComponent<SphereCollider>().center = {0, 2, 0};
  o.SetActive(true);
  ExpectNear(rb.worldCenterOfMass(), {0, 2, 0}, 1e-5f);
  rb.AddExplosionForce(10, {0, 0, 0}, 0, 0, ForceMode::VelocityChange);
  // The line from the explosion to (0, 2, 0) points straight up, and radius 0 means no fall-off,
  // so the full 10 m/s goes to y.
  ExpectNear(rb.velocity(), {0, 10, 0}, 1e-4f);
}

TEST(Body, MovePositionMovesAKinematicBodyAtTheNextStep) {
  World world;
  GameObject& runner = MakePart(world, {.name = "runner", .body = Body::Kinematic});
  // The boxes are 1 m wide, so the faces start 0.2 m apart. The runner's move of 0.5 m takes its
  // front face to z = 1.0, 0.3 m past the crate's near face at 0.7.
  GameObject& crate = MakePart(world, {.name = "crate", .position = {0, 0, 1.2f}, .body = Body::Dynamic,
                                       .useGravity = false});
  auto& rb = *runner.GetComponent<Rigidbody>();
  rb.MovePosition({0, 0, 0.5f});
  ExpectNear(runner.transform().position(), {0, 0, 0}, 1e-6f);  // nothing moves before the step
  Step(world);
  ExpectNear(runner.transform().position(), {0, 0, 0.5f}, 1e-5f);
  ExpectNear(rb.position(), {0, 0, 0.5f}, 1e-5f);
  EXPECT_NEAR(rb.velocity().z, 0.5f / 0.02f, 1e-2f);  // it travelled, it did not jump
  // Further steps show that the target is used once, and give the crate time to move away.
  Step(world, 3);
  ExpectNear(runner.transform().position(), {0, 0, 0.5f}, 1e-5f);  // one move, not a drift
  EXPECT_GT(crate.transform().position().z, 1.2f + 0.05f);  // pushed out of the way
}

TEST(Body, SwitchingKindStopsAndFreesTheBody) {
  World world;
  GameObject& part = MakePart(world, {.name = "part", .position = {0, 10, 0}, .body = Body::Dynamic});
  auto& rb = *part.GetComponent<Rigidbody>();
  // Ten steps build up about 1.96 m/s downwards, which the switch to kinematic must discard.
  Step(world, 10);
  rb.SetKinematic(true);
  float heldAt = part.transform().position().y;
  Step(world, 10);
  EXPECT_FLOAT_EQ(part.transform().position().y, heldAt);
  part.transform().SetPosition({0, 20, 0});  // an animation moves it while it is held
  rb.SetKinematic(false);
  EXPECT_NEAR(rb.velocity().y, 0, 1e-6f);  // freed from rest, where the transform is
  Step(world);
  // One step from rest falls 9.81 * 0.02^2 = 0.0039 m. Speed left over from the first fall would
  // add about 0.039 m, far outside the tolerance.
  EXPECT_NEAR(part.transform().position().y, 20 - 9.81f * 0.0004f, 1e-4f);
}

TEST(Body, LeavesTheSimulationWithItsObject) {
  World world;
  GameObject& part = MakePart(world, {.name = "part", .position = {0, 5, 0}, .body = Body::Dynamic});
  auto& physics = PhysicsSystem::Of(world);
  EXPECT_EQ(physics.counts().bodies, 1);
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));

  part.SetActive(false);
  // The counts drop as soon as the object is deactivated, with no step in between.
  EXPECT_EQ(physics.counts().bodies, 0);
  EXPECT_EQ(physics.counts().colliders, 0);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
  Step(world, 5);
  EXPECT_FLOAT_EQ(part.transform().position().y, 5);  // not simulated while inactive

  part.SetActive(true);
  Step(world);
  EXPECT_LT(part.transform().position().y, 5);
  world.Destroy(part);
  Step(world);  // destroyed at the end of that frame
  EXPECT_EQ(physics.counts().bodies, 0);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
  // The simulation must keep stepping after the body has been removed.
  Step(world, 2);
}

TEST(Body, CollidersOnChildrenFormOneCompoundBody) {
  World world;
  MakePart(world, {.name = "ground", .position = {0, -0.5f, 0}, .size = {20, 1, 20}});
  GameObject& crate = MakePart(world, {.name = "crate", .position = {0, 3, 0}, .body = Body::Dynamic});
  // Gets no body of its own, so its collider joins the nearest one above it, the crate's.
  GameObject& handle = MakePart(world, {.name = "handle", .position = {2, 3, 0}, .shape = ColliderKind::Sphere,
                                        .parent = &crate.transform()});
  auto& rb = *crate.GetComponent<Rigidbody>();
  EXPECT_EQ(handle.GetComponent<Collider>()->attachedRigidbody(), &rb);
  // The ground has a collider but no Rigidbody and is not counted as a body.
  EXPECT_EQ(PhysicsSystem::Of(world).counts().bodies, 1);
  Step(world, 20);
  float fell = 3 - crate.transform().position().y;
  // Twenty steps fall about 9.81 * 0.0004 * 210 = 0.82 m, which leaves the crate well above the
  // ground.
  EXPECT_GT(fell, 0.5f);
  // The child moved with the body and is still hit as part of it.
  RaycastHit hit;
  Vec3 handleAt = handle.transform().position();
  // The handle is 2 m to the side and the crate reaches only 0.5 m, so the ray can meet nothing
  // but the handle before the ground.
  ASSERT_TRUE(Physics::Raycast(handleAt + Vec3(0, 5, 0), {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, handle.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_EQ(hit.transform, &handle.transform());
  EXPECT_NEAR(hit.point.y, handleAt.y + 0.5f, 1e-3f);
}

}  // namespace
}  // namespace qd

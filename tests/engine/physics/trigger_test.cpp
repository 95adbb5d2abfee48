// Trigger volumes: enter once, stay every step, exit; who is told; which pairs count;
// callbacks that deactivate and destroy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "tests/engine/physics/physics_scene.h"

namespace qd {
namespace {

using test::Body;
using test::MakePart;
using test::Step;

using Log = std::vector<std::string>;

// Turns each trigger callback into one line, "own name, event, other's name", so that a test can
// compare whole sequences. Both the log and the reaction are optional.
class TriggerRecorder : public Component {
  QD_COMPONENT(TriggerRecorder)

 public:
  Log* log = nullptr;
  std::function<void(const char*, Collider&)> react;
  void Record(const char* what, Collider& other) {
    // The line is written before the reaction runs, so an event stays on record even when the
    // reaction deactivates or destroys one of the objects.
    if (log != nullptr) log->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
    if (react) react(what, other);
  }
  void OnTriggerEnter(Collider& other) override { Record("enter", other); }
  void OnTriggerStay(Collider& other) override { Record("stay", other); }
  void OnTriggerExit(Collider& other) override { Record("exit", other); }
};

// The recorder keeps the log's address, not a copy. Several recorders can therefore share one log,
// which then also shows the order of their calls; it must stay alive while callbacks can still
// come.
TriggerRecorder& Listen(GameObject& o, Log& log) {
  auto& r = o.AddComponent<TriggerRecorder>();
  r.log = &log;
  return r;
}

// Swapping with an empty log leaves the caller's log empty, so each call returns only what was
// recorded since the previous one.
Log Take(Log& log) {
  Log out;
  out.swap(log);
  return out;
}

TEST(Trigger, EntersOnceStaysEachStepAndExits) {
  World world;
  Log log;
  GameObject& zone = MakePart(world, {.name = "zone", .size = {2, 2, 2}, .trigger = true});
  GameObject& mover = MakePart(world, {.name = "mover", .position = {-3, 0, 0}, .shape = ColliderKind::Sphere,
                                       .body = Body::Kinematic});
  Listen(zone, log);
  Listen(mover, log);
  auto& rb = *mover.GetComponent<Rigidbody>();

  // The sphere (radius 0.5) crosses the box (half size 1) in steps of 0.4: it overlaps at
  // x = -1.4 ... 1.4, that is for steps 4 to 11.
  std::vector<Log> perStep;
  for (int k = 1; k <= 13; ++k) {
    // The move is requested before the step that carries it out, so the entries taken after step k
    // belong to the position -3 + 0.4k.
    rb.MovePosition({-3 + 0.4f * static_cast<float>(k), 0, 0});
    Step(world);
    perStep.push_back(Take(log));
  }
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(perStep[k - 1].empty()) << "step " << k;
  // Index 3 is step 4, at x = -1.4. The step that reports the entry reports no stay, and the
  // trigger's own line is expected before the other side's.
  EXPECT_EQ(perStep[3], (Log{"zone enter mover", "mover enter zone"}));
  for (int k = 5; k <= 11; ++k) EXPECT_EQ(perStep[k - 1], (Log{"zone stay mover", "mover stay zone"})) << "step " << k;
  // Step 12 puts the sphere at x = 1.8, beyond the 1 + 0.5 at which the shapes touch. The exit
  // replaces the stay in that step, and step 13 is silent.
  EXPECT_EQ(perStep[11], (Log{"zone exit mover", "mover exit zone"}));
  EXPECT_TRUE(perStep[12].empty());
  EXPECT_NEAR(mover.transform().position().x, -3 + 0.4f * 13, 1e-4f);  // the kinematic move wrote the transform
}

TEST(Trigger, NeedsARigidbodyOnOneSide) {
  struct Case {
    const char* what;
    Body triggerBody;
    Body otherBody;
    bool otherIsTrigger;
    bool reported;
  };
  // The last column is true exactly in the rows where at least one side has a body. Whether the
  // other side is a trigger changes nothing: the two rows with a kinematic trigger and a body-less
  // partner are both reported.
  const Case cases[] = {
      {"static trigger, static collider", Body::None, Body::None, false, false},
      {"static trigger, kinematic body", Body::None, Body::Kinematic, false, true},
      {"static trigger, dynamic body", Body::None, Body::Dynamic, false, true},
      {"kinematic trigger, static collider", Body::Kinematic, Body::None, false, true},
      {"kinematic trigger, kinematic body", Body::Kinematic, Body::Kinematic, false, true},
      {"static trigger, static trigger", Body::None, Body::None, true, false},
      {"kinematic trigger, static trigger", Body::Kinematic, Body::None, true, true},
  };
  for (const Case& c : cases) {
    World world;
    Log log;
    // Gravity is off so that a dynamic body does not fall during the three steps; the other
    // object's centre, at x = 0.5, lies inside the zone's half size of 1.
    GameObject& zone = MakePart(world, {.name = "zone", .size = {2, 2, 2}, .trigger = true, .body = c.triggerBody,
                                        .useGravity = false});
    GameObject& other = MakePart(world, {.name = "other", .position = {0.5f, 0, 0}, .trigger = c.otherIsTrigger,
                                         .body = c.otherBody, .useGravity = false});
    Listen(zone, log);
    Step(world, 3);
    Log expected;
    // Three steps give one enter and two stays. Only the zone has a recorder, so the other side
    // adds no lines.
    if (c.reported) expected = {"zone enter other", "zone stay other", "zone stay other"};
    EXPECT_EQ(log, expected) << c.what;
    (void)other;
  }
}

TEST(Trigger, TriggerOnAChildOfABodyFollowsTheBody) {
  World world;
  Log log;
  GameObject& wall = MakePart(world, {.name = "wall", .position = {0, 0, 5}, .size = {4, 4, 1}});
  GameObject& runner = MakePart(world, {.name = "runner", .body = Body::Kinematic});
  GameObject& sensor = MakePart(world, {.name = "sensor", .position = {0, 0, 1}, .shape = ColliderKind::Sphere,
                                        .trigger = true, .parent = &runner.transform()});
  Listen(sensor, log);
  Listen(wall, log);
  // The sensor's collider counts as part of its parent's body. That body is what lets the sensor
  // form a pair with the wall, which was given none.
  EXPECT_EQ(sensor.GetComponent<Collider>()->attachedRigidbody(), runner.GetComponent<Rigidbody>());
  auto& rb = *runner.GetComponent<Rigidbody>();
  Step(world);
  EXPECT_TRUE(Take(log).empty());
  // Moving the runner carries the sensor along, one unit ahead: its centre comes to z = 4.2 and
  // its front to 4.7. Before the move the front was at 1.5.
  rb.MovePosition({0, 0, 3.2f});  // the sensor's sphere reaches into the wall (its face at z = 4.5)
  Step(world);
  EXPECT_EQ(Take(log), (Log{"sensor enter wall", "wall enter sensor"}));
}

TEST(Trigger, CallbacksMayDeactivateAndDestroy) {
  World world;
  Log log;
  GameObject& zone = MakePart(world, {.name = "zone", .size = {4, 4, 4}, .trigger = true});
  GameObject& a = MakePart(world, {.name = "a", .position = {-1, 0, 0}, .body = Body::Kinematic});
  GameObject& b = MakePart(world, {.name = "b", .position = {1, 0, 0}, .body = Body::Kinematic});
  TriggerRecorder& zoneRecorder = Listen(zone, log);
  Listen(a, log);
  Listen(b, log);
  // Tells after the destruction whether the zone still exists, which the plain reference could not
  // do.
  Ref<GameObject> zoneRef(zone);

  // Entering with a switches b off before b's own enter is reported.
  zoneRecorder.react = [&](const char* what, Collider& other) {
    if (std::string(what) == "enter" && &other.gameObject() == &a) b.SetActive(false);
  };
  Step(world);
  // Switching b off inside the callback removes both of b's lines from this step, while a still
  // hears its own side of the pair.
  EXPECT_EQ(Take(log), (Log{"zone enter a", "a enter zone"}));

  // Staying with a destroys the zone itself; a is still told this step (the zone goes at
  // the end of the frame), and nobody hears from it afterwards.
  zoneRecorder.react = [&](const char* what, Collider&) {
    if (std::string(what) == "stay") world.Destroy(zone);
  };
  Step(world);
  EXPECT_EQ(Take(log), (Log{"zone stay a", "a stay zone"}));
  EXPECT_FALSE(zoneRef);
  // b returns to where the zone was. Neither an enter for b nor a late exit for a may follow, and
  // no pair may be left in the count.
  b.SetActive(true);
  Step(world, 3);
  EXPECT_TRUE(Take(log).empty());
  EXPECT_EQ(PhysicsSystem::Of(world).counts().triggerPairs, 0);
}

TEST(Trigger, ADeactivatedColliderLeavesWithoutExit) {
  World world;
  Log log;
  GameObject& zone = MakePart(world, {.name = "zone", .size = {2, 2, 2}, .trigger = true});
  GameObject& mover = MakePart(world, {.name = "mover", .body = Body::Kinematic});
  Listen(zone, log);
  Step(world);
  EXPECT_EQ(Take(log), (Log{"zone enter mover"}));
  mover.SetActive(false);
  // Two steps rather than one, so that an exit reported late would show up as well.
  Step(world, 2);
  EXPECT_TRUE(Take(log).empty());
  mover.SetActive(true);  // back inside: a new entry
  Step(world);
  // An enter here, not a stay, shows that the pair was forgotten while the mover was inactive.
  EXPECT_EQ(Take(log), (Log{"zone enter mover"}));
}

}  // namespace
}  // namespace qd

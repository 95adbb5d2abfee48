// The frame's steps reach the enabled components only: objects that are hidden (the
// sections of the course not shown yet) cost the frame nothing, and the components that
// are called keep the order in which they were made, however often they were hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace qd {
namespace {

std::vector<std::string> g_calls;

class Stepper : public Component {
  QD_COMPONENT(Stepper)

 public:
  std::string label;
  int fixed = 0, frames = 0, late = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override {
    ++frames;
    g_calls.push_back(label);
  }
  void LateUpdate() override { ++late; }
};

class Quiet : public Component {
  QD_COMPONENT(Quiet)
};

TEST(FrameSteps, HiddenObjectsAreNotStepped) {
  World world;
  std::vector<Stepper*> hidden;
  for (int i = 0; i < 500; ++i) {
    GameObject& o = world.CreateObject();
    hidden.push_back(&o.AddComponent<Stepper>());
    o.SetActive(false);
  }
  Stepper& shown = world.CreateObject().AddComponent<Stepper>();
  for (int i = 0; i < 10; ++i) world.Tick(0.02f);
  EXPECT_EQ(shown.frames, 10);
  EXPECT_EQ(shown.late, 10);
  EXPECT_EQ(shown.fixed, 10);
  for (const Stepper* s : hidden) EXPECT_EQ(s->frames + s->fixed + s->late, 0);

  hidden[7]->gameObject().SetActive(true);
  world.Tick(0.02f);
  EXPECT_EQ(hidden[7]->frames, 1);
  hidden[7]->SetEnabled(false);
  world.Tick(0.02f);
  EXPECT_EQ(hidden[7]->frames, 1);
}

TEST(FrameSteps, StepsKeepTheOrderOfMakingThroughHidingAndShowing) {
  World world;
  std::vector<Stepper*> steppers;
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject& o = world.CreateObject(name);
    o.AddComponent<Quiet>();
    steppers.push_back(&o.AddComponent<Stepper>());
    steppers.back()->label = name;
  }
  world.Tick(0.02f);
  steppers[1]->gameObject().SetActive(false);
  steppers[3]->SetEnabled(false);
  world.Tick(0.02f);
  steppers[3]->SetEnabled(true);
  steppers[1]->gameObject().SetActive(true);
  world.DestroyImmediate(steppers[2]->gameObject());
  g_calls.clear();
  world.Tick(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "d"}));
}

// A long stall (a phone call, a dragged window) counts as at most a third of a second of
// real time, so the course does not jump ahead; shorter frames count in full.
TEST(FrameSteps, RealFrameTimeIsCappedAtAThirdOfASecond) {
  struct Case {
    float realSec, timeScale, expectReal;
  };
  const Case cases[] = {
      {0.02f, 1, 0.02f}, {0.3f, 1, 0.3f}, {0.34f, 1, 1.0f / 3}, {0.5f, 1, 1.0f / 3},
      {10, 1, 1.0f / 3}, {10, 0.5f, 1.0f / 3}, {-1, 1, 0},
  };
  for (const Case& c : cases) {
    World world;
    Stepper& s = world.CreateObject().AddComponent<Stepper>();
    world.time().timeScale = c.timeScale;
    world.Tick(c.realSec);
    const TimeState& t = world.time();
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, c.expectReal) << c.realSec;
    EXPECT_FLOAT_EQ(t.deltaTime, c.expectReal * c.timeScale) << c.realSec;
    EXPECT_NEAR(t.unscaledTime, c.expectReal, 1e-6) << c.realSec;
    // Physics catches up on the capped time only: 50 steps a second.
    EXPECT_EQ(s.fixed, static_cast<int>(c.expectReal * c.timeScale / 0.02f + 1e-4f)) << c.realSec;
  }
}

}  // namespace
}  // namespace qd

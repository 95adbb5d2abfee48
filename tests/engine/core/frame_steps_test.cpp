// The frame's steps reach the enabled components only: objects that are hidden (the
// sections of the course not shown yet) cost the frame nothing, and the components that
// are called keep the order in which they were made, however often they were hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace qd

// A frame in steady play never allocates: animation steps with events, transitions,
// crossfades and loop wraps, counted with a global allocation counter.
#include <gtest/gtest.h>

#include "tests/engine/animation/allocation_counter.h"
#include "tests/engine/animation/animation_fixture.h"

namespace qd {
namespace {

using testing::Key;
using testing::MakeClip;
using testing::MakeController;
using testing::Transition;

// Counts events in a plain int. The fixture's EventLog would append a string per event, and those
// allocations would land inside the counted window.
class StepCounter : public Component {
  QD_COMPONENT(StepCounter)

 public:
  int steps = 0;
  static void DescribeFields(FieldList<StepCounter>& f) { f.Method("Step", &StepCounter::Step); }
  void Step() { ++steps; }
};

TEST(AnimationSteadyPlay, StepsDoNotAllocate) {
  World world;
  AnimationClipDesc walk;
  walk.name = "Walk";
  walk.length = 0.5f;
  walk.loop = true;
  walk.tracks.push_back({"Body", {Key(0, {0, 0, 0}), Key(0.5f, {0, 90, 0})}, {Key(0, {0, 0, 0}), Key(0.5f, {0, 1, 0})}, {}});
  walk.events = {{0, "Step"}, {0.25f, "Step"}};
  AnimationClipDesc aim = walk;
  aim.name = "Aim";
  // Aim began as a copy of walk, so it keeps the position track and both events, and steps go on
  // being counted while it plays.
  aim.tracks[0].rotation = {Key(0, {30, 0, 0})};
  AnimatorControllerDesc d;
  d.name = "Walker";
  d.parameters = {{"Aim", "trigger", 0, false}, {"Speed", "float", 0, false}};
  d.states = {{"Walk", "Walk", 1, false}, {"Aim", "Aim", 1, false}};
  AnimatorTransitionDesc toAim = Transition("any", "Aim", {{"Aim", "trigger", 0}});
  toAim.duration = 0.1f;
  AnimatorTransitionDesc back = Transition("Aim", "Walk");
  // Aim goes back by time alone. Without this way back the later triggers would start no new
  // crossfade, because an any-state transition does not restart its own target.
  back.hasExitTime = true;
  back.duration = 0.1f;
  d.transitions = {toAim, back};
  auto controller = MakeController(d, {MakeClip(walk), MakeClip(aim)});

  std::vector<Animator*> animators;
  std::vector<StepCounter*> counters;
  for (int i = 0; i < 4; ++i) {
    GameObject& o = world.CreateObject("Walker");
    world.CreateObject("Body", &o.transform());
    counters.push_back(&o.AddComponent<StepCounter>());
    Animator& a = o.AddComponent<Animator>();
    a.controller = controller;
    animators.push_back(&a);
  }
  AnimationSystem& system = AnimationSystem::Of(world);
  system.AnimationStep(0.02f);  // the first step finds the bones

  testing::StartCountingAllocations();
  for (int frame = 0; frame < 200; ++frame) {
    for (Animator* a : animators) {
      a->SetFloat(Animator::StringToHash("Speed"), static_cast<float>(frame));
      // Triggers are set on frames 0, 40, 80, 120 and 160, so several crossfades run inside the
      // counted window.
      if (frame % 40 == 0) a->SetTrigger(Animator::StringToHash("Aim"));
    }
    system.AnimationStep(frame % 50 == 0 ? 1.3f : 0.016f);  // now and then a long frame over several loops
  }
  EXPECT_EQ(testing::StopCountingAllocations(), 0);
  // Four steps of 1.3 s and 196 of 0.016 s make about 8.3 s. Two events per 0.5 s loop would give
  // about 33 in unbroken play, so 20 leaves a margin for state changes.
  EXPECT_GT(counters[0]->steps, 20);  // events did fire
}

}  // namespace
}  // namespace qd

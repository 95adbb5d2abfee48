// Animation events: once per pass of the clip, at wraps, on exact frames and on entry.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/animation/animation_fixture.h"

namespace qd {
namespace {

using testing::EventLog;
using testing::Key;
using testing::MakeClip;
using testing::MakeController;
using testing::Rig;
using testing::Transition;
using Calls = std::vector<std::string>;

std::shared_ptr<const AnimationClip> EventClip(std::string name, float lengthSec, bool loop,
                                               std::vector<AnimationEventDesc> events) {
  AnimationClipDesc d;
  d.name = std::move(name);
  d.length = lengthSec;
  d.loop = loop;
  d.tracks.push_back({"Hips", {Key(0, {0, 0, 0})}, {}, {}});
  d.events = std::move(events);
  return MakeClip(d);
}

std::shared_ptr<const AnimatorController> Playing(std::shared_ptr<const AnimationClip> clip) {
  AnimatorControllerDesc d;
  d.name = "Single";
  d.states.push_back({"Play", clip->name(), 1, false});
  return MakeController(d, {clip});
}

// Frames are counted from 0; the event log tags each call with its frame.
TEST(AnimationEvents, FireOncePerPassIncludingTheWrapAndExactFrames) {
  Rig rig;
  EventLog& log = rig.root.AddComponent<EventLog>();
  // Events at the clip's start, on a frame boundary and at its very end.
  rig.AddAnimator(Playing(EventClip("Walk", 1, true, {{0, "Draw"}, {0.5f, "Step"}, {1, "Shoot"}})));
  for (int i = 0; i < 9; ++i) rig.world.Tick(0.25f);
  EXPECT_EQ(log.Take(), (Calls{"Draw@0", "Step@1",              // 0.25, then exactly 0.5
                               "Shoot@3", "Draw@3",             // exactly 1.0: the end, then the next start
                               "Step@5", "Shoot@7", "Draw@7"}));  // second pass, 2.25 s at frame 8
}

TEST(AnimationEvents, OneStepOverSeveralLoopsFiresEachPassInOrder) {
  Rig rig;
  EventLog& log = rig.root.AddComponent<EventLog>();
  rig.AddAnimator(Playing(EventClip("Fast", 0.125f, true, {{0.0625f, "Step"}, {0.1f, "Shoot"}})));
  rig.world.Tick(0.3125f);  // two whole passes and half of the third
  EXPECT_EQ(log.Take(), (Calls{"Step@0", "Shoot@0", "Step@0", "Shoot@0", "Step@0"}));
  rig.world.Tick(0.046875f);  // on to 0.109375 s: the third pass's second event, once
  rig.world.Tick(0.0078125f);
  EXPECT_EQ(log.Take(), (Calls{"Shoot@1"}));
}

TEST(AnimationEvents, ClipThatDoesNotLoopFiresOnceEvenWhenItsStateLasts) {
  Rig rig;
  EventLog& log = rig.root.AddComponent<EventLog>();
  rig.AddAnimator(Playing(EventClip("Once", 0.5f, false, {{0.25f, "Step"}, {0.5f, "Shoot"}})));
  for (int i = 0; i < 6; ++i) rig.world.Tick(0.25f);
  EXPECT_EQ(log.Take(), (Calls{"Step@0", "Shoot@1"}));
}

// An enemy: Idle until "Shoot", then the shooting clip (events at its start and at the
// shot), then back to Idle at its end.
TEST(AnimationEvents, StateEnteredThroughATransitionFiresFromItsStart) {
  Rig rig;
  EventLog& log = rig.root.AddComponent<EventLog>();
  auto idle = EventClip("Idle", 1, true, {});
  auto shoot = EventClip("Fire", 0.5f, false, {{0, "Draw"}, {0.25f, "Shoot"}});
  AnimatorControllerDesc d;
  d.name = "Enemy";
  d.parameters.push_back({"Shoot", "trigger", 0, false});
  d.states = {{"Idle", "Idle", 1, false}, {"Shoot", "Fire", 1, false}};
  AnimatorTransitionDesc back = Transition("Shoot", "Idle");
  back.hasExitTime = true;
  back.duration = 0.1f;
  d.transitions = {Transition("any", "Shoot", {{"Shoot", "trigger", 0}}), back};
  Animator& anim = rig.AddAnimator(MakeController(d, {idle, shoot}));

  rig.world.Tick(0.125f);
  anim.SetTrigger("Shoot");
  rig.world.Tick(0.125f);  // frame 1 enters Shoot at its time 0
  for (int i = 0; i < 5; ++i) rig.world.Tick(0.125f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(log.Take(), (Calls{"Draw@2", "Shoot@3"}));

  anim.SetTrigger("Shoot");  // every new entry is a new pass
  rig.world.Tick(0.125f);
  rig.world.Tick(0.125f);
  EXPECT_EQ(log.Take(), (Calls{"Draw@8"}));
}

// Handlers may turn the animator off; the rest of that step is dropped.
class Stopper : public Component {
  QD_COMPONENT(Stopper)

 public:
  static void DescribeFields(FieldList<Stopper>& f) { f.Method("Step", &Stopper::Step); }
  void Step() { GetComponent<Animator>()->SetEnabled(false); }
};

TEST(AnimationEvents, HandlerThatDisablesTheAnimatorStopsTheStep) {
  Rig rig;
  EventLog& log = rig.root.AddComponent<EventLog>();
  rig.root.AddComponent<Stopper>();
  Animator& anim = rig.AddAnimator(Playing(EventClip("Walk", 1, true, {{0.1f, "Step"}, {0.2f, "Shoot"}})));
  rig.world.Tick(0.3f);  // one frame over both events
  EXPECT_FALSE(anim.enabled());
  EXPECT_EQ(log.Take(), (Calls{"Step@0"}));
}

TEST(AnimationEvents, EventNobodyAnswersIsReportedOnce) {
  Rig rig;
  LogCapture capture;
  rig.AddAnimator(Playing(EventClip("Walk", 0.5f, true, {{0.25f, "Footstep"}})));
  for (int i = 0; i < 8; ++i) rig.world.Tick(0.25f);
  EXPECT_EQ(capture.CountContaining("'Footstep'"), 1);
}

}  // namespace
}  // namespace qd

// Parameters, transitions and what the animator reports about its current state.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/animation/animation_fixture.h"

namespace qd {
namespace {

using testing::MakeController;
using testing::PoseClip;
using testing::Rig;
using testing::Transition;

// The ids are signed ints, so a hash with its top bit set comes out negative. The static_assert
// needs StringToHash to be usable at compile time, and a changed hash for "Run" stops the build
// instead of failing a test.
TEST(AnimatorHash, IsStableAndTellsTheGameParametersApart) {
  // FNV-1a values: the same in every build, so ids may be kept in saves or replays.
  static_assert(Animator::StringToHash("Run") == -1923619222);
  EXPECT_EQ(Animator::StringToHash("Aim"), -1698895466);
  EXPECT_EQ(Animator::StringToHash("Shoot"), 1506871312);
  EXPECT_EQ(Animator::StringToHash("Won"), -1905030449);
  EXPECT_EQ(Animator::StringToHash("Hit"), 1700614218);
  const int ids[] = {Animator::StringToHash("Run"), Animator::StringToHash("Aim"), Animator::StringToHash("Shoot"),
                     Animator::StringToHash("Won"), Animator::StringToHash("Hit")};
  // Compares each pair once. Two names with the same id could not be told apart when a parameter
  // is set by id.
  for (size_t i = 0; i < std::size(ids); ++i) {
    for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_NE(ids[i], ids[j]) << i << " and " << j;
  }
}

// The player's states: Idle ⇄ Run by the "Run" speed, Aim while "Aim" holds, "Shoot" from
// Aim returning at the end of the clip, "Won" from anywhere.
class PlayerAnimator : public ::testing::Test {
 protected:
  // Builds the controller and runs one step, so each test begins in Idle with its parameters at
  // their defaults.
  PlayerAnimator() {
    auto idle = PoseClip("Idle", "Hips", {0, 0, 0});
    auto run = PoseClip("Run", "Hips", {10, 0, 0});
    auto aim = PoseClip("Aim", "Hips", {0, 20, 0});
    auto shoot = PoseClip("Shoot", "Hips", {0, 30, 0}, 0.5f, false);
    auto won = PoseClip("Won", "Hips", {0, 0, 40}, 2, false);
    AnimatorControllerDesc d;
    d.name = "Player";
    d.parameters = {{"Run", "float", 0, false}, {"Aim", "bool", 0, false}, {"Shoot", "trigger", 0, false},
                    {"Won", "trigger", 0, false}};
    // State and clip share one name, so the five clips above must be named exactly like these
    // states.
    for (const char* s : {"Idle", "Run", "Aim", "Shoot", "Won"}) d.states.push_back({s, s, 1, false});
    d.defaultState = "Idle";
    // The two Run thresholds are both 0.1 and both strict, so a speed of exactly 0.1 leaves Idle
    // and Run as they are instead of flipping between them.
    d.transitions = {Transition("any", "Won", {{"Won", "trigger", 0}}),
                     Transition("Idle", "Run", {{"Run", "greater", 0.1f}}),
                     Transition("Run", "Idle", {{"Run", "less", 0.1f}}),
                     Transition("Idle", "Aim", {{"Aim", "true", 0}}),
                     Transition("Run", "Aim", {{"Aim", "true", 0}}),
                     Transition("Aim", "Idle", {{"Aim", "false", 0}}),
                     Transition("Aim", "Shoot", {{"Shoot", "trigger", 0}})};
    AnimatorTransitionDesc back = Transition("Shoot", "Aim");
    // This transition has no condition. Exit time 1 is the end of the 0.5 s clip, so Shoot lasts
    // 0.5 s after it is entered.
    back.hasExitTime = true;
    back.exitTime = 1;
    d.transitions.push_back(back);
    anim = &rig.AddAnimator(MakeController(d, {idle, run, aim, shoot, won}));
    rig.world.Tick(0.1f);
  }
  // Asks layer 0, the one layer there is. During a crossfade this would name the target state.
  bool In(std::string_view state) const { return anim->GetCurrentAnimatorStateInfo(0).IsName(state); }

  Rig rig;
  // Points to a component in the rig's world, so it is valid for as long as the rig lives. The
  // constructor sets it.
  Animator* anim = nullptr;
  const int runId = Animator::StringToHash("Run");
  const int aimId = Animator::StringToHash("Aim");
  const int shootId = Animator::StringToHash("Shoot");
};

// A step follows one transition here and does not chain into the next, so each change of a
// parameter is followed by a tick before the state is checked.
TEST_F(PlayerAnimator, FloatAndBoolConditionsChooseTheState) {
  EXPECT_TRUE(In("Idle"));
  anim->SetFloat(runId, 10);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Run"));
  EXPECT_FLOAT_EQ(anim->GetFloat(runId), 10);
  // Run is still 10, so of the two ways out of Run just the one to Aim has its condition met.
  anim->SetBool(aimId, true);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Aim"));
  anim->SetBool(aimId, false);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Idle"));  // Run is still 10: Idle → Run comes in the next step
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Run"));
  anim->SetFloat(runId, 0.1f);  // "less than 0.1" is strict
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Run"));
  anim->SetFloat(runId, 0);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Idle"));
}

TEST_F(PlayerAnimator, TriggerStaysSetUntilATransitionTakesIt) {
  anim->SetTrigger(shootId);
  rig.world.Tick(0.1f);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Idle"));  // no transition from Idle needs "Shoot"
  // For a trigger, GetBool tells whether it is still waiting to be taken.
  EXPECT_TRUE(anim->GetBool(shootId));

  // The waiting trigger needs two steps to act: the first goes from Idle to Aim because of the
  // bool, the second from Aim to Shoot because of the trigger, which is then cleared.
  anim->SetBool(aimId, true);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Aim"));
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Shoot"));
  EXPECT_FALSE(anim->GetBool(shootId));

  // Back in Aim at the end of the clip; a trigger reset before a step is never taken.
  rig.world.Tick(0.25f);
  // Two ticks of 0.25 s reach the end of the 0.5 s clip, normalized time 1, and the exit is taken
  // in that same step.
  rig.world.Tick(0.25f);
  EXPECT_TRUE(In("Aim"));
  anim->SetTrigger(shootId);
  anim->ResetTrigger(shootId);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(In("Aim"));
}

TEST_F(PlayerAnimator, AnyStateTransitionDoesNotRestartThePlayingState) {
  anim->SetTrigger("Won");
  // The step that enters a state leaves its time at 0, however long the step is, so these 0.5 s do
  // not count towards the 0.25 expected below.
  rig.world.Tick(0.5f);
  EXPECT_TRUE(In("Won"));
  rig.world.Tick(0.25f);
  // The any-state transition leads to the state already playing, so it must be passed over. Taking
  // it would put the time back to 0 and clear the trigger.
  anim->SetTrigger("Won");
  rig.world.Tick(0.25f);
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Won"));
  EXPECT_NEAR(info.normalizedTime, 0.5f / 2, 1e-5f);  // two steps into a 2-second clip, not restarted
  EXPECT_TRUE(anim->GetBool("Won"));                     // and the trigger was not taken
}

// Both transitions wait for the same trigger, and three steps give it time to act twice. If the
// first transition left it set, the animator would run on to C.
TEST(AnimatorTransitions, TriggerIsConsumedByOneTransitionOnly) {
  Rig rig;
  AnimatorControllerDesc d;
  d.name = "Chain";
  d.parameters.push_back({"Next", "trigger", 0, false});
  for (const char* s : {"A", "B", "C"}) d.states.push_back({s, "", 1, true});
  d.transitions = {Transition("A", "B", {{"Next", "trigger", 0}}), Transition("B", "C", {{"Next", "trigger", 0}})};
  // The controller gets no clips at all: transitions work on states and parameters without them.
  Animator& anim = rig.AddAnimator(MakeController(d, {}));
  anim.SetTrigger("Next");
  rig.world.Tick(0.1f);
  rig.world.Tick(0.1f);
  rig.world.Tick(0.1f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("B"));
  anim.SetTrigger("Next");
  rig.world.Tick(0.1f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("C"));
}

// Normalized time grows by 0.25 per tick here, so the exit point 0.5 is crossed on the second tick
// and again at 1.5 on the sixth. Ready is set at 0.75, between the two, and has to wait for the
// second crossing.
TEST(AnimatorTransitions, ExitTimeBelowOneRecursEveryLoopAndIsTakenOnlyWhenCrossed) {
  Rig rig;
  AnimatorControllerDesc d;
  d.name = "Loops";
  d.parameters.push_back({"Ready", "bool", 0, false});
  d.states = {{"Loop", "", 1, true}, {"Done", "", 1, false}};
  AnimatorTransitionDesc t = Transition("Loop", "Done", {{"Ready", "true", 0}});
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  d.transitions.push_back(t);
  Animator& anim = rig.AddAnimator(MakeController(d, {}));
  rig.world.Tick(0.25f);
  rig.world.Tick(0.25f);  // normalized 0.5: exit time reached, condition false
  rig.world.Tick(0.25f);
  anim.SetBool("Ready", true);
  rig.world.Tick(0.25f);  // 1.0: the condition holds, but the exit point was passed
  rig.world.Tick(0.25f);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  // Normalized time keeps counting over the loops and is not wrapped to below 1: five ticks of
  // 0.25 give 1.25.
  EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f, 1e-5f);
  rig.world.Tick(0.25f);  // 1.5: the next loop's exit point
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

// Code that has just made a copy may ask for its clip or state at once, so the first queries run
// before any tick and must already describe the default state.
TEST(AnimatorQueries, ReportTheCurrentClipFromTheFirstFrameOfACopy) {
  World world;
  GameObject& tpl = world.CreateTemplate("ComboText");
  AnimatorControllerDesc d;
  d.name = "Combo";
  d.states = {{"Pop", "Pop", 1, false}, {"Empty", "", 1, false}};
  AnimatorTransitionDesc t = Transition("Pop", "Empty");
  t.hasExitTime = true;
  d.transitions.push_back(t);
  Animator& source = tpl.AddComponent<Animator>();
  source.controller = MakeController(d, {PoseClip("Pop", "", {0, 0, 0}, 0.8f, false)});
  source.speed = 2;

  GameObject& copy = world.Instantiate(tpl);
  Animator* anim = copy.GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  EXPECT_FLOAT_EQ(anim->speed, 2);
  auto clips = anim->GetCurrentAnimatorClipInfo(0);
  // Stops here if the list is empty, since the next line reads its first element.
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_FLOAT_EQ(clips[0].clip->length(), 0.8f);
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Pop"));
  // The length is that of the clip itself. Speed 2 does not halve it to 0.4; it makes the time
  // advance faster.
  EXPECT_FLOAT_EQ(info.length, 0.8f);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0);

  world.Tick(0.2f);  // 0.4 clip seconds at speed 2
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
  world.Tick(0.2f);
  // The second tick brings the clip to 0.8 of its 0.8 s, so the exit is reached although the
  // transition sets no exit time of its own.
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Empty"));
  EXPECT_TRUE(anim->GetCurrentAnimatorClipInfo(0).empty());  // a state without a clip
  EXPECT_TRUE(anim->GetCurrentAnimatorClipInfo(1).empty());  // there is only layer 0
}

// Setting a parameter that does not exist, or exists with another type, changes nothing. The calls
// are repeated three times because game code would make them every frame, and the log must not
// fill up.
TEST(AnimatorQueries, UnknownParametersAreIgnoredWithOneWarning) {
  Rig rig;
  AnimatorControllerDesc d;
  d.name = "Enemy";
  d.parameters.push_back({"Hit", "trigger", 0, false});
  d.states.push_back({"Idle", "", 1, true});
  Animator& anim = rig.AddAnimator(MakeController(d, {}));
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    anim.SetFloat("Speed", 1);
    // "Hit" is declared, so this call fails on the type of the parameter, not on its name. It is
    // made by id, and the warning can be recognised by that.
    anim.SetBool(Animator::StringToHash("Hit"), true);  // a trigger is not a bool
    rig.world.Tick(0.1f);
  }
  EXPECT_EQ(log.CountContaining("'Speed'"), 1);
  EXPECT_EQ(log.CountContaining("no bool parameter with id"), 1);
  EXPECT_FALSE(anim.GetBool("Hit"));
  // Reading an unknown float gives 0, although 1 was passed to SetFloat three times.
  EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 0);
}

}  // namespace
}  // namespace qd

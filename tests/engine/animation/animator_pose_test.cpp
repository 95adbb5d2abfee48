// Posing bones: keyframe interpolation, crossfades, disabled animators, missing bones.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/engine/animation/animation_fixture.h"

namespace qd {
namespace {

using testing::Key;
using testing::MakeClip;
using testing::MakeController;
using testing::PoseClip;
using testing::Rig;
using testing::Transition;

// One state playing `clip`.
std::shared_ptr<const AnimatorController> SingleState(std::shared_ptr<const AnimationClip> clip) {
  AnimatorControllerDesc d;
  d.name = "Single";
  // The state has a fixed name, but its clip is looked up by the name the clip itself carries, so
  // any clip passed in is found by the resolver of MakeController. The clip must not be null,
  // since its name is read here.
  d.states.push_back({"Play", clip->name(), 1, false});
  return MakeController(d, {clip});
}

// Arm turns 0° → 90° about Y over the first half second and holds; it slides 0 → 2 on X
// over the whole second and grows to scale 3 on the way.
std::shared_ptr<const AnimationClip> ArmClip(bool loop) {
  AnimationClipDesc d;
  d.name = "Swing";
  d.length = 1;
  d.loop = loop;
  // The path starts below the object that holds the animator, so it matches the chain that Rig
  // builds under its root. The three lists are rotation, position and scale, in that order.
  d.tracks.push_back({"Hips/Spine/Arm_L",
                      {Key(0, {0, 0, 0}), Key(0.5f, {0, 90, 0}), Key(1, {0, 90, 0})},
                      {Key(0, {0, 0, 0}), Key(1, {2, 0, 0})},
                      {Key(0, {1, 1, 1}), Key(1, {3, 3, 3})}});
  return MakeClip(d);
}

void ExpectRotation(const Transform& t, Vec3 euler, const char* when) {
  // Rotations are compared by the angle between them, because one rotation can be written as
  // several Euler triples. The Euler angles of the bone are printed just to make a failure
  // readable.
  EXPECT_LT(AngleBetween(t.localRotation(), EulerToQuat(euler)), 0.05f)
      << when << ": local euler is " << t.localEulerAngles().x << ", " << t.localEulerAngles().y << ", "
      << t.localEulerAngles().z;
}

TEST(AnimatorPose, KeysAreInterpolatedBetweenNeighbours) {
  struct Case {
    bool loop;
    float atSec;
    float yawDeg;
    float x;
    float scale;
  };
  // Worked through for 0.25 s: rotation is half way to its key at 0.5 s, so 45 degrees; position
  // is a quarter of the way to 2, so 0.5; scale is a quarter of the way from 1 to 3, so 1.5. At
  // 1.25 s the looping clip is back at 0.25 s and gives the same numbers.
  const Case cases[] = {
      {false, 0.25f, 45, 0.5f, 1.5f},   // inside the first rotation segment
      {false, 0.75f, 90, 1.5f, 2.5f},   // the rotation holds between equal keys, position still moves
      {false, 1.5f, 90, 2.0f, 3.0f},    // past the end a clip that does not loop holds its last keys
      {true, 1.25f, 45, 0.5f, 1.5f},    // a looping clip starts over
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.AddAnimator(SingleState(ArmClip(c.loop)));
    // Steps of a quarter second up to the wanted time: 0.75 takes three ticks, 1.25 takes five.
    // The small margin keeps a rounding error in the sum from adding one tick more.
    for (float t = 0; t < c.atSec - 1e-4f; t += 0.25f) rig.world.Tick(0.25f);
    const Transform& arm = rig.arm.transform();
    std::string when = std::string(c.loop ? "looping" : "once") + " at " + std::to_string(c.atSec) + " s";
    ExpectRotation(arm, {0, c.yawDeg, 0}, when.c_str());
    EXPECT_NEAR(arm.localPosition().x, c.x, 1e-4f) << when;
    EXPECT_NEAR(arm.localScale().y, c.scale, 1e-4f) << when;
  }
}

TEST(AnimatorPose, CrossfadeBlendsFromTheLastPoseOverTheDuration) {
  Rig rig;
  auto rest = PoseClip("Rest", "Hips", {0, 0, 0});
  auto turned = PoseClip("Turned", "Hips", {0, 90, 0});
  AnimatorControllerDesc d;
  d.name = "Fade";
  d.parameters.push_back({"Turn", "trigger", 0, false});
  d.states.push_back({"Rest", "Rest", 1, false});
  d.states.push_back({"Turned", "Turned", 1, false});
  AnimatorTransitionDesc t = Transition("Rest", "Turned", {{"Turn", "trigger", 0}});
  // Twice the tick used below, so the fade is seen at its start, its middle and its end.
  t.duration = 0.5f;
  d.transitions.push_back(t);
  Animator& anim = rig.AddAnimator(MakeController(d, {rest, turned}));
  rig.world.Tick(0.25f);
  ExpectRotation(rig.hips.transform(), {0, 0, 0}, "before the trigger");

  anim.SetTrigger("Turn");
  rig.world.Tick(0.25f);  // the transition starts: still the old pose
  // The target counts as the current state from the step that starts the fade, while the bones
  // still show the old pose.
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Turned"));
  ExpectRotation(rig.hips.transform(), {0, 0, 0}, "fade start");
  rig.world.Tick(0.25f);
  // One tick of 0.25 s into a fade of 0.5 s is a weight of one half, hence 45 of the 90 degrees.
  ExpectRotation(rig.hips.transform(), {0, 45, 0}, "half way");
  rig.world.Tick(0.25f);
  ExpectRotation(rig.hips.transform(), {0, 90, 0}, "fade end");
}

TEST(AnimatorPose, ZeroDurationSwitchesAtOnce) {
  Rig rig;
  auto rest = PoseClip("Rest", "Hips", {0, 0, 0});
  auto turned = PoseClip("Turned", "Hips", {0, 90, 0});
  AnimatorControllerDesc d;
  d.name = "Snap";
  d.parameters.push_back({"Turned", "bool", 0, false});
  d.states.push_back({"Rest", "Rest", 1, false});
  d.states.push_back({"Turned", "Turned", 1, false});
  // No duration is set here, unlike in the crossfade test, so the tick that sees the bool already
  // shows the full target pose.
  d.transitions.push_back(Transition("Rest", "Turned", {{"Turned", "true", 0}}));
  Animator& anim = rig.AddAnimator(MakeController(d, {rest, turned}));
  rig.world.Tick(0.1f);
  anim.SetBool("Turned", true);
  rig.world.Tick(0.1f);
  ExpectRotation(rig.hips.transform(), {0, 90, 0}, "same step");
}

TEST(AnimatorPose, DisabledAnimatorLeavesThePoseAndRestartsWhenEnabled) {
  Rig rig;
  Animator& anim = rig.AddAnimator(SingleState(ArmClip(true)));
  rig.world.Tick(0.25f);
  ExpectRotation(rig.arm.transform(), {0, 45, 0}, "playing");

  anim.SetEnabled(false);
  rig.world.Tick(0.25f);
  ExpectRotation(rig.arm.transform(), {0, 45, 0}, "disabled");
  // Writing to the bone by hand shows that a disabled animator stops posing; an unchanged pose
  // alone could also come from a clip that merely stood still.
  rig.arm.transform().SetLocalEulerAngles({10, 0, 0});  // e.g. a ragdoll moving the bone
  rig.world.Tick(0.25f);
  ExpectRotation(rig.arm.transform(), {10, 0, 0}, "moved while disabled");

  anim.SetEnabled(true);  // the default state starts over
  // An eighth of a second from the clip's start is a quarter of the way to 90 degrees, so 22.5.
  // Resuming from the 0.25 s reached before would have given 67.5.
  rig.world.Tick(0.125f);
  ExpectRotation(rig.arm.transform(), {0, 22.5f, 0}, "enabled again");
}

TEST(AnimatorPose, MissingOrDestroyedBonesAreSkipped) {
  Rig rig;
  AnimationClipDesc d;
  d.name = "Partly";
  d.length = 1;
  d.loop = true;
  // Rig has no Tail. The missing bone comes first in the list, so giving up at it would leave the
  // two tracks after it unposed.
  d.tracks.push_back({"Hips/Tail", {Key(0, {0, 30, 0})}, {}, {}});
  d.tracks.push_back({"Hips/Spine/Arm_L", {Key(0, {0, 60, 0})}, {}, {}});
  d.tracks.push_back({"Hips", {Key(0, {0, 90, 0})}, {}, {}});
  // The capture starts before the animator is added, so that the warning about the missing bone
  // cannot be written before anyone listens.
  LogCapture log;
  Animator& anim = rig.AddAnimator(SingleState(MakeClip(d)));
  rig.world.Tick(0.1f);
  ExpectRotation(rig.hips.transform(), {0, 90, 0}, "bone after the missing one");
  ExpectRotation(rig.arm.transform(), {0, 60, 0}, "arm");
  EXPECT_EQ(log.CountContaining("'Hips/Tail'"), 1);

  // From here on rig.arm refers to a destroyed object and must not be read; the checks below look
  // at the hips. The next tick runs with a track whose bone was found earlier and is now gone.
  rig.world.Destroy(rig.arm);
  rig.world.Tick(0.1f);
  anim.SetEnabled(false);
  anim.SetEnabled(true);  // finding the bones again does not repeat the warning
  rig.world.Tick(0.1f);
  ExpectRotation(rig.hips.transform(), {0, 90, 0}, "after the arm is gone");
  EXPECT_EQ(log.CountContaining("'Hips/Tail'"), 1);
}

}  // namespace
}  // namespace qd

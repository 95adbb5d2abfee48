// The content loader knows the animation records only through their described fields;
// these tests fill them that way, by field name, and check what gets built.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/animation/animation_components.h"
#include "tests/engine/animation/animation_fixture.h"

namespace qd {
namespace {

// A described field of a record, by name, as a loader walks it; null (and a failure)
// when the record has no such field.
const FieldDesc* FindField(const TypeDesc& type, void* record, std::string_view name) {
  // ElementOf returns null after it has reported a failure, so calls made with that null stay
  // quiet here and one wrong name does not produce a string of follow-up failures.
  if (record == nullptr) return nullptr;
  for (const FieldDesc& f : type.fields) {
    if (f.name == name) return &f;
  }
  // A non-fatal failure, because the fatal ASSERT macros need a function returning void. The
  // caller gets null and has to check it.
  ADD_FAILURE() << type.name << " has no field " << name;
  return nullptr;
}

// Element `i` of a described array field, grown to fit.
void* ElementOf(const TypeDesc& type, void* record, std::string_view name, size_t i) {
  const FieldDesc* f = FindField(type, record, name);
  if (f == nullptr) return nullptr;
  if (f->type->kind != FieldKind::Array) {
    ADD_FAILURE() << name << " is not an array";
    return nullptr;
  }
  void* array = f->access(record);
  // Arrays only grow, so asking for index 1 of an empty one gives two elements and leaves element
  // 0 at its defaults. Growing may move the elements, so finish with a pointer from an earlier
  // call before asking for a higher index of the same array.
  if (f->type->size(array) <= i) f->type->resize(array, i + 1);
  return f->type->at(array, i);
}

// Callers name T themselves: deduced from the arguments, 2 would be an int and "Wave" a character
// pointer, and neither would match the described field's type.
template <class T>
void Set(const TypeDesc& type, void* record, std::string_view name, T value) {
  if (const FieldDesc* f = FindField(type, record, name)) {
    // Descriptors are compared by address. This has to come before the cast, since a cast from
    // void* checks nothing and a wrong T would write over the record as if it were another type. A
    // mismatch leaves only this function; the test goes on.
    ASSERT_EQ(f->type, &TypeOf<T>()) << name;
    *static_cast<T*>(f->access(record)) = value;
  }
}

TEST(AnimationDescriptions, ClipFilledByFieldNamesBuildsThatClip) {
  const TypeDesc& clipType = TypeOf<AnimationClipDesc>();
  const TypeDesc& trackType = TypeOf<BoneTrackDesc>();
  const TypeDesc& keyType = TypeOf<AnimationKeyDesc>();
  const TypeDesc& eventType = TypeOf<AnimationEventDesc>();
  AnimationClipDesc desc;
  Set<std::string>(clipType, &desc, "name", "Wave");
  Set<float>(clipType, &desc, "length", 2);
  Set<bool>(clipType, &desc, "loop", true);
  void* track = ElementOf(clipType, &desc, "tracks", 0);
  Set<std::string>(trackType, track, "bone", "Hips/Spine");
  for (const char* channel : {"rotation", "position", "scale"}) {
    // Only key 1 is filled, so key 0 keeps its defaults. The checks at 0.5 rely on those being
    // time 0 and a zero value: halfway to key 1 at time 1 gives a 45 degree turn from 90, and 1
    // from 2 for position and scale alike.
    void* key = ElementOf(trackType, track, channel, 1);
    Set<float>(keyType, key, "time", 1);
    Set<Vec3>(keyType, key, "value", std::string_view(channel) == "rotation" ? Vec3{0, 90, 0} : Vec3{2, 2, 2});
  }
  void* event = ElementOf(clipType, &desc, "events", 0);
  Set<float>(eventType, event, "time", 1.5f);
  Set<std::string>(eventType, event, "method", "Shoot");

  auto clip = testing::MakeClip(desc);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Wave");
  EXPECT_FLOAT_EQ(clip->length(), 2);
  EXPECT_TRUE(clip->isLooping());
  const BoneTrack& t = clip->tracks().at(0);
  EXPECT_EQ(t.bonePath, "Hips/Spine");
  EXPECT_LT(AngleBetween(t.SampleRotation(0.5f), EulerToQuat({0, 45, 0})), 0.05f);
  EXPECT_NEAR(t.SamplePosition(0.5f).x, 1, 1e-5f);
  EXPECT_NEAR(t.SampleScale(0.5f).z, 1, 1e-5f);
  EXPECT_EQ(clip->events().at(0).method, "Shoot");
}

TEST(AnimationDescriptions, ControllerFilledByFieldNamesBuildsThatController) {
  const TypeDesc& ctlType = TypeOf<AnimatorControllerDesc>();
  const TypeDesc& paramType = TypeOf<AnimatorParameterDesc>();
  const TypeDesc& stateType = TypeOf<AnimatorStateDesc>();
  const TypeDesc& transType = TypeOf<AnimatorTransitionDesc>();
  const TypeDesc& condType = TypeOf<AnimatorConditionDesc>();
  AnimatorControllerDesc desc;
  Set<std::string>(ctlType, &desc, "name", "Player");
  void* p = ElementOf(ctlType, &desc, "parameters", 0);
  Set<std::string>(paramType, p, "name", "Run");
  Set<std::string>(paramType, p, "type", "float");
  Set<float>(paramType, p, "defaultFloat", 3);
  // This call grows the parameter array, and the pointer to the first parameter is not used after
  // it.
  void* b = ElementOf(ctlType, &desc, "parameters", 1);
  Set<std::string>(paramType, b, "name", "Aim");
  Set<std::string>(paramType, b, "type", "bool");
  Set<bool>(paramType, b, "defaultBool", true);
  for (size_t i = 0; i < 2; ++i) {
    void* s = ElementOf(ctlType, &desc, "states", i);
    Set<std::string>(stateType, s, "name", i == 0 ? "Idle" : "Run");
    Set<std::string>(stateType, s, "clip", i == 0 ? "" : "RunCycle");
    Set<float>(stateType, s, "speed", 2);
    Set<bool>(stateType, s, "loop", true);
  }
  // Names the second state, so the check below shows that the default is found by name and is not
  // simply the first state.
  Set<std::string>(ctlType, &desc, "defaultState", "Run");
  void* t = ElementOf(ctlType, &desc, "transitions", 0);
  // With "any" as its source, the transition is expected among anyStateTransitions().
  Set<std::string>(transType, t, "from", "any");
  Set<std::string>(transType, t, "to", "Idle");
  Set<bool>(transType, t, "hasExitTime", true);
  Set<float>(transType, t, "exitTime", 0.5f);
  Set<float>(transType, t, "duration", 0.25f);
  Set<bool>(transType, t, "canTransitionToSelf", true);
  void* c = ElementOf(transType, t, "conditions", 0);
  // "Run" is both a state and a parameter here; the condition means the float parameter, which the
  // "less" mode can compare with a threshold.
  Set<std::string>(condType, c, "parameter", "Run");
  Set<std::string>(condType, c, "mode", "less");
  Set<float>(condType, c, "threshold", 1);

  auto controller = testing::MakeController(desc, {testing::PoseClip("RunCycle", "Hips", {10, 0, 0}, 0.5f, false)});
  ASSERT_TRUE(controller);
  // The built controller holds its default state as an index. Should it be negative, the cast
  // makes it huge and at() throws instead of reading outside the list.
  EXPECT_EQ(controller->states().at(static_cast<size_t>(controller->defaultState())).name, "Run");
  EXPECT_FLOAT_EQ(controller->parameters().at(0).defaultFloat, 3);
  EXPECT_TRUE(controller->parameters().at(1).defaultBool);
  const AnimatorState& run = controller->states().at(1);
  EXPECT_FLOAT_EQ(run.speed, 2);
  EXPECT_TRUE(run.loop);  // the state loops its clip although the clip itself does not
  const AnimatorTransition& any = controller->anyStateTransitions().at(0);
  // The target name has become a state index: Idle was described first, so it is 0.
  EXPECT_EQ(any.to, 0);
  EXPECT_TRUE(any.hasExitTime && any.canTransitionToSelf);
  EXPECT_FLOAT_EQ(any.exitTime, 0.5f);
  EXPECT_FLOAT_EQ(any.durationSec, 0.25f);
  ASSERT_EQ(any.conditions.size(), 1u);
  EXPECT_EQ(any.conditions[0].mode, AnimatorConditionMode::Less);
  EXPECT_FLOAT_EQ(any.conditions[0].threshold, 1);
}

TEST(AnimationDescriptions, AnimatorIsRegisteredWithItsSettings) {
  // Registers before the lookup by name, so the test does not depend on another one having done
  // it.
  RegisterAnimationComponents();
  const ComponentType* type = FindComponentType("Animator");
  ASSERT_NE(type, nullptr);
  const FieldDesc* controller = type->FindField("controller");
  ASSERT_NE(controller, nullptr);
  // The controller is described as an asset reference, and the name of the field's type has to
  // equal the controller's asset kind.
  EXPECT_EQ(controller->type->kind, FieldKind::Asset);
  EXPECT_EQ(controller->type->name, AnimatorController::kAssetKind);
  EXPECT_NE(type->FindField("speed"), nullptr);
}

}  // namespace
}  // namespace qd

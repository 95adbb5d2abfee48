#pragma once
// Animator controllers: the parameters, the states (each playing a clip) and the
// transitions between them that an Animator runs.
//
// Content files describe a controller as an AnimatorControllerDesc; BuildController
// checks it, resolves the clips the states name and makes the immutable controller.
//
//   { "name": "Enemy", "defaultState": "Idle",
//     "parameters": [ { "name": "Shoot", "type": "trigger" } ],
//     "states": [ { "name": "Idle", "clip": "EnemyIdle", "loop": true },
//                 { "name": "Shoot", "clip": "EnemyShoot" } ],
//     "transitions": [
//       { "from": "any", "to": "Shoot", "duration": 0.1,
//         "conditions": [ { "parameter": "Shoot", "mode": "trigger" } ] },
//       { "from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.2 } ] }
//
// How transitions run:
// - Each animation step the current state advances first (its events fire), then the
//   transitions from "any" and then those of the current state are tried in file order;
//   the first whose conditions all hold (and whose exit time was reached) is taken. At
//   most one is taken per step.
// - Taking a transition consumes the triggers its conditions name; a trigger no
//   transition takes stays set.
// - Exit time is a fraction of the state's length (normalized time). It is reached in the
//   step that crosses it; for a looping state with an exit time below 1 it recurs every loop.
// - A transition with a duration fades from the pose the animator last applied to the new
//   state over that many seconds; a duration of 0 switches at once.
// - A transition from "any" does not restart the state already playing unless
//   canTransitionToSelf is set.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/build_error.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/reflect.h"

namespace qd {

// ---- what content files fill ----------------------------------------------------------

struct AnimatorParameterDesc {
  static constexpr std::string_view TypeName() { return "AnimatorParameter"; }
  std::string name;
  std::string type;  // "float", "bool" or "trigger"
  float defaultFloat = 0;
  bool defaultBool = false;  // for bools; triggers always start unset
  static void DescribeFields(FieldList<AnimatorParameterDesc>& f) {
    f.Add("name", &AnimatorParameterDesc::name)
        .Add("type", &AnimatorParameterDesc::type)
        .Add("defaultFloat", &AnimatorParameterDesc::defaultFloat)
        .Add("defaultBool", &AnimatorParameterDesc::defaultBool);
  }
};

struct AnimatorStateDesc {
  static constexpr std::string_view TypeName() { return "AnimatorState"; }
  std::string name;
  std::string clip;  // a clip name; "" plays nothing (the state then lasts 1 second)
  float speed = 1;   // multiplies the clip's playback rate; 0 or more
  bool loop = false;  // the state loops when this or its clip's own loop flag is set
  static void DescribeFields(FieldList<AnimatorStateDesc>& f) {
    f.Add("name", &AnimatorStateDesc::name)
        .Add("clip", &AnimatorStateDesc::clip)
        .Add("speed", &AnimatorStateDesc::speed)
        .Add("loop", &AnimatorStateDesc::loop);
  }
};

struct AnimatorConditionDesc {
  static constexpr std::string_view TypeName() { return "AnimatorCondition"; }
  std::string parameter;
  // "trigger" (a trigger is set), "true" / "false" (a bool), "greater" / "less" (a float
  // compared with the threshold)
  std::string mode;
  float threshold = 0;
  static void DescribeFields(FieldList<AnimatorConditionDesc>& f) {
    f.Add("parameter", &AnimatorConditionDesc::parameter)
        .Add("mode", &AnimatorConditionDesc::mode)
        .Add("threshold", &AnimatorConditionDesc::threshold);
  }
};

struct AnimatorTransitionDesc {
  static constexpr std::string_view TypeName() { return "AnimatorTransition"; }
  std::string from;  // a state name, or "any"
  std::string to;
  std::vector<AnimatorConditionDesc> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized: 1 is the end of the state's first pass
  float duration = 0;  // crossfade in seconds; 0 switches at once
  bool canTransitionToSelf = false;  // only for "any": may restart the playing state
  static void DescribeFields(FieldList<AnimatorTransitionDesc>& f) {
    f.Add("from", &AnimatorTransitionDesc::from)
        .Add("to", &AnimatorTransitionDesc::to)
        .Add("conditions", &AnimatorTransitionDesc::conditions)
        .Add("hasExitTime", &AnimatorTransitionDesc::hasExitTime)
        .Add("exitTime", &AnimatorTransitionDesc::exitTime)
        .Add("duration", &AnimatorTransitionDesc::duration)
        .Add("canTransitionToSelf", &AnimatorTransitionDesc::canTransitionToSelf);
  }
};

struct AnimatorControllerDesc {
  static constexpr std::string_view TypeName() { return "AnimatorController"; }
  std::string name;
  std::vector<AnimatorParameterDesc> parameters;
  std::vector<AnimatorStateDesc> states;
  std::string defaultState;  // "" is the first state
  std::vector<AnimatorTransitionDesc> transitions;
  static void DescribeFields(FieldList<AnimatorControllerDesc>& f) {
    f.Add("name", &AnimatorControllerDesc::name)
        .Add("parameters", &AnimatorControllerDesc::parameters)
        .Add("states", &AnimatorControllerDesc::states)
        .Add("defaultState", &AnimatorControllerDesc::defaultState)
        .Add("transitions", &AnimatorControllerDesc::transitions);
  }
};

// ---- the built controller -------------------------------------------------------------

// FNV-1a of the name's bytes as a signed 32-bit number: stable across runs and builds,
// so game code may compute parameter and state ids once, even at compile time.
[[nodiscard]] constexpr int HashAnimatorName(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

enum class AnimatorParameterType : uint8_t { Float, Bool, Trigger };
enum class AnimatorConditionMode : uint8_t { Trigger, True, False, Greater, Less };

struct AnimatorParameter {
  std::string name;
  int nameHash;
  AnimatorParameterType type;
  float defaultFloat;
  bool defaultBool;
};

struct AnimatorCondition {
  int parameter;  // index into the controller's parameters
  AnimatorConditionMode mode;
  float threshold;
};

struct AnimatorTransition {
  int to;  // state index
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime;
  float exitTime;     // normalized
  float durationSec;  // 0: switch at once
  bool canTransitionToSelf;
};

// What an animator reports as the clip of its current state.
struct AnimatorClipInfo {
  const AnimationClip* clip;  // lives as long as the controller
};

struct AnimatorState {
  std::string name;
  int nameHash;
  std::shared_ptr<const AnimationClip> clip;  // may be null: the state plays nothing
  float speed;
  bool loop;
  float lengthSec;  // the clip's length, or 1 for a state without a clip
  std::vector<AnimatorTransition> transitions;
  // For each track of the clip, its bone in the controller's bone list.
  std::vector<int> trackBones;
  AnimatorClipInfo clipInfo;

  [[nodiscard]] std::span<const AnimatorClipInfo> clipInfos() const {
    return {&clipInfo, clip ? size_t{1} : size_t{0}};
  }
};

class AnimatorController {
 public:
  static constexpr std::string_view kAssetKind = "animator";
  using Desc = AnimatorControllerDesc;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  [[nodiscard]] const std::vector<AnimatorState>& states() const { return states_; }
  [[nodiscard]] const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyTransitions_; }
  [[nodiscard]] int defaultState() const { return defaultState_; }
  // Every bone path some state's clip animates, each once.
  [[nodiscard]] const std::vector<std::string>& bonePaths() const { return bonePaths_; }
  // Index of the parameter with this name hash, or -1.
  [[nodiscard]] int FindParameter(int nameHash) const;

 private:
  friend class ControllerBuilder;
  AnimatorController() = default;

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> anyTransitions_;
  int defaultState_ = 0;
  std::vector<std::string> bonePaths_;
};

// Finds a clip by name for BuildController; returns null when there is none.
using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(std::string_view)>;

// Checks the description, resolves the states' clips and builds the controller. On a
// problem returns null and puts a message naming the controller, the field and the fix
// into `error` (or logs it when null).
std::shared_ptr<const AnimatorController> BuildController(const AnimatorControllerDesc& desc,
                                                          const ClipResolver& findClip,
                                                          BuildError* error = nullptr);

}  // namespace qd

/*
 * Turns an AnimatorControllerDesc into a finished controller, or into the first problem found in
 * it. The builder works in a fixed order: parameters, states, transitions, default state, bone
 * slots. Later stages look up names among what earlier ones already stored in the half-filled
 * controller, so the order matters. Each stage records its position before checking an element,
 * and a failure adds the message; BuildController then hands both to the caller or logs the
 * message alone.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"

namespace qd {

// BuildStates refuses a state of this name, so a transition's "from" can't be ambiguous.
constexpr std::string_view kAnyState = "any";
constexpr float kEmptyStateLengthSec = 1;

// Linear scan. At most one entry can match, because BuildParameters refuses a second parameter
// with the same hash; it calls this on the list built so far to find out.
int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

// Checks a description and fills a controller from it; stops at the first problem.
class ControllerBuilder {
 public:
  // Keeps references to both arguments, so they must outlive the builder. Plain new is used
  // because the controller's constructor is private and open to this friend class, not to
  // std::make_shared.
  ControllerBuilder(const AnimatorControllerDesc& desc, const ClipResolver& findClip)
      : desc_(desc), findClip_(findClip), out_(new AnimatorController()) {}

  std::shared_ptr<const AnimatorController> Build() {
    out_->name_ = desc_.name;
    if (desc_.name.empty()) return Failed("a controller needs a \"name\"");
    if (desc_.states.empty()) return Failed("a controller needs at least one state in \"states\"");
    if (!BuildParameters() || !BuildStates() || !BuildTransitions()) return nullptr;
    // The place still points at the last element built; a wrong default state is reported against
    // the description as a whole.
    place_.clear();
    if (desc_.defaultState.empty()) {
      // Index 0 exists, since an empty state list was refused above.
      out_->defaultState_ = 0;
    } else if (auto s = FindState(desc_.defaultState)) {
      out_->defaultState_ = *s;
    } else {
      return Failed("\"defaultState\" names '" + desc_.defaultState + "', which is not one of the states");
    }
    BindBones();
    return out_;
  }

  [[nodiscard]] BuildError error() const { return {place_, message_}; }

 private:
  bool BuildParameters() {
    for (size_t i = 0; i < desc_.parameters.size(); ++i) {
      const AnimatorParameterDesc& p = desc_.parameters[i];
      // The same spot in two notations: "parameters[2]" for the person reading the message,
      // "parameters/2" for the place path.
      std::string where = "parameters[" + std::to_string(i) + "]";
      place_ = "parameters/" + std::to_string(i);
      if (p.name.empty()) return Fail(where + " needs a \"name\"");
      AnimatorParameterType type{};
      if (p.type == "float") {
        type = AnimatorParameterType::Float;
      } else if (p.type == "bool") {
        type = AnimatorParameterType::Bool;
      } else if (p.type == "trigger") {
        type = AnimatorParameterType::Trigger;
      } else {
        return Fail(where + " ('" + p.name + "'): \"type\" is '" + p.type + "'; use \"float\", \"bool\" or \"trigger\"");
      }
      if (!std::isfinite(p.defaultFloat)) return Fail(where + ": \"defaultFloat\" must be a finite number");
      // Comparing hashes catches a repeated name as well as two different names that collide.
      // Either would leave one parameter unreachable, as lookups go by hash alone.
      int hash = HashAnimatorName(p.name);
      if (int other = out_->FindParameter(hash); other >= 0) {
        return Fail(where + " ('" + p.name + "') has the same name id as '" + out_->parameters_[static_cast<size_t>(other)].name +
                    "'; rename one of them");
      }
      // A "defaultBool" given for a float or trigger is dropped here, which is what makes triggers
      // start unset.
      out_->parameters_.push_back({p.name, hash, type, p.defaultFloat, type == AnimatorParameterType::Bool && p.defaultBool});
    }
    return true;
  }

  bool BuildStates() {
    for (size_t i = 0; i < desc_.states.size(); ++i) {
      const AnimatorStateDesc& s = desc_.states[i];
      std::string where = "states[" + std::to_string(i) + "]";
      place_ = "states/" + std::to_string(i);
      if (s.name.empty()) return Fail(where + " needs a \"name\"");
      if (s.name == kAnyState) return Fail(where + ": \"any\" is reserved for transitions from every state; rename the state");
      if (FindState(s.name)) return Fail(where + ": there is already a state named '" + s.name + "'");
      // The finite test is needed beside the comparison: NaN < 0 is false and would pass.
      if (!std::isfinite(s.speed) || s.speed < 0) return Fail(where + " ('" + s.name + "'): \"speed\" must be 0 or more");
      AnimatorState state{s.name, HashAnimatorName(s.name), nullptr, s.speed, s.loop, kEmptyStateLengthSec, {}, {}, {nullptr}};
      if (!s.clip.empty()) {
        // Calling an empty std::function throws, so a missing resolver is treated like a clip that
        // was not found.
        state.clip = findClip_ ? findClip_(s.clip) : nullptr;
        if (!state.clip) return Fail(where + " ('" + s.name + "') plays clip '" + s.clip + "', which was not found; check the clip's name");
        // Either flag makes the state loop, but a clip of length 0 does not, as it has no pass
        // length to wrap the time by.
        state.loop = (s.loop || state.clip->isLooping()) && state.clip->length() > 0;
        state.lengthSec = state.clip->length();
        // The raw pointer stays valid because the state's own shared_ptr holds the clip, and
        // moving the state into the list does not move the clip.
        state.clipInfo.clip = state.clip.get();
      }
      out_->states_.push_back(std::move(state));
    }
    return true;
  }

  bool BuildTransitions() {
    for (size_t i = 0; i < desc_.transitions.size(); ++i) {
      const AnimatorTransitionDesc& t = desc_.transitions[i];
      std::string where = "transitions[" + std::to_string(i) + "] ('" + t.from + "' to '" + t.to + "')";
      place_ = "transitions/" + std::to_string(i);
      bool fromAny = t.from == kAnyState;
      // Empty for "any", since no state can have that name; the flag above tells this case from an
      // unknown state.
      std::optional<int> from = FindState(t.from);
      if (!fromAny && !from) return Fail(where + ": \"from\" must be a state's name or \"any\"");
      std::optional<int> to = FindState(t.to);
      if (!to) return Fail(where + ": \"to\" must be a state's name");
      if (!std::isfinite(t.exitTime) || t.exitTime < 0) return Fail(where + ": \"exitTime\" must be 0 or more");
      if (!std::isfinite(t.duration) || t.duration < 0) return Fail(where + ": \"duration\" must be 0 or more seconds");
      if (fromAny && !t.hasExitTime && t.conditions.empty()) {
        return Fail(where + ": a transition from \"any\" needs conditions or an exit time, else it is always taken");
      }
      // The self flag is kept for "any" transitions only. An ordinary transition from a state to
      // itself is stored with it false.
      AnimatorTransition built{*to, {}, t.hasExitTime, t.exitTime, t.duration, fromAny && t.canTransitionToSelf};
      for (size_t c = 0; c < t.conditions.size(); ++c) {
        place_ = "transitions/" + std::to_string(i) + "/conditions/" + std::to_string(c);
        std::optional<AnimatorCondition> cond = BuildCondition(t.conditions[c], where + " conditions[" + std::to_string(c) + "]");
        if (!cond) return false;
        built.conditions.push_back(*cond);
      }
      // Reading the source state is fine here: when it is not "any", an unknown name has already
      // returned. Appending keeps file order, which decides the transition tried first.
      auto& list = fromAny ? out_->anyTransitions_ : out_->states_[static_cast<size_t>(*from)].transitions;
      list.push_back(std::move(built));
    }
    return true;
  }

  // Resolves the parameter's name to its index, so the parameter list must not be reordered
  // afterwards. The mode then dictates the type required: "greater" on a bool is refused.
  std::optional<AnimatorCondition> BuildCondition(const AnimatorConditionDesc& c, const std::string& where) {
    int index = -1;
    for (size_t p = 0; p < out_->parameters_.size(); ++p) {
      if (out_->parameters_[p].name == c.parameter) index = static_cast<int>(p);
    }
    if (index < 0) {
      Fail(where + ": no parameter is named '" + c.parameter + "'");
      return std::nullopt;
    }
    AnimatorParameterType type = out_->parameters_[static_cast<size_t>(index)].type;
    AnimatorConditionMode mode{};
    AnimatorParameterType needs{};
    if (c.mode == "trigger") {
      mode = AnimatorConditionMode::Trigger;
      needs = AnimatorParameterType::Trigger;
    } else if (c.mode == "true") {
      mode = AnimatorConditionMode::True;
      needs = AnimatorParameterType::Bool;
    } else if (c.mode == "false") {
      mode = AnimatorConditionMode::False;
      needs = AnimatorParameterType::Bool;
    } else if (c.mode == "greater") {
      mode = AnimatorConditionMode::Greater;
      needs = AnimatorParameterType::Float;
    } else if (c.mode == "less") {
      mode = AnimatorConditionMode::Less;
      needs = AnimatorParameterType::Float;
    } else {
      Fail(where + ": \"mode\" is '" + c.mode + "'; use \"trigger\", \"true\", \"false\", \"greater\" or \"less\"");
      return std::nullopt;
    }
    if (type != needs) {
      Fail(where + ": mode '" + c.mode + "' does not fit parameter '" + c.parameter + "' of type " + TypeName(type));
      return std::nullopt;
    }
    // Checked for every mode, including those that compare nothing.
    if (!std::isfinite(c.threshold)) {
      Fail(where + ": \"threshold\" must be a finite number");
      return std::nullopt;
    }
    return AnimatorCondition{index, mode, c.threshold};
  }

  // Gives every animated bone path one slot, so animators resolve each bone once.
  void BindBones() {
    // Runs once all states exist, as slots are shared across clips. If one clip has tracks for
    // Hips and Spine and the next for Spine and Head, the paths become Hips, Spine, Head and the
    // states get slots 0, 1 and 1, 2.
    for (AnimatorState& state : out_->states_) {
      if (!state.clip) continue;
      for (const BoneTrack& track : state.clip->tracks()) {
        auto& paths = out_->bonePaths_;
        auto it = std::find(paths.begin(), paths.end(), track.bonePath);
        // The insertion may reallocate the list, so the iterator is taken anew from its result
        // before the slot is computed.
        if (it == paths.end()) it = paths.insert(paths.end(), track.bonePath);
        state.trackBones.push_back(static_cast<int>(it - paths.begin()));
      }
    }
  }

  std::optional<int> FindState(std::string_view name) const {
    for (size_t i = 0; i < out_->states_.size(); ++i) {
      if (out_->states_[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  static const char* TypeName(AnimatorParameterType type) {
    switch (type) {
      case AnimatorParameterType::Float: return "float";
      case AnimatorParameterType::Bool: return "bool";
      case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
  }

  std::nullptr_t Failed(const std::string& what) {
    Fail(what);
    return nullptr;
  }

  // The constant false lets a check record its message and leave in one return statement.
  bool Fail(const std::string& what) {
    message_ = "animator controller '" + desc_.name + "': " + what;
    return false;
  }

  const AnimatorControllerDesc& desc_;
  const ClipResolver& findClip_;
  std::shared_ptr<AnimatorController> out_;
  std::string place_;  // the element being built
  std::string message_;
};

std::shared_ptr<const AnimatorController> BuildController(const AnimatorControllerDesc& desc,
                                                          const ClipResolver& findClip, BuildError* error) {
  ControllerBuilder builder(desc, findClip);
  std::shared_ptr<const AnimatorController> controller = builder.Build();
  // On success the caller's error object is left as it was.
  if (!controller) {
    if (error != nullptr) {
      *error = builder.error();
    } else {
      Log::Error(builder.error().reason);
    }
  }
  return controller;
}

}  // namespace qd

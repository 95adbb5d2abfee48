/*
 * Plays an animator controller: a state machine whose states run clips and whose parameters steer
 * the transitions. Advance does one step in a fixed order: take over a changed controller, move
 * the clip time and fire the events it passes, look for a transition, then write the pose to the
 * bones. Enabling and setting parameters go through SyncController too, so a newly assigned
 * `controller` takes effect at the first of these calls. Event handlers run in the middle of a
 * step and can change the animator, so the step ends early when they do.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// A looping clip far shorter than a frame would otherwise wrap without end in one step.
constexpr int kMaxPassesPerStep = 1000;

const char* TypeWord(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

// ---- enable, disable, controller -------------------------------------------------------

void Animator::OnEnable() {
  AnimationSystem::Of(world()).Register(*this);
  // Must be read before SyncController, which makes the two equal.
  bool changed = running_ != controller;
  if (!SyncController()) return;
  // Enabling again restarts the default state but keeps the parameter values, since only a change
  // of controller resets them.
  if (!changed) EnterState(running_->defaultState());  // a new controller has just entered it
  fading_ = false;
  BindBones();
}

// Looks the system up with GetSystem and not with Of, which would add one to the world just to
// leave it.
void Animator::OnDisable() {
  if (AnimationSystem* system = world().GetSystem<AnimationSystem>()) system->Unregister(*this);
}

// Takes over `controller` when it was changed: parameters to their defaults, the default
// state from its start, bones to be found again. False when there is no controller.
bool Animator::SyncController() {
  if (running_ == controller) return running_ != nullptr;
  running_ = controller;
  parameters_.clear();
  fading_ = false;
  // No state until EnterState below; without a controller it stays -1, which the state queries
  // answer with an empty result.
  state_ = -1;
  if (!running_) return false;
  for (const AnimatorParameter& p : running_->parameters()) {
    // One value per parameter in the controller's order, so an index from FindParameter fits both
    // lists. A trigger starts unset, whatever its `defaultBool` says.
    parameters_.push_back({p.defaultFloat, p.type == AnimatorParameterType::Bool && p.defaultBool});
  }
  EnterState(running_->defaultState());
  return true;
}

// Fills `bones_`, `pose_` and `fadeFrom_` in step with the controller's bone paths; a state's
// `trackBones` index all three. Missing bones are reported once per controller and not at every
// enable.
void Animator::BindBones() {
  const std::vector<std::string>& paths = running_->bonePaths();
  bones_.resize(paths.size());
  pose_.resize(paths.size());
  fadeFrom_.resize(paths.size());
  bool report = missingBonesReportedFor_ != running_.get();
  missingBonesReportedFor_ = running_.get();
  for (size_t i = 0; i < paths.size(); ++i) {
    Transform* bone = transform().Find(paths[i]);
    bones_[i] = bone;
    if (bone != nullptr) {
      // Starting from the bone's present transform lets a fade begin correctly for channels that
      // no clip has written yet.
      pose_[i] = {bone->localPosition(), bone->localRotation(), bone->localScale()};
    } else if (report) {
      Log::Warning(ContentPlaceOf(*this, "controller") + "Animator on '" + gameObject().name + "': no bone at '" +
                   paths[i] + "' (controller '" +
                   running_->name() + "'); its keys are skipped");
    }
  }
  bonesBoundFor_ = running_.get();
}

// Starts a state from time 0 with its events still to come. The serial goes up even when the same
// state is entered again, so FireEventsUpTo can tell a restart from no change.
void Animator::EnterState(int state) {
  state_ = state;
  pass_ = 0;
  passTimeSec_ = 0;
  nextEvent_ = 0;
  // Below every reachable time, so that an exit time of 0 counts as passed in the first step.
  lastNormalized_ = -1;
  ++stateSerial_;
}

// ---- the step --------------------------------------------------------------------------

void Animator::Advance(float scaledDeltaSec) {
  if (!SyncController()) return;
  if (bonesBoundFor_ != running_.get()) BindBones();
  // Event handlers may replace the controller; keep this one (and its clips) alive.
  std::shared_ptr<const AnimatorController> hold = running_;
  const float rate = speed > 0 ? speed : 0;  // also turns NaN into 0
  const float deltaSec = scaledDeltaSec > 0 ? scaledDeltaSec * rate : 0;
  // The fade runs on the animator's time without the state's own speed. Ending it here keeps the
  // weight in ApplyPose below 1 while `fading_` is set.
  if (fading_) {
    fadeElapsedSec_ += deltaSec;
    if (fadeElapsedSec_ >= fadeDurationSec_) fading_ = false;
  }
  const AnimatorState& state = running_->states()[static_cast<size_t>(state_)];
  const float previous = lastNormalized_;
  // On false an event handler has disturbed the animator, which may even be gone, so no member may
  // be touched after this.
  if (!AdvanceState(deltaSec * state.speed)) return;
  lastNormalized_ = NormalizedTime();
  TakeTransitionIfAny(previous, lastNormalized_);
  ApplyPose();
}

// Whole passes plus the fraction of the current one: 2.25 is a quarter into the third pass. A
// state that doesn't loop goes on past 1, since its time keeps running after the clip's end.
float Animator::NormalizedTime() const {
  const AnimatorState& state = running_->states()[static_cast<size_t>(state_)];
  if (state.lengthSec <= 0) return 1;  // a still pose is over as soon as it starts
  return static_cast<float>(pass_) + passTimeSec_ / state.lengthSec;
}

// Moves the state's time and fires the events on the way; false means the step must stop. In a
// loop of 0.5 s, a step of 0.3 from 0.4 fires the events up to 0.5, starts the next pass and fires
// those up to 0.2.
bool Animator::AdvanceState(float stateDeltaSec) {
  const AnimatorState& state = running_->states()[static_cast<size_t>(state_)];
  const float length = state.lengthSec;
  if (!state.loop) {
    // The time isn't capped, only the events are, so exit times above 1 can still be reached.
    passTimeSec_ += stateDeltaSec;
    return FireEventsUpTo(std::min(passTimeSec_, length));
  }
  float remaining = stateDeltaSec;
  for (int passes = 0;; ++passes) {
    const float t = passTimeSec_ + remaining;
    if (t < length) {
      passTimeSec_ = t;
      return FireEventsUpTo(t);
    }
    // The pass ends inside this step: its last events, then the next pass from time 0.
    remaining = t - length;
    passTimeSec_ = length;
    if (!FireEventsUpTo(length)) return false;
    ++pass_;
    passTimeSec_ = 0;
    nextEvent_ = 0;
    // Drops the whole passes that are left, without their events or counts; the rest is shorter
    // than the clip, so the next round ends the loop.
    if (passes >= kMaxPassesPerStep) remaining = std::fmod(remaining, length);
  }
}

bool Animator::FireEventsUpTo(float clipTimeSec) {
  const AnimatorState& state = running_->states()[static_cast<size_t>(state_)];
  if (!state.clip) return true;
  const std::vector<AnimationEvent>& events = state.clip->events();
  while (nextEvent_ < events.size() && events[nextEvent_].time <= clipTimeSec) {
    // The index moves on before the call, so the event isn't sent twice if the handler ends this
    // step.
    const AnimationEvent& event = events[nextEvent_++];
    const Ref<Animator> self(this);
    const unsigned serial = stateSerial_;
    const int answered = gameObject().SendMessage(event.method);
    // `self` comes first because the handler may have destroyed this animator. The other tests
    // catch a disable, a state entered anew and a new `controller` that hasn't been taken over
    // yet.
    if (!self || !isActiveAndEnabled() || serial != stateSerial_ || running_ != controller) return false;
    // Warned once per event, known by its address in the clip.
    if (answered == 0 && std::find(warnedEvents_.begin(), warnedEvents_.end(), &event) == warnedEvents_.end()) {
      warnedEvents_.push_back(&event);
      Log::Warning(ContentPlaceOf(*this, "controller") + "Animator on '" + gameObject().name +
                   "': no component answers event '" + event.method +
                   "' of clip '" + state.clip->name() + "'");
    }
  }
  return true;
}

// ---- transitions -----------------------------------------------------------------------

bool Animator::Allows(const AnimatorTransition& t, float previousNormalized, float normalized) const {
  if (t.hasExitTime) {
    const bool loop = running_->states()[static_cast<size_t>(state_)].loop;
    float point = t.exitTime;
    if (loop && t.exitTime < 1) {
      if (normalized < t.exitTime) return false;
      // An exit time below 1 recurs in each pass of a loop. With 0.75 and a step from 1.6 to 1.8,
      // floor(1.05) = 1 gives the point 1.75, which lies inside the step. From 1 up, the exit time
      // is a single point counted from the state's start.
      point = t.exitTime + std::floor(normalized - t.exitTime);  // the latest recurrence
    }
    // Open at the start and closed at the end, so a point on the border between two steps counts
    // in just one of them.
    if (!(point > previousNormalized && point <= normalized)) return false;
  }
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& v = parameters_[static_cast<size_t>(c.parameter)];
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::Trigger:
      case AnimatorConditionMode::True: holds = v.flag; break;
      case AnimatorConditionMode::False: holds = !v.flag; break;
      case AnimatorConditionMode::Greater: holds = v.number > c.threshold; break;
      case AnimatorConditionMode::Less: holds = v.number < c.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Transitions from any state go before the state's own, and within each list the first allowed one
// wins.
void Animator::TakeTransitionIfAny(float previousNormalized, float normalized) {
  const AnimatorTransition* taken = nullptr;
  for (const AnimatorTransition& t : running_->anyStateTransitions()) {
    if ((t.to != state_ || t.canTransitionToSelf) && Allows(t, previousNormalized, normalized)) {
      taken = &t;
      break;
    }
  }
  if (taken == nullptr) {
    for (const AnimatorTransition& t : running_->states()[static_cast<size_t>(state_)].transitions) {
      if (Allows(t, previousNormalized, normalized)) {
        taken = &t;
        break;
      }
    }
  }
  if (taken == nullptr) return;
  // Only the taken transition uses up its triggers; a trigger whose transition isn't allowed yet
  // stays set for later steps.
  for (const AnimatorCondition& c : taken->conditions) {
    if (c.mode == AnimatorConditionMode::Trigger) parameters_[static_cast<size_t>(c.parameter)].flag = false;
  }
  fading_ = taken->durationSec > 0;
  if (fading_) {
    // `pose_` holds what was last written, blended or not, so a transition in the middle of a fade
    // goes on from the pose on screen without a jump. The copy must come before ApplyPose
    // overwrites it.
    std::copy(pose_.begin(), pose_.end(), fadeFrom_.begin());
    fadeElapsedSec_ = 0;
    fadeDurationSec_ = taken->durationSec;
  }
  EnterState(taken->to);
}

// ---- pose ------------------------------------------------------------------------------

void Animator::ApplyPose() {
  const AnimatorState& state = running_->states()[static_cast<size_t>(state_)];
  if (!state.clip) return;
  // Holds the last pose once a state that doesn't loop has run past its end.
  const float clipTime = std::min(passTimeSec_, state.lengthSec);
  const float weight = fading_ ? fadeElapsedSec_ / fadeDurationSec_ : 1;
  const std::vector<BoneTrack>& tracks = state.clip->tracks();
  for (size_t i = 0; i < tracks.size(); ++i) {
    const size_t b = static_cast<size_t>(state.trackBones[i]);
    Transform* bone = bones_[b].Get();
    if (bone == nullptr) continue;
    const BoneTrack& track = tracks[i];
    BonePose& pose = pose_[b];
    if (!track.rotation.empty()) {
      Quat q = track.SampleRotation(clipTime);
      pose.rotation = fading_ ? Slerp(fadeFrom_[b].rotation, q, weight) : q;
      bone->SetLocalRotation(pose.rotation);
    }
    if (!track.position.empty()) {
      Vec3 p = track.SamplePosition(clipTime);
      pose.position = fading_ ? Lerp(fadeFrom_[b].position, p, weight) : p;
      bone->SetLocalPosition(pose.position);
    }
    if (!track.scale.empty()) {
      Vec3 s = track.SampleScale(clipTime);
      pose.scale = fading_ ? Lerp(fadeFrom_[b].scale, s, weight) : s;
      bone->SetLocalScale(pose.scale);
    }
  }
}

// ---- parameters ------------------------------------------------------------------------

Animator::ParameterValue* Animator::FindValue(int id, AnimatorParameterType type, std::string_view name) {
  const bool hasController = SyncController();
  if (hasController) {
    int index = running_->FindParameter(id);
    if (index >= 0 && running_->parameters()[static_cast<size_t>(index)].type == type) {
      return &parameters_[static_cast<size_t>(index)];
    }
  }
  if (!FirstWarningFor(id)) return nullptr;
  std::string label = name.empty() ? "with id " + std::to_string(id) : "'" + std::string(name) + "'";
  if (hasController) {
    Log::Warning(ContentPlaceOf(*this, "controller") + "Animator on '" + gameObject().name + "' (controller '" +
                 running_->name() + "') has no " + TypeWord(type) + " parameter " + label + "; the value is ignored");
  } else {
    Log::Warning(ContentPlaceOf(*this, "controller") + "Animator on '" + gameObject().name +
                 "' has no controller; parameter " + label + " is ignored");
  }
  return nullptr;
}

// Being const, this neither takes over a new controller nor warns, and it doesn't check the type;
// an unknown id gives null, which the getters turn into 0 or false.
const Animator::ParameterValue* Animator::FindValue(int id) const {
  if (!running_) return nullptr;
  int index = running_->FindParameter(id);
  return index >= 0 ? &parameters_[static_cast<size_t>(index)] : nullptr;
}

// One list serves all parameter types and both kinds of warning, so an id is reported once in the
// animator's life.
bool Animator::FirstWarningFor(int id) {
  if (std::find(warnedIds_.begin(), warnedIds_.end(), id) != warnedIds_.end()) return false;
  warnedIds_.push_back(id);
  return true;
}

void Animator::SetFloat(int id, float value) {
  if (ParameterValue* v = FindValue(id, AnimatorParameterType::Float, {})) v->number = value;
}
void Animator::SetBool(int id, bool value) {
  if (ParameterValue* v = FindValue(id, AnimatorParameterType::Bool, {})) v->flag = value;
}
// The flag stays set until a transition uses it up or ResetTrigger clears it; setting it twice
// before then counts once.
void Animator::SetTrigger(int id) {
  if (ParameterValue* v = FindValue(id, AnimatorParameterType::Trigger, {})) v->flag = true;
}
void Animator::ResetTrigger(int id) {
  if (ParameterValue* v = FindValue(id, AnimatorParameterType::Trigger, {})) v->flag = false;
}
// The forms by name hash it on each call and pass it on so that a warning can show it; the forms
// by id can only show the number.
void Animator::SetFloat(std::string_view name, float value) {
  if (ParameterValue* v = FindValue(StringToHash(name), AnimatorParameterType::Float, name)) v->number = value;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (ParameterValue* v = FindValue(StringToHash(name), AnimatorParameterType::Bool, name)) v->flag = value;
}
void Animator::SetTrigger(std::string_view name) {
  if (ParameterValue* v = FindValue(StringToHash(name), AnimatorParameterType::Trigger, name)) v->flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (ParameterValue* v = FindValue(StringToHash(name), AnimatorParameterType::Trigger, name)) v->flag = false;
}

float Animator::GetFloat(int id) const {
  const ParameterValue* v = FindValue(id);
  return v != nullptr ? v->number : 0;
}

bool Animator::GetBool(int id) const {
  const ParameterValue* v = FindValue(id);
  return v != nullptr && v->flag;
}

// ---- queries ---------------------------------------------------------------------------

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer != 0 || !running_ || state_ < 0) return {};
  const AnimatorState& state = running_->states()[static_cast<size_t>(state_)];
  return {state.nameHash, NormalizedTime(), state.lengthSec, state.loop};
}

std::span<const AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  if (layer != 0 || !running_ || state_ < 0) return {};
  return running_->states()[static_cast<size_t>(state_)].clipInfos();
}

}  // namespace qd

#pragma once
// The Animator component: runs an AnimatorController on its object's bones.
//
// - Parameters are addressed by the hash of their names (StringToHash, compute it once).
//   A trigger stays set until a transition consumes it.
// - Bones are found by path below this object when the animator is enabled; a path that
//   leads nowhere is skipped (with one warning).
// - Every frame's animation step advances the current state in scaled seconds times
//   `speed`, fires the clip's events, takes at most one transition and poses the bones.
// - Enabling (again) starts the controller's default state from its beginning; the
//   parameters keep their values. A disabled animator leaves the pose as it was.
// - Events call the named method on every component of this object (SendMessage), once
//   each time the clip's time passes them: at the wrap of a looping clip, once per pass
//   even when one step covers several passes, and events at time 0 when a state is
//   entered (in the first step of the state).
//
// A step in steady play does not allocate.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qd {

class Transform;

struct AnimatorStateInfo {
  int nameHash = 0;          // StringToHash of the state's name; 0 without a controller
  float normalizedTime = 0;  // passes so far: 2.25 is a quarter into the third loop
  float length = 0;          // seconds of one pass of the clip (speeds not applied)
  bool loop = false;
  [[nodiscard]] bool IsName(std::string_view name) const { return nameHash == HashAnimatorName(name); }
};

class Animator final : public Component {
  QD_COMPONENT(Animator)

 public:
  std::shared_ptr<const AnimatorController> controller;  // taken over at the next enable or step
  float speed = 1;  // playback rate of the whole animator; 0 pauses, below 0 counts as 0

  static void DescribeFields(FieldList<Animator>& f) {
    f.Add("controller", &Animator::controller).Add("speed", &Animator::speed).Limit(0, 100);
  }

  [[nodiscard]] static constexpr int StringToHash(std::string_view name) { return HashAnimatorName(name); }

  // Setting a parameter the controller lacks (or of another type) is ignored with one warning.
  void SetFloat(int id, float value);
  void SetBool(int id, bool value);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // 0 / false for a parameter the controller lacks; GetBool of a trigger tells whether it is set.
  [[nodiscard]] float GetFloat(int id) const;
  [[nodiscard]] bool GetBool(int id) const;
  [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  [[nodiscard]] bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

  // Layer 0 is the only layer. During a crossfade the current state is the one faded to.
  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The current state's clip, or nothing when the state plays no clip (or there is no
  // controller). Valid while the controller lives.
  [[nodiscard]] std::span<const AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

  // Called by AnimationSystem once per frame.
  void Advance(float scaledDeltaSec);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct ParameterValue {
    float number = 0;
    bool flag = false;  // bools and triggers
  };
  struct BonePose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
  };

  bool SyncController();
  void BindBones();
  void EnterState(int state);
  [[nodiscard]] float NormalizedTime() const;
  // False when an event handler disabled this animator or restarted it.
  bool AdvanceState(float stateDeltaSec);
  bool FireEventsUpTo(float clipTimeSec);
  void TakeTransitionIfAny(float previousNormalized, float normalized);
  [[nodiscard]] bool Allows(const AnimatorTransition& t, float previousNormalized, float normalized) const;
  void ApplyPose();
  ParameterValue* FindValue(int id, AnimatorParameterType type, std::string_view name);
  [[nodiscard]] const ParameterValue* FindValue(int id) const;
  // True the first time a parameter problem with this id is seen (warnings come once).
  bool FirstWarningFor(int id);

  // The controller the running state and the parameters belong to.
  std::shared_ptr<const AnimatorController> running_;
  std::vector<ParameterValue> parameters_;
  std::vector<Ref<Transform>> bones_;  // one per controller bone path; empty where missing
  std::vector<BonePose> pose_;         // what this animator last wrote to each bone
  std::vector<BonePose> fadeFrom_;     // the pose a crossfade starts from
  std::vector<int> warnedIds_;
  std::vector<const AnimationEvent*> warnedEvents_;  // events no component answered
  const AnimatorController* bonesBoundFor_ = nullptr;
  const AnimatorController* missingBonesReportedFor_ = nullptr;

  int state_ = -1;
  int pass_ = 0;             // completed loops of the current state
  float passTimeSec_ = 0;    // clip seconds into the current pass
  size_t nextEvent_ = 0;     // first event of the clip not yet fired in this pass
  float lastNormalized_ = -1;
  unsigned stateSerial_ = 0;  // moves on at every state entry
  bool fading_ = false;
  float fadeElapsedSec_ = 0;
  float fadeDurationSec_ = 0;
};

}  // namespace qd

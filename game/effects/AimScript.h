#pragma once
// Turns one bone of an animated character toward a target after the animation has posed
// the skeleton, then adds a fixed offset in the bone's own frame. Idle while the target
// is empty, and while the player is dead (so the ragdoll alone moves the bones).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace qd {

class AimScript final : public Component {
  QD_COMPONENT(AimScript)

 public:
  Ref<Transform> Bone;    // the bone turned
  Ref<Transform> Target;  // what the bone looks at; empty: no aiming
  Vec3 up{0, 1, 0};       // world-space up hint of the look-at
  Vec3 Offset{0, 0, 0};   // Euler degrees applied after the look-at, in the bone's frame

  static void DescribeFields(FieldList<AimScript>& f);
  // At load: the bone is set.
  static void CheckContent(const AimScript& self, ContentProblems& problems);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void PlayerIsDead(bool playerDead);

  bool IsPlayerDead = false;
};

}  // namespace qd

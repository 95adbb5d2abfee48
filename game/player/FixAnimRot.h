#pragma once
// Adds a fixed rotation to one bone after the animation has posed it each frame (not
// cumulative: the animation poses the bone afresh). Idle while the player is dead.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace qd {

class FixAnimRot final : public Component {
  QD_COMPONENT(FixAnimRot)

 public:
  Ref<Transform> Bone;   // the bone corrected
  Vec3 Offset{0, 0, 0};  // Euler degrees, applied in the bone's own frame

  static void DescribeFields(FieldList<FixAnimRot>& f);
  // At load: the bone is set.
  static void CheckContent(const FixAnimRot& self, ContentProblems& problems);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void PlayerIsDead(bool playerDead);

  bool IsPlayerDead = false;
};

}  // namespace qd

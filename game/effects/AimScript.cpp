/*
 * Each LateUpdate sets the bone's rotation anew from the look-at and only then multiplies Offset
 * on, so the offset does not build up from frame to frame. The player-dead event, heard between
 * OnEnable and OnDisable, sets the flag that suspends this.
 */
#include "game/effects/AimScript.h"

#include "engine/core/log.h"
#include "game/core/GameEvents.h"

namespace qd {

void AimScript::DescribeFields(FieldList<AimScript>& f) {
  f.Add("Bone", &AimScript::Bone)
      .Add("Target", &AimScript::Target)
      .Add("up", &AimScript::up)
      .Limit(-1, 1)
      .Add("Offset", &AimScript::Offset)
      .Limit(-360, 360);
}

void AimScript::CheckContent(const AimScript& self, ContentProblems& problems) {
  if (!self.Bone) problems.Report("Bone", "Bone: no bone to turn");
}

void AimScript::OnEnable() { PlayerEvents::OnPlayerDead.Add<&AimScript::PlayerIsDead>(this); }

void AimScript::OnDisable() { PlayerEvents::OnPlayerDead.Remove<&AimScript::PlayerIsDead>(this); }

void AimScript::Start() {
  if (!Bone) Log::Error(ContentPlaceOf(*this, "Bone") + "No Bone Found");
}

void AimScript::LateUpdate() {
  if (IsPlayerDead) return;
  Transform* bone = Bone.Get();
  const Transform* target = Target.Get();
  // EnemyScript fills and clears Target during play, so an empty one is an ordinary state here.
  if (bone == nullptr || target == nullptr) return;
  bone->LookAt(target->position(), up);
  bone->SetRotation(bone->rotation() * EulerToQuat(Offset));
}

void AimScript::PlayerIsDead(bool playerDead) { IsPlayerDead = playerDead; }

}  // namespace qd

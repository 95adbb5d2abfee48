/*
 * Turns one bone by a fixed Offset in LateUpdate, until the player's death event sets a flag that
 * stops it.
 */
#include "game/player/FixAnimRot.h"

#include "engine/core/log.h"
#include "game/player/PlayerCtrl.h"

namespace qd {

void FixAnimRot::DescribeFields(FieldList<FixAnimRot>& f) {
  f.Add("Bone", &FixAnimRot::Bone).Add("Offset", &FixAnimRot::Offset).Limit(-360, 360);
}

void FixAnimRot::CheckContent(const FixAnimRot& self, ContentProblems& problems) {
  if (!self.Bone) problems.Report("Bone", "Bone: no bone to correct");
}

void FixAnimRot::OnEnable() { PlayerCtrl::OnPlayerDead.Add<&FixAnimRot::PlayerIsDead>(this); }

void FixAnimRot::OnDisable() { PlayerCtrl::OnPlayerDead.Remove<&FixAnimRot::PlayerIsDead>(this); }

void FixAnimRot::Start() {
  if (!Bone) Log::Error(ContentPlaceOf(*this, "Bone") + "No Bone Found");
}

void FixAnimRot::LateUpdate() {
  if (IsPlayerDead) return;
  Transform* bone = Bone.Get();
  if (bone == nullptr) return;
  // Multiplying on the right turns the bone about its own axes. It builds on the current rotation,
  // so an Offset of 5 degrees would grow to 10 if nothing posed the bone again between frames.
  bone->SetRotation(bone->rotation() * EulerToQuat(Offset));
}

void FixAnimRot::PlayerIsDead(bool playerDead) { IsPlayerDead = playerDead; }

}  // namespace qd

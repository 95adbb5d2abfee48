/*
 * Records the place of each part in three lists that share one index, and writes it back when
 * OnPlayerReseted is raised. Awake records first; Start records only if that found no parts.
 */
#include "game/enemies/ResetMyParts.h"

#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/core/GameEvents.h"

namespace qd {

void ResetMyParts::OnEnable() { PlayerEvents::OnPlayerReseted.Add<&ResetMyParts::ResetBomb>(this); }

void ResetMyParts::OnDisable() { PlayerEvents::OnPlayerReseted.Remove<&ResetMyParts::ResetBomb>(this); }

void ResetMyParts::Awake() { RecordParts(); }

void ResetMyParts::Start() {
  if (allRigidbodies_.empty()) RecordParts();  // parts added after this component
}

void ResetMyParts::RecordParts() {
  // When the course is laid (its sections are active then), not when a section shows.
  allRigidbodies_.clear();
  // All three lists are emptied together, so that index i keeps meaning the same part in each.
  startPositions_.clear();
  startRotation_.clear();
  Scratch<Rigidbody*> parts;
  gameObject().GetComponentsInChildren(*parts);
  allRigidbodies_.reserve(parts->size());
  startPositions_.reserve(parts->size());
  startRotation_.reserve(parts->size());
  for (Rigidbody* part : *parts) {
    allRigidbodies_.emplace_back(part);
    startPositions_.push_back(part->transform().localPosition());
    startRotation_.push_back(part->transform().rotation());
  }
}

void ResetMyParts::ResetBomb() {
  for (size_t i = 0; i < allRigidbodies_.size(); ++i) {
    Rigidbody* part = allRigidbodies_[i].Get();
    // Still kinematic means not knocked loose. A part that is gone is skipped but keeps its slot,
    // so later indexes still match.
    if (part == nullptr || part->isKinematic) continue;
    // Kinematic before the move, so that forces no longer drive the part once it is placed.
    part->SetKinematic(true);
    part->transform().SetLocalPosition(startPositions_[i]);
    part->transform().SetRotation(startRotation_[i]);
  }
}

}  // namespace qd

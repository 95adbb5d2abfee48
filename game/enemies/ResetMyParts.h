#pragma once
// Remembers where the rigid-body parts of a breakable object stand at start and, when the
// player is reset, puts the ones knocked loose back (kinematic again).
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Rigidbody;

class ResetMyParts final : public Component {
  QD_COMPONENT(ResetMyParts)

 public:
  // Loose parts back at their recorded local position and world rotation; parts still
  // kinematic stay where they are. Nothing before the parts are collected at start.
  void ResetBomb();

  void OnEnable() override;
  void OnDisable() override;
  void Awake() override;
  void Start() override;

 private:
  void RecordParts();
  std::vector<Ref<Rigidbody>> allRigidbodies_;
  std::vector<Vec3> startPositions_;  // local, relative to each part's parent
  std::vector<Quat> startRotation_;   // world
};

}  // namespace qd

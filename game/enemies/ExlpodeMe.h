#pragma once
// A bomb: a hit (EnemyScript on a "Bomb" object) blows its pieces apart, shows the blast
// and shoots every enemy part and pushes every loose body on `layerCheck` within `radius`.
// The bomb's own pieces belong on layers that bombs do not query. A player reset puts the
// pieces back.
//
// A bomb that has already exploded is not set off again from inside a blast (its own or
// another bomb's), so bombs chain through each other once each and never endlessly; a
// direct shot still sets an exploded bomb off again.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Collider;
class Rigidbody;

class ExlpodeMe final : public Component {
  QD_COMPONENT(ExlpodeMe)

 public:
  static constexpr int kMaxBlastColliders = 50;  // colliders beyond these are left out

  // Force
  float minForce = 250;  // blast force, drawn between the two (both included)
  float maxForce = 750;
  float radius = 10;  // world units
  float upForce = 1;  // upwards modifier of the push
  // Settings
  LayerMask layerCheck;             // layers the blast reaches
  Ref<GameObject> particle;         // blast effect: shown by the blast, hidden by the reset
  Ref<GameObject> smokeParticle;    // template of a smoke puff put on some pieces
  int maxSmokeParticles = 5;        // most puffs per blast

  static void DescribeFields(FieldList<ExlpodeMe>& f);

  // Blows the bomb: its pieces fly, the enemies in the radius are shot, and the blast
  // sound plays (once in a frame, however many bombs chain).
  void Explode();
  // True while a blast shoots what it reaches: the hits it makes sound as the blast.
  [[nodiscard]] static bool BlastUnderway();
  // Puts an exploded bomb's pieces back (kinematic, where they stood).
  void ResetBomb();

  [[nodiscard]] bool bombHasExploded() const { return bombHasExploded_; }
  [[nodiscard]] Vec3 explodePos() const { return explodePos_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void FindPieces();
  void ShowSmokePuff(const GameObject& smoke, Transform& piece);
  Routine HideSmokePuff(Ref<GameObject> puff);

  Vec3 explodePos_{0, 0, 0};  // the bomb's world position at start
  std::array<Collider*, kMaxBlastColliders> overlapColl_{};
  std::vector<Ref<Rigidbody>> allRigidbodies_;
  std::vector<Vec3> startPositions_;  // world, before the first blast
  std::vector<Quat> startRotation_;   // world, before the first blast
  std::vector<Ref<GameObject>> smokePuffs_;  // made by earlier blasts; hidden when not smoking
  size_t nextStolenPuff_ = 0;                // the puff taken when none is free
  bool bombHasExploded_ = false;
};

}  // namespace qd

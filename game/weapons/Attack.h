#pragma once
// A click-to-fire laser: each press of the primary pointer fires a one-frame beam from the
// muzzle point along the object's forward axis (at most 50 units), plays the laser sound
// and shows the damage as a floating text: "miss" at the attacker when nothing is hit,
// else one time in three the big hit "10000", otherwise a damage from 100 to 1999. A hit
// object's Health loses the damage; one without Health still shows the text.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"

namespace qd {

class LineRenderer;
class Transform;

class Attack final : public Component {
  QD_COMPONENT(Attack)

 public:
  LayerMask layerMask;

  static constexpr int kBigHit = 10000;
  static constexpr int kMinDamage = 100;   // included
  static constexpr int kMaxDamage = 2000;  // excluded

  static void DescribeFields(FieldList<Attack>& f);

  void Start() override;
  void Update() override;

  [[nodiscard]] const RaycastHit& lastHit() const { return hit; }

 private:
  Routine Shoot();

  Ref<Transform> laserStartPoint;
  Ref<LineRenderer> lr;
  RaycastHit hit;
};

}  // namespace qd

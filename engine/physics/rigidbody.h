#pragma once
// Rigid bodies. A dynamic body is simulated and writes its object's transform after each
// physics step; a kinematic body is moved by nothing but its transform (or MovePosition)
// and pushes dynamic bodies out of its way. Settings are read when the body is enabled and
// again at every physics step, so writing the public members works; SetKinematic applies
// at once.
//
// Units: metres, kilograms, seconds; angular velocity in radians per second.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

namespace physics_detail {
struct BodyProxy;
class Scene;
}  // namespace physics_detail

enum class ForceMode : uint8_t {
  Force,          // continuous: dv = F / m * step (for the next physics step)
  Acceleration,   // continuous, mass ignored: dv = F * step
  Impulse,        // at once: dv = F / m
  VelocityChange  // at once, mass ignored: dv = F
};

class Rigidbody final : public Component {
  QD_COMPONENT(Rigidbody)

 public:
  float mass = 1;             // kilograms
  float drag = 0;             // linear slowing per second (0 = none)
  float angularDrag = 0.05f;  // angular slowing per second
  bool useGravity = true;
  bool isKinematic = false;
  static void DescribeFields(FieldList<Rigidbody>& f);

  void SetKinematic(bool kinematic);

  [[nodiscard]] Vec3 velocity() const;
  void SetVelocity(Vec3 unitsPerSec);
  [[nodiscard]] Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 radiansPerSec);

  // The body's pose in the simulation (its transform's pose as of the last physics step or
  // sync). Setting it moves the body and its transform at once, without velocity.
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  [[nodiscard]] Vec3 worldCenterOfMass() const;

  // A move applied at the next physics step: a kinematic body travels there during the
  // step (pushing what is in its way) and its transform follows; a dynamic one is placed.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  // Ignored on kinematic and disabled bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // A push away from `centre` moved down by `upwardsModifier`, towards the centre of mass.
  // Full strength at the centre, falling linearly to 0 at `radius`, none beyond; a radius
  // of 0 gives the full force at any distance.
  void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  [[nodiscard]] bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::Scene;
  physics_detail::BodyProxy* proxy_ = nullptr;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0, 0, 0};
  Quat moveRotation_{1, 0, 0, 0};
};

}  // namespace qd

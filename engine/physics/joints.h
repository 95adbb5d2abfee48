#pragma once
// Joints hold the Rigidbody on their own object to `connectedBody` (or, when that is empty,
// to a fixed place in the world). The joint's frame is taken from the bodies' poses when
// it first connects and kept for the component's lifetime, so a rig keeps the rest pose it
// had when it was built even if it is deactivated and reactivated lying down. Settings are
// read when the joint connects; change them before enabling it.
//
// Adjacent bodies of a joint do not collide with each other. A joint whose bodies are
// both kinematic does nothing until one of them is set free.
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Rigidbody;
namespace physics_detail {
struct JointProxy;
class Scene;
}  // namespace physics_detail

class Joint : public Component {
 public:
  static constexpr std::string_view TypeName() { return "Joint"; }
  static void DescribeFields(FieldList<Joint>& f);
  // At load: a Rigidbody on the same object, and a connected body other than it.
  static void CheckContent(const Joint& self, ContentProblems& problems);

  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0, 0, 0};  // in the object's local space
  Vec3 axis{1, 0, 0};    // in the object's local space: the twist or hinge axis

  // The joint holds its bodies in the simulation now.
  [[nodiscard]] bool isConnected() const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Joint() = default;

 private:
  friend class physics_detail::Scene;
  physics_detail::JointProxy* proxy_ = nullptr;
  // The joint frame in the frame of each body (position and rotation of the body's
  // transform, without scale), or in the world for the far side of a world joint.
  bool framesKnown_ = false;
  Vec3 framePositionA_{0, 0, 0};
  Quat frameRotationA_{1, 0, 0, 0};
  Vec3 framePositionB_{0, 0, 0};
  Quat frameRotationB_{1, 0, 0, 0};
};

// Cone-twist joint for ragdoll limbs: the child twists about `axis` within ±twistLimit and
// swings within an elliptic cone of swing1Limit about `swingAxis` and swing2Limit about
// axis × swingAxis. Degrees; limits below 3 degrees count as 3.
class CharacterJoint final : public Joint {
  QD_COMPONENT(CharacterJoint)

 public:
  Vec3 swingAxis{0, 1, 0};
  float twistLimit = 20;
  float swing1Limit = 40;
  float swing2Limit = 40;
  static void DescribeFields(FieldList<CharacterJoint>& f);
};

// Hinge about `axis` through `anchor`; with useLimits the angle stays in
// [minLimit, maxLimit] degrees from the pose at connection, positive the way
// AngleAxis(angle, axis) turns the body relative to the connected one.
class HingeJoint final : public Joint {
  QD_COMPONENT(HingeJoint)

 public:
  bool useLimits = false;
  float minLimit = 0;
  float maxLimit = 0;
  static void DescribeFields(FieldList<HingeJoint>& f);
};

}  // namespace qd

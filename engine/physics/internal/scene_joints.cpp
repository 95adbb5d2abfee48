// Joints: cone-twist (CharacterJoint) and hinge constraints between bodies.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/internal/scene.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"

namespace qd::physics_detail {
namespace {

// Bullet leaves a cone-twist swing unlimited when a span is below 0.05 radians.
constexpr float kMinSpanRad = 0.05f;

Pose TransformPose(const Transform& t) { return {t.position(), t.rotation()}; }

Vec3 SafeNormalize(Vec3 v, Vec3 fallback) {
  float length = glm::length(v);
  return length > 1e-6f ? v / length : fallback;
}

// Any unit vector at right angles to the unit `axis`.
Vec3 Perpendicular(Vec3 axis) {
  Vec3 other = std::fabs(axis.y) < 0.9f ? vec3::up : vec3::right;
  return glm::normalize(glm::cross(other, axis));
}

// The rotation whose local x, y and z axes are the given orthonormal columns.
Quat FromColumns(Vec3 x, Vec3 y, Vec3 z) { return glm::normalize(glm::quat_cast(glm::mat3(x, y, z))); }

// The joint's frame in the world: its x axis along `axis` (cone-twist) or its z axis along
// it (hinge), both as Bullet wants them.
Pose JointFrameInWorld(const Joint& joint) {
  const Transform& t = joint.transform();
  Vec3 origin = t.TransformPoint(joint.anchor);
  Vec3 axis = SafeNormalize(t.rotation() * joint.axis, t.right());
  if (const auto* character = dynamic_cast<const CharacterJoint*>(&joint)) {
    Vec3 swing = t.rotation() * character->swingAxis;
    swing = swing - axis * glm::dot(swing, axis);
    swing = SafeNormalize(swing, Perpendicular(axis));
    return {origin, FromColumns(axis, swing, glm::cross(axis, swing))};
  }
  Vec3 x = Perpendicular(axis);
  return {origin, FromColumns(x, glm::cross(axis, x), axis)};
}

float SpanRad(float degrees) { return std::max(std::fabs(degrees) * kDeg2Rad, kMinSpanRad); }

}  // namespace

void Scene::ConnectWaitingJoints() {
  for (const auto& j : joints_.items()) {
    if (!j->constraint) Connect(*j);
  }
}

void Scene::Connect(JointProxy& j) {
  Joint& joint = *j.joint;
  const Rigidbody* own = joint.GetComponent<Rigidbody>();
  if (own == nullptr) {
    if (!j.warned) {
      Log::Warning(ContentPlaceOf(joint) + "Joint on '" + joint.gameObject().name +
                   "' needs a Rigidbody on the same object; it holds nothing.");
      j.warned = true;
    }
    return;
  }
  BodyProxy* a = own->proxy_;
  if (a == nullptr || !a->inWorld) return;  // waits for its body
  BodyProxy* b = nullptr;
  if (const Rigidbody* connected = joint.connectedBody.Get()) {
    if (connected == own) {
      if (!j.warned) {
        Log::Warning(ContentPlaceOf(joint, "connectedBody") + "Joint on '" + joint.gameObject().name +
                     "' is connected to its own body; it holds nothing.");
        j.warned = true;
      }
      return;
    }
    b = connected->proxy_;
    if (b == nullptr || !b->inWorld) return;  // waits for the other body
  }

  if (!joint.framesKnown_) {
    Pose frame = JointFrameInWorld(joint);
    Pose inA = TransformPose(own->transform()).Inverse() * frame;
    Pose inB = b != nullptr ? TransformPose(b->rigidbody->transform()).Inverse() * frame : frame;
    joint.framePositionA_ = inA.position;
    joint.frameRotationA_ = inA.rotation;
    joint.framePositionB_ = inB.position;
    joint.frameRotationB_ = inB.rotation;
    joint.framesKnown_ = true;
  }
  // From the transform's frame to the centre-of-mass frame Bullet uses: a shift only.
  btTransform frameA = ToBt(Pose{joint.framePositionA_ - a->centerOfMass, joint.frameRotationA_});
  Vec3 shiftB = b != nullptr ? b->centerOfMass : Vec3(0);
  btTransform frameB = ToBt(Pose{joint.framePositionB_ - shiftB, joint.frameRotationB_});
  btRigidBody& bodyB = b != nullptr ? *b->body : *fixedBody_;

  if (const auto* character = dynamic_cast<const CharacterJoint*>(&joint)) {
    auto cone = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
    // Bullet swings about z (span 1) and y (span 2); our swing1 is about the swing axis (y).
    cone->setLimit(SpanRad(character->swing2Limit), SpanRad(character->swing1Limit), SpanRad(character->twistLimit));
    j.constraint = std::move(cone);
  } else if (const auto* hingeJoint = dynamic_cast<const HingeJoint*>(&joint)) {
    auto hinge = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
    if (hingeJoint->useLimits) {
      float low = std::min(hingeJoint->minLimit, hingeJoint->maxLimit) * kDeg2Rad;
      float high = std::max(hingeJoint->minLimit, hingeJoint->maxLimit) * kDeg2Rad;
      hinge->setLimit(low, high);
    }
    j.constraint = std::move(hinge);
  } else {
    return;
  }
  j.a = a;
  j.b = b;
  world_->addConstraint(j.constraint.get(), b != nullptr);
  a->body->activate(true);
  if (b != nullptr) b->body->activate(true);
}

void Scene::Disconnect(JointProxy& j) {
  if (!j.constraint) return;
  world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = nullptr;
  j.b = nullptr;
  dirty_ = true;  // reconnects at the next topology pass if it can
}

void Scene::DisconnectJointsOf(const BodyProxy& b) {
  for (const auto& j : joints_.items()) {
    if (j->a == &b || j->b == &b) Disconnect(*j);
  }
}

}  // namespace qd::physics_detail

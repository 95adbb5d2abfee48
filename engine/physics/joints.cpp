/*
 * Ties joint components to the physics scene: enabling and disabling only register and remove
 * them, and the scene builds the constraint later, in its topology pass. The rest is load-time
 * checks and field ranges.
 */
#include "engine/physics/joints.h"

#include "engine/physics/internal/scene.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qd {

void Joint::CheckContent(const Joint& self, ContentProblems& problems) {
  const Rigidbody* own = self.GetComponent<Rigidbody>();
  if (own == nullptr) {
    problems.Report("", "'" + self.gameObject().name + "' has no Rigidbody for the joint to hold");
  } else if (self.connectedBody.Get() == own) {
    problems.Report("connectedBody", "connectedBody: the joint's own body; it would hold nothing");
  }
}

void Joint::DescribeFields(FieldList<Joint>& f) {
  f.Add("connectedBody", &Joint::connectedBody)
      .Add("anchor", &Joint::anchor)
      .Limit(-1000, 1000)
      .Add("axis", &Joint::axis)
      .Limit(-1, 1);
}

void Joint::OnEnable() { PhysicsSystem::Of(world()).scene().AddJoint(*this); }

void Joint::OnDisable() {
  if (proxy_ != nullptr) PhysicsSystem::Of(world()).scene().RemoveJoint(*this);
}

bool Joint::isConnected() const {
  if (proxy_ == nullptr) return false;
  // Enabling leaves the joint waiting, so this pass gives it the chance to connect first; the
  // constraint stays null while a body it needs is not in the world.
  PhysicsSystem::Of(world()).scene().EnsureTopology();
  return proxy_->constraint != nullptr;
}

void CharacterJoint::DescribeFields(FieldList<CharacterJoint>& f) {
  f.AddBase<Joint>()
      .Add("swingAxis", &CharacterJoint::swingAxis)
      .Limit(-1, 1)
      .Add("twistLimit", &CharacterJoint::twistLimit)
      .Limit(-180, 180)
      .Add("swing1Limit", &CharacterJoint::swing1Limit)
      .Limit(-180, 180)
      .Add("swing2Limit", &CharacterJoint::swing2Limit)
      .Limit(-180, 180);
}

// Scene::Connect sorts the two limits, so 30 and -10 allow -10 to 30 degrees.
void HingeJoint::DescribeFields(FieldList<HingeJoint>& f) {
  f.AddBase<Joint>()
      .Add("useLimits", &HingeJoint::useLimits)
      .Add("minLimit", &HingeJoint::minLimit)
      .Limit(-180, 180)
      .Add("maxLimit", &HingeJoint::maxLimit)
      .Limit(-180, 180);
}

}  // namespace qd

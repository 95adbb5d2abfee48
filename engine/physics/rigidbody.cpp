/*
 * Passes the component's calls on to the Bullet body that the world's physics scene keeps for it.
 * Calls that need the live body go through Ready, which has the scene prepare the proxy and gives
 * null while the body is out of the simulation; reads then fall back to zero or to the transform,
 * and pushes are dropped. MovePosition and MoveRotation just store a target for the next physics
 * step, whereas SetPosition and SetRotation act at once.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/transform.h"
#include "engine/physics/internal/scene.h"
#include "engine/physics/physics_system.h"

namespace qd {

using physics_detail::BodyProxy;
using physics_detail::FromBt;
using physics_detail::Scene;
using physics_detail::ToBt;

namespace {

Scene& SceneOf(const Component& c) { return PhysicsSystem::Of(c.world()).scene(); }

// The body as the simulation has it now, or null while it is not in the simulation.
BodyProxy* Ready(Scene& scene, BodyProxy* proxy) {
  if (proxy == nullptr) return nullptr;
  scene.Prepare(*proxy);
  return proxy->inWorld ? proxy : nullptr;
}

}  // namespace

void Rigidbody::DescribeFields(FieldList<Rigidbody>& f) {
  f.Add("mass", &Rigidbody::mass)
      .Limit(0, 100000)
      .Add("drag", &Rigidbody::drag)
      .Limit(0, 1000)
      .Add("angularDrag", &Rigidbody::angularDrag)
      .Limit(0, 1000)
      .Add("useGravity", &Rigidbody::useGravity)
      .Add("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::OnEnable() { SceneOf(*this).AddBody(*this); }

// Without a proxy there is nothing to remove, and the test keeps SceneOf from adding physics to
// the world just for that.
void Rigidbody::OnDisable() {
  if (proxy_ != nullptr) SceneOf(*this).RemoveBody(*this);
}

// The field is written first, so that the scene finds the new value when it applies the settings.
// Without a proxy the field waits for the next enable.
void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (proxy_ != nullptr) SceneOf(*this).ApplyBodySettings(*proxy_);
}

Vec3 Rigidbody::velocity() const {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  return b != nullptr ? FromBt(b->body->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 unitsPerSec) {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  // This tests the proxy's own flag, not the public isKinematic field.
  if (b == nullptr || b->kinematic) return;
  b->body->setLinearVelocity(ToBt(unitsPerSec));
  // Bullet does not move a sleeping body, so the new velocity would have no effect without waking
  // it.
  b->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  return b != nullptr ? FromBt(b->body->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSec) {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  if (b == nullptr || b->kinematic) return;
  b->body->setAngularVelocity(ToBt(radiansPerSec));
  b->body->activate(true);
}

Vec3 Rigidbody::position() const {
  Scene& scene = SceneOf(*this);
  BodyProxy* b = Ready(scene, proxy_);
  return b != nullptr ? scene.BodyFrame(*b).position : transform().position();
}

Quat Rigidbody::rotation() const {
  Scene& scene = SceneOf(*this);
  BodyProxy* b = Ready(scene, proxy_);
  return b != nullptr ? scene.BodyFrame(*b).rotation : transform().rotation();
}

void Rigidbody::SetPosition(Vec3 p) {
  // The transform comes first because the teleport takes its pose from there. A body out of the
  // simulation has just its transform moved.
  transform().SetPosition(p);
  Scene& scene = SceneOf(*this);
  if (BodyProxy* b = Ready(scene, proxy_)) scene.TeleportToTransform(*b);
}

void Rigidbody::SetRotation(Quat q) {
  transform().SetRotation(q);
  Scene& scene = SceneOf(*this);
  if (BodyProxy* b = Ready(scene, proxy_)) scene.TeleportToTransform(*b);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  // Bullet keeps a body's origin at its centre of mass, which need not be the object's position;
  // position() goes through BodyFrame for that.
  return b != nullptr ? FromBt(b->body->getWorldTransform().getOrigin()) : transform().position();
}

// A second call before the step replaces the first target. Position and rotation have separate
// flags, so either can be moved alone.
void Rigidbody::MovePosition(Vec3 p) {
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat q) {
  moveRotation_ = q;
  hasMoveRotation_ = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  if (b == nullptr || b->kinematic) return;
  btRigidBody& body = *b->body;
  body.activate(true);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));  // integrated over the next step
      break;
    case ForceMode::Acceleration:
      // Bullet multiplies forces by the inverse mass, so dividing by it here cancels the mass: at
      // 2 kg the inverse is 0.5, and an acceleration of 3 goes in as a force of 6.
      body.applyCentralForce(ToBt(force) / body.getInvMass());
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(force));
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  if (b == nullptr || b->kinematic) return;
  Vec3 target = worldCenterOfMass();
  float falloff = 1;
  if (radius > 0) {
    float distance = glm::length(target - centre);
    if (distance >= radius) return;
    // Distance is measured from the real centre, not the lowered one: at 2 m with a radius of 5
    // the falloff is 0.6.
    falloff = 1 - distance / radius;
  }
  // Lowering the centre tilts the push upwards. A target 3 m to the side with a modifier of 4
  // gives a length of 5, so the direction is 0.6 sideways and 0.8 up.
  Vec3 away = target - (centre - vec3::up * upwardsModifier);
  float length = glm::length(away);
  // A body right at the blast point is thrown straight up.
  Vec3 direction = length > 1e-6f ? away / length : vec3::up;
  AddForce(direction * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  BodyProxy* b = Ready(SceneOf(*this), proxy_);
  // Kinematic bodies and those out of the simulation count as awake.
  return b != nullptr && !b->kinematic && !b->body->isActive();
}

void Rigidbody::WakeUp() {
  if (BodyProxy* b = Ready(SceneOf(*this), proxy_); b != nullptr && !b->kinematic) b->body->activate(true);
}

}  // namespace qd

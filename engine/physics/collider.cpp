/*
 * Ties colliders to the physics scene and hands it their dimensions as plain values. Enabling
 * registers a collider, and the scene then calls shape() to build the Bullet shape and later to
 * detect changed settings.
 */
#include "engine/physics/collider.h"

#include "engine/physics/internal/scene.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qd {

void Collider::DescribeFields(FieldList<Collider>& f) {
  f.Add("isTrigger", &Collider::isTrigger).Add("center", &Collider::center).Limit(-1000, 1000);
}

void Collider::OnEnable() { PhysicsSystem::Of(world()).scene().AddCollider(*this); }

void Collider::OnDisable() {
  // Registration sets proxy_ and removal clears it, so an unregistered collider skips the scene.
  if (proxy_ != nullptr) PhysicsSystem::Of(world()).scene().RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (proxy_ == nullptr) return nullptr;
  // Owners are settled lazily: without this, a collider just enabled under a body would still read
  // as static.
  PhysicsSystem::Of(world()).scene().EnsureTopology();
  return proxy_->body != nullptr ? proxy_->body->rigidbody : nullptr;
}

void BoxCollider::DescribeFields(FieldList<BoxCollider>& f) {
  f.AddBase<Collider>().Add("size", &BoxCollider::size).Limit(0, 1000);
}

ColliderShape BoxCollider::shape() const {
  // Fields a box doesn't use keep their defaults, so they never make the scene's comparison
  // differ.
  ColliderShape s;
  s.kind = ColliderKind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void SphereCollider::DescribeFields(FieldList<SphereCollider>& f) {
  f.AddBase<Collider>().Add("radius", &SphereCollider::radius).Limit(0, 1000);
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void CapsuleCollider::DescribeFields(FieldList<CapsuleCollider>& f) {
  f.AddBase<Collider>()
      .Add("radius", &CapsuleCollider::radius)
      .Limit(0, 1000)
      .Add("height", &CapsuleCollider::height)
      .Limit(0, 1000)
      .Add("direction", &CapsuleCollider::direction)
      .Limit(0, 2);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderKind::Capsule;
  s.center = center;
  s.radius = radius;
  // Counts both caps: unscaled, radius 0.5 and height 2 put the cap centres 1 apart.
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace qd

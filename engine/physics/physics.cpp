/*
 * Forwards static physics calls to the PhysicsSystem of the current world. Each call looks the
 * world up afresh through Current(), so nothing is cached here between calls. Without a world,
 * queries find nothing, setters do nothing and getters return defaults. The pointer and allocating
 * overlap variants both end in a span that the scene fills.
 */
#include "engine/physics/physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qd {
namespace {

// Queries with no world answer "nothing there".
PhysicsSystem* Current() {
  World* world = World::TryCurrent();
  return world != nullptr ? &PhysicsSystem::Of(*world) : nullptr;
}

}  // namespace

// Without a world `hit` is left unwritten, so read it only after a true result.
bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  PhysicsSystem* physics = Current();
  return physics != nullptr && physics->Raycast(origin, direction, hit, maxDistance, mask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  RaycastHit ignored;
  return Raycast(origin, direction, ignored, maxDistance, mask);
}

int Physics::OverlapSphereNonAlloc(Vec3 centre, float radius, Collider** results, int capacity, LayerMask mask) {
  // Checked before the cast, since a capacity of -1 would become an enormous size_t.
  if (results == nullptr || capacity <= 0) return 0;
  return OverlapSphereNonAlloc(centre, radius, std::span<Collider*>(results, static_cast<size_t>(capacity)), mask);
}

int Physics::OverlapSphereNonAlloc(Vec3 centre, float radius, std::span<Collider*> results, LayerMask mask) {
  PhysicsSystem* physics = Current();
  return physics != nullptr ? physics->OverlapSphereNonAlloc(centre, radius, results, mask) : 0;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, LayerMask mask) {
  PhysicsSystem* physics = Current();
  if (physics == nullptr) return {};
  auto counts = physics->counts();
  // Sized for every collider in the scene, so the result is not cut short by a full buffer. It is
  // then shrunk to the number found: 200 colliders with 3 overlapping give a vector of 3.
  std::vector<Collider*> found(static_cast<size_t>(counts.colliders));
  int n = physics->OverlapSphereNonAlloc(centre, radius, found, mask);
  found.resize(static_cast<size_t>(n));
  return found;
}

Vec3 Physics::gravity() {
  PhysicsSystem* physics = Current();
  return physics != nullptr ? physics->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(Vec3 metresPerSec2) {
  if (PhysicsSystem* physics = Current()) physics->SetGravity(metresPerSec2);
}

bool Physics::autoSyncTransforms() {
  PhysicsSystem* physics = Current();
  // With no world this reports true, the default setting.
  return physics == nullptr || physics->autoSyncTransforms();
}

void Physics::SetAutoSyncTransforms(bool on) {
  if (PhysicsSystem* physics = Current()) physics->SetAutoSyncTransforms(on);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* physics = Current()) physics->SyncTransforms();
}

void RegisterPhysicsComponents() {
  // Only concrete components are registered; the Joint base adds its fields through AddBase in
  // each joint type.
  RegisterComponent<Rigidbody>();
  RegisterComponent<BoxCollider>();
  RegisterComponent<SphereCollider>();
  RegisterComponent<CapsuleCollider>();
  RegisterComponent<CharacterJoint>();
  RegisterComponent<HingeJoint>();
}

}  // namespace qd

/*
 * Gives a world its physics by owning one Scene and passing calls on to it. Of() finds or creates
 * the system, so physics starts with the first component or query that asks for it. FixedStep
 * drives the simulation, while queries and settings go straight to the scene.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/internal/scene.h"

namespace qd {

PhysicsSystem::PhysicsSystem() : scene_(std::make_unique<physics_detail::Scene>()) {}
// Defined here because deleting the Scene needs its full type from scene.h.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* existing = world.GetSystem<PhysicsSystem>()) return *existing;
  return world.AddSystem(std::make_unique<PhysicsSystem>());
}

void PhysicsSystem::FixedStep(float fixedDeltaSec) {
  // A zero, negative or NaN step is skipped whole, so requested moves and trigger events wait too.
  if (fixedDeltaSec > 0) scene_->Step(fixedDeltaSec);
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  return scene_->Raycast(origin, direction, hit, maxDistance, mask);
}

int PhysicsSystem::OverlapSphereNonAlloc(Vec3 centre, float radius, std::span<Collider*> results, LayerMask mask) {
  return scene_->OverlapSphere(centre, radius, results, mask);
}

Vec3 PhysicsSystem::gravity() const { return scene_->gravity(); }
void PhysicsSystem::SetGravity(Vec3 metresPerSec2) { scene_->SetGravity(metresPerSec2); }
bool PhysicsSystem::autoSyncTransforms() const { return scene_->autoSync; }
void PhysicsSystem::SetAutoSyncTransforms(bool on) { scene_->autoSync = on; }
void PhysicsSystem::SyncTransforms() { scene_->SyncTransforms(); }

PhysicsSystem::Counts PhysicsSystem::counts() {
  // Pending changes are applied first, so the counts include components enabled just before the
  // call.
  scene_->EnsureTopology();
  return {scene_->bodyCount(), scene_->colliderCount(), scene_->connectedJointCount(), scene_->triggerPairCount()};
}

long PhysicsSystem::BulletAllocationCount() { return physics_detail::BulletAllocationCount(); }

void PhysicsSystem::RefillMemoryStock() { physics_detail::RefillBulletStock(); }

}  // namespace qd

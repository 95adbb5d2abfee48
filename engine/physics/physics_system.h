#pragma once
// The world's physics: one simulation per World. Components add it on demand through
// PhysicsSystem::Of, so a scene made in code needs no wiring.
//
// Each physics step (WorldSystem::FixedStep, after the components' FixedUpdate):
//   1. kinematic bodies, static colliders and moved objects are synced from their transforms
//      (pending MovePosition targets applied),
//   2. the simulation advances by the fixed step (one substep),
//   3. dynamic bodies write their transforms,
//   4. trigger callbacks: OnTriggerEnter once when two colliders start overlapping, Stay at
//      every step while they do, Exit when they stop. Each pair is reported to every enabled
//      component of the trigger's object and of the other collider's object, with the other
//      collider as the argument. A collider that is disabled or destroyed leaves its pairs
//      without an Exit. Callbacks may activate, deactivate and destroy objects.
//
// A step in steady play does not allocate.
#include <memory>

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"

namespace qd {

namespace physics_detail {
class Scene;
}

class PhysicsSystem final : public WorldSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The world's physics, added if it has none yet.
  static PhysicsSystem& Of(World& world);

  void FixedStep(float fixedDeltaSec) override;

  // The queries of Physics, on this world.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               LayerMask mask = LayerMask::All());
  int OverlapSphereNonAlloc(Vec3 centre, float radius, std::span<Collider*> results,
                            LayerMask mask = LayerMask::All());

  [[nodiscard]] Vec3 gravity() const;
  void SetGravity(Vec3 metresPerSec2);
  [[nodiscard]] bool autoSyncTransforms() const;
  void SetAutoSyncTransforms(bool on);
  void SyncTransforms();

  struct Counts {
    int bodies = 0;
    int colliders = 0;
    int joints = 0;        // connected ones
    int triggerPairs = 0;  // overlapping now
  };
  [[nodiscard]] Counts counts();

  // Heap blocks Bullet has asked for in this process (for allocation checks).
  [[nodiscard]] static long BulletAllocationCount();
  // The simulation's memory is recycled from a stock of free blocks made up front. A course
  // that holds more bodies at once than any before it draws the stock down; call this where
  // a pause in play is expected (a new course being laid) to top it up again, so that play
  // itself never reaches the heap.
  static void RefillMemoryStock();

  [[nodiscard]] physics_detail::Scene& scene() { return *scene_; }

 private:
  std::unique_ptr<physics_detail::Scene> scene_;
};

}  // namespace qd

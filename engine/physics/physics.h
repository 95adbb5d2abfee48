#pragma once
// Physics queries on the current world, and the registration of the physics components.
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, forward, hit, 50, layerMask)) Mark(hit.transform);
//   int n = Physics::OverlapSphereNonAlloc(centre, radius, overlapColl, layerCheck);
//
// Queries ignore trigger volumes and see bodies and colliders where their transforms are
// now (moved this frame included), unless automatic syncing is switched off. Pointers in
// results stay valid until the end of the frame (destruction is deferred).
#include <limits>
#include <span>
#include <vector>

#include "engine/math/math.h"

namespace qd {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;  // from the ray's origin
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with, or null
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class Physics {
 public:
  // The nearest hit within maxDistance on the layers of `mask`. A ray that starts inside a
  // collider does not hit that collider.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      LayerMask mask = LayerMask::All());
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                      LayerMask mask = LayerMask::All());

  // Colliders on the layers of `mask` that overlap the sphere (touching counts), written
  // into the caller's buffer; returns how many, never more than its size.
  static int OverlapSphereNonAlloc(Vec3 centre, float radius, Collider** results, int capacity,
                                   LayerMask mask = LayerMask::All());
  static int OverlapSphereNonAlloc(Vec3 centre, float radius, std::span<Collider*> results,
                                   LayerMask mask = LayerMask::All());
  // Allocates its result; for tools and one-off blasts.
  [[nodiscard]] static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                                            LayerMask mask = LayerMask::All());

  // Metres per second squared; (0, -9.81, 0) by default.
  [[nodiscard]] static Vec3 gravity();
  static void SetGravity(Vec3 metresPerSec2);

  // With automatic syncing (the default) every query first brings the simulation up to the
  // transforms; without it queries see the state of the last step or SyncTransforms call.
  [[nodiscard]] static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool on);
  static void SyncTransforms();
};

// Makes Rigidbody, the colliders and the joints known by name to the content loader.
void RegisterPhysicsComponents();

}  // namespace qd

// Ray casts and sphere overlaps: Bullet's broadphase finds the candidates, our own exact
// shape tests decide. Trigger volumes are never candidates. Nothing here allocates.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/internal/scene.h"
#include "engine/physics/rigidbody.h"

namespace qd::physics_detail {
namespace {

// The broadphase walk of a ray stops here however long the ray (metres).
constexpr float kLongestRay = 1e6f;

// Calls visit(collider, centre pose) for every solid collider of a broadphase object.
template <class Visit>
void ForEachSolid(const btBroadphaseProxy* proxy, Visit&& visit) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object->getUserIndex() == kTagCollider) {
    const auto* c = static_cast<const ColliderProxy*>(object->getUserPointer());
    // A collider that moves with a body is skipped here, since it is reached through its body
    // below. One without a body uses the pose SyncStatic keeps in c->world.
    if (!c->isTrigger && c->body == nullptr) visit(*c, c->world);
    return;
  }
  if (object->getUserIndex() != kTagBody) return;
  const auto* b = static_cast<const BodyProxy*>(object->getUserPointer());
  // The offsets in b->solids are measured from the centre of mass, so Bullet's own body pose
  // composes with them directly.
  Pose com = Scene::CenterOfMassFrame(*b);
  for (const ColliderProxy* c : b->solids) visit(*c, com * c->offset);
}

struct RayCandidates final : btBroadphaseRayCallback {
  Vec3 origin{0};
  Vec3 direction{0};
  float maxDistance = 0;
  LayerMask mask;
  float best = 0;
  const ColliderProxy* hit = nullptr;
  Vec3 normal{0};

  bool process(const btBroadphaseProxy* proxy) override {
    ForEachSolid(proxy, [this](const ColliderProxy& c, const Pose& pose) {
      if (!mask.Contains(c.collider->gameObject().layer)) return;
      float distance = 0;
      Vec3 n(0);
      // best starts at maxDistance and shrinks with each hit, so later shapes are tested only up
      // to the nearest one so far. The null check lets in a first hit at exactly maxDistance,
      // which distance < best would refuse; on a later tie the earlier hit stays.
      if (RayShape(c.geometry, pose, origin, direction, std::min(maxDistance, best), distance, n) &&
          (hit == nullptr || distance < best)) {
        best = distance;
        hit = &c;
        normal = n;
      }
    });
    return true;
  }
};

struct SphereCandidates final : btBroadphaseAabbCallback {
  Vec3 centre{0};
  float radius = 0;
  LayerMask mask;
  std::span<Collider*> results;
  int count = 0;

  bool process(const btBroadphaseProxy* proxy) override {
    if (count >= static_cast<int>(results.size())) return false;
    ForEachSolid(proxy, [this](const ColliderProxy& c, const Pose& pose) {
      // One body can bring several solids, so room is checked again for each; the check above runs
      // once per broadphase object.
      if (count >= static_cast<int>(results.size()) || !mask.Contains(c.collider->gameObject().layer)) return;
      if (SphereOverlapsShape(c.geometry, pose, centre, radius)) results[static_cast<size_t>(count++)] = c.collider;
    });
    return true;
  }
};

}  // namespace

bool Scene::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  EnsureTopology();
  if (autoSync) SyncPoses(false);
  float length = glm::length(direction);
  // The negated comparisons also turn away NaN. On any false return `hit` keeps what the caller
  // had in it.
  if (!(length > 1e-8f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
  RayCandidates ray;
  ray.origin = origin;
  ray.direction = direction / length;
  ray.maxDistance = maxDistance;
  ray.best = maxDistance;
  ray.mask = mask;
  // As btCollisionWorld::rayTest prepares it.
  for (int i = 0; i < 3; ++i) {
    float d = ray.direction[i];
    // A zero component gets a huge inverse instead of a division by zero: direction (0, -2, 0) is
    // normalized to (0, -1, 0), with signs 0, 1, 0.
    ray.m_rayDirectionInverse[i] = d == 0 ? BT_LARGE_FLOAT : 1.0f / d;
    ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0 ? 1 : 0;
  }
  // A little past the end, so a surface right at maxDistance is still a candidate.
  float reach = std::min(maxDistance * 1.001f + 0.01f, kLongestRay);
  // For maxDistance 50 the walk reaches 50.06, and for infinity 1e6. This widens only the
  // candidates: ray.best still holds the caller's limit.
  ray.m_lambda_max = reach;
  broadphase_->rayTest(ToBt(origin), ToBt(origin + ray.direction * reach), ray);
  if (ray.hit == nullptr) return false;
  const ColliderProxy& c = *ray.hit;
  hit.distance = ray.best;
  hit.point = origin + ray.direction * ray.best;
  hit.normal = ray.normal;
  hit.collider = c.collider;
  hit.transform = c.transform;
  hit.rigidbody = c.body != nullptr ? c.body->rigidbody : nullptr;
  return true;
}

int Scene::OverlapSphere(Vec3 centre, float radius, std::span<Collider*> results, LayerMask mask) {
  EnsureTopology();
  if (autoSync) SyncPoses(false);
  // A zero radius is a valid point query; negative and NaN radii find nothing.
  if (results.empty() || !(radius >= 0)) return 0;
  SphereCandidates sphere;
  sphere.centre = centre;
  sphere.radius = radius;
  sphere.mask = mask;
  sphere.results = results;
  btVector3 reach(radius, radius, radius);
  // The box around the sphere also catches shapes near its corners; SphereOverlapsShape sorts
  // those out.
  broadphase_->aabbTest(ToBt(centre) - reach, ToBt(centre) + reach, sphere);
  return sphere.count;
}

}  // namespace qd::physics_detail

#pragma once
// Internal: poses and the exact shape tests behind ray casts and sphere overlaps.
// Pure math; no Bullet here.
#include "engine/math/math.h"
#include "engine/physics/collider.h"

namespace qd::physics_detail {

// A placement without scale.
struct Pose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};

  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const { return position + rotation * local; }
  [[nodiscard]] Pose operator*(const Pose& local) const {
    return {position + rotation * local.position, glm::normalize(rotation * local.rotation)};
  }
  [[nodiscard]] Pose Inverse() const {
    Quat inverse = glm::conjugate(rotation);
    return {inverse * -position, inverse};
  }
  friend bool operator==(const Pose&, const Pose&) = default;
};

[[nodiscard]] bool NearlySame(const Pose& a, const Pose& b, float eps = 1e-5f);

// A collider's shape with its object's scale applied, about its own centre.
struct ShapeGeometry {
  ColliderKind kind = ColliderKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float halfSegment = 0;               // capsule: half the distance between the cap centres
  int axis = 1;                        // capsule
  [[nodiscard]] float Volume() const;
};

// Sizes never fall below this (metres), so that a zero scale still gives a valid shape.
inline constexpr float kMinExtent = 1e-4f;

[[nodiscard]] ShapeGeometry ScaleShape(const ColliderShape& shape, Vec3 lossyScale);
// The shape's centre in its object's frame (scaled, unrotated).
[[nodiscard]] inline Vec3 ScaledCenter(const ColliderShape& shape, Vec3 lossyScale) {
  return shape.center * lossyScale;
}

// A ray from `origin` along the unit `direction`: the distance to where it enters the shape
// placed at `pose`, within maxDistance. A ray starting inside the shape misses it.
[[nodiscard]] bool RayShape(const ShapeGeometry& shape, const Pose& pose, Vec3 origin, Vec3 direction,
                            float maxDistance, float& distance, Vec3& normal);

// The sphere overlaps or touches the shape placed at `pose`.
[[nodiscard]] bool SphereOverlapsShape(const ShapeGeometry& shape, const Pose& pose, Vec3 centre, float radius);

}  // namespace qd::physics_detail

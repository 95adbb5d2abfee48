/*
 * Applies scale to collider shapes, measures their volume, and tests rays and spheres against
 * them. ScaleShape makes the ShapeGeometry that the other functions read. The box and capsule
 * tests first move the ray or sphere into the shape's own frame, where it is centred and
 * unrotated; RayShape then turns the normal back to world space. Ray directions must be unit
 * length, so that t is a distance, and pose rotations must be unit quaternions.
 */
#include "engine/physics/internal/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qd::physics_detail {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The two axes across the capsule's own axis.
void CrossAxes(int axis, int& u, int& v) {
  // Axis 1 gives u = 2 and v = 0.
  u = (axis + 1) % 3;
  v = (axis + 2) % 3;
}

// Solves t * t + 2 * b * t + c = 0, which has no leading factor because the direction is a unit
// vector. A sphere of radius 1 centred 5 ahead gives b = -5, c = 24, disc = 1 and t = 4. A sphere
// behind gives a negative t and misses.
bool RaySphere(Vec3 centre, float radius, Vec3 origin, Vec3 direction, float& t) {
  Vec3 oc = origin - centre;
  float b = glm::dot(oc, direction);
  float c = glm::dot(oc, oc) - radius * radius;
  if (c < 0) return false;  // starts inside
  float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

// Cuts the ray by the three pairs of faces and keeps the latest entry and the earliest exit. With
// half extents of 1, a ray from x = -3 along +x enters at 2 and leaves at 4, so t is 2 and the
// normal is -x.
bool RayBoxLocal(Vec3 half, Vec3 o, Vec3 d, float& t, Vec3& normal) {
  float enter = -kInf;
  float exit = kInf;
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them: it misses if it starts outside them, and
    // otherwise they set no limit. This also avoids dividing by zero.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-half[i] - o[i]) * inv;
    float t2 = (half[i] - o[i]) * inv;
    float near = std::min(t1, t2);
    float far = std::max(t1, t2);
    if (near > enter) {
      enter = near;
      enterAxis = i;
      enterSign = d[i] > 0 ? -1.0f : 1.0f;
    }
    exit = std::min(exit, far);
    if (enter > exit) return false;
  }
  if (enterAxis < 0 || enter < 0) return false;  // inside, or the box is behind
  t = enter;
  normal = Vec3(0);
  normal[enterAxis] = enterSign;
  return true;
}

bool RayCapsuleLocal(float radius, float halfSegment, int axis, Vec3 o, Vec3 d, float& t, Vec3& normal) {
  // Starting inside misses.
  Vec3 onAxis(0);
  // The nearest point of the capsule's core segment; closer to it than the radius means inside.
  onAxis[axis] = std::clamp(o[axis], -halfSegment, halfSegment);
  if (glm::dot(o - onAxis, o - onAxis) < radius * radius) return false;

  bool found = false;
  float best = kInf;
  // The side: an infinite cylinder, kept where the hit lies between the caps.
  Vec3 o2 = o;
  Vec3 d2 = d;
  o2[axis] = 0;
  d2[axis] = 0;
  float a = glm::dot(d2, d2);
  // A ray running along the axis has no sideways part and can only enter through a cap.
  if (a > 1e-12f) {
    float b = glm::dot(o2, d2);
    float c = glm::dot(o2, o2) - radius * radius;
    float disc = b * b - a * c;
    if (disc >= 0) {
      float tc = (-b - std::sqrt(disc)) / a;
      float along = o[axis] + tc * d[axis];
      if (tc >= 0 && along >= -halfSegment && along <= halfSegment) {
        best = tc;
        found = true;
        normal = (o2 + d2 * tc) / radius;
      }
    }
  }
  // The caps.
  for (float sign : {-1.0f, 1.0f}) {
    Vec3 cap(0);
    cap[axis] = sign * halfSegment;
    float tc = 0;
    // Whole spheres are tested, not just their outer halves. A ray reaching an inner half has
    // already entered the capsule elsewhere at a smaller t, so taking the nearest hit is enough.
    if (RaySphere(cap, radius, o, d, tc) && tc < best) {
      best = tc;
      found = true;
      normal = (o + d * tc - cap) / radius;
    }
  }
  t = best;
  return found;
}

}  // namespace

// Positions are compared per axis. For rotations eps applies to the cosine of half the angle
// between them, so the default 1e-5 accepts about half a degree.
bool NearlySame(const Pose& a, const Pose& b, float eps) {
  Vec3 dp = a.position - b.position;
  if (std::fabs(dp.x) > eps || std::fabs(dp.y) > eps || std::fabs(dp.z) > eps) return false;
  // q and -q are the same rotation.
  return std::fabs(std::fabs(glm::dot(a.rotation, b.rotation)) - 1.0f) <= eps;
}

float ShapeGeometry::Volume() const {
  switch (kind) {
    case ColliderKind::Box:
      return 8 * halfExtents.x * halfExtents.y * halfExtents.z;
    case ColliderKind::Sphere:
      return 4.0f / 3.0f * kPi * radius * radius * radius;
    case ColliderKind::Capsule:
      // A cylinder between the cap centres, plus two half spheres that make one whole sphere.
      return kPi * radius * radius * (2 * halfSegment) + 4.0f / 3.0f * kPi * radius * radius * radius;
  }
  return 0;
}

ShapeGeometry ScaleShape(const ColliderShape& shape, Vec3 lossyScale) {
  // Mirrored objects have negative scales, but sizes must stay positive.
  Vec3 s = glm::abs(lossyScale);
  ShapeGeometry g;
  g.kind = shape.kind;
  switch (shape.kind) {
    case ColliderKind::Box:
      g.halfExtents = glm::max(glm::abs(shape.size) * s * 0.5f, Vec3(kMinExtent));
      break;
    case ColliderKind::Sphere:
      g.radius = std::max(std::fabs(shape.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
      break;
    case ColliderKind::Capsule: {
      // The axis indexes vectors below, so a direction outside 0 to 2 must not get through.
      g.axis = std::clamp(shape.direction, 0, 2);
      int u = 0;
      int v = 0;
      CrossAxes(g.axis, u, v);
      g.radius = std::max(std::fabs(shape.radius) * MaxAbs(s[u], s[v]), kMinExtent);
      float height = std::fabs(shape.height) * s[g.axis];
      // The height includes both caps: height 2 and radius 0.5 leave a half segment of 0.5. When
      // the caps alone are taller than the height, it becomes 0 and the capsule is a sphere.
      g.halfSegment = std::max(height * 0.5f - g.radius, 0.0f);
      break;
    }
  }
  return g;
}

bool RayShape(const ShapeGeometry& shape, const Pose& pose, Vec3 origin, Vec3 direction, float maxDistance,
              float& distance, Vec3& normal) {
  float t = 0;
  Vec3 n(0);
  bool hit = false;
  if (shape.kind == ColliderKind::Sphere) {
    hit = RaySphere(pose.position, shape.radius, origin, direction, t);
    if (hit) n = (origin + direction * t - pose.position) / shape.radius;
  } else {
    Quat toLocal = glm::conjugate(pose.rotation);
    Vec3 o = toLocal * (origin - pose.position);
    Vec3 d = toLocal * direction;
    hit = shape.kind == ColliderKind::Box ? RayBoxLocal(shape.halfExtents, o, d, t, n)
                                          : RayCapsuleLocal(shape.radius, shape.halfSegment, shape.axis, o, d, t, n);
    n = pose.rotation * n;
  }
  // Must come before the normalize, since a miss leaves n at zero. The outputs are written only on
  // a hit.
  if (!hit || t > maxDistance) return false;
  distance = t;
  normal = glm::normalize(n);
  return true;
}

// Measures from the sphere's centre to the nearest point of the shape, so a centre inside a box
// gives distance 0 and overlaps.
bool SphereOverlapsShape(const ShapeGeometry& shape, const Pose& pose, Vec3 centre, float radius) {
  if (shape.kind == ColliderKind::Sphere) {
    Vec3 d = centre - pose.position;
    float reach = radius + shape.radius;
    return glm::dot(d, d) <= reach * reach;
  }
  Vec3 local = glm::conjugate(pose.rotation) * (centre - pose.position);
  Vec3 closest(0);
  float reach = radius;
  if (shape.kind == ColliderKind::Box) {
    closest = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
  } else {
    closest[shape.axis] = std::clamp(local[shape.axis], -shape.halfSegment, shape.halfSegment);
    // The capsule is treated as its core segment, with its radius added to the reach instead.
    reach += shape.radius;
  }
  Vec3 d = local - closest;
  return glm::dot(d, d) <= reach * reach;
}

}  // namespace qd::physics_detail

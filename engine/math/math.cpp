/*
 * Converts between Euler angles in degrees, quaternions and direction vectors, and blends
 * rotations and colours. Everything here is a pure function without shared state. EulerToQuat and
 * QuatToEuler rely on the same rotation order, so a change to one needs the matching change in the
 * other. The clamped blends limit t and pass it to their unclamped forms.
 */
#include "engine/math/math.h"

#include <cmath>

namespace qd {

Quat AngleAxis(float angleDeg, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return kIdentityRotation;
  return glm::angleAxis(angleDeg * kDeg2Rad, axis / len);
}

Quat EulerToQuat(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, vec3::right);
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, vec3::up);
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, vec3::forward);
  return glm::normalize(qy * qx * qz);
}

float WrapDegrees(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must become 0 to stay in
  // range.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

float SignedDegrees(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

float DeltaAngle(float a, float b) {
  float d = WrapDegrees(b - a);
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, giving -20.
  return d > 180.0f ? d - 360.0f : d;
}

Vec3 QuatToEuler(Quat q) {
  // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];
  float sx = -m12;
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: roll folds into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-12f) return kIdentityRotation;
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up is parallel to forward: pick any perpendicular right axis.
    r = glm::cross(std::fabs(f.y) < 0.9f ? vec3::up : vec3::right, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = d > 1 ? 1 : d;
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  // Negating b keeps its rotation but takes the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Color LerpUnclamped(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Color HSVToRGB(float h, float s, float v) {
  h = h - std::floor(h);
  float c = v * s;
  float hp = h * 6.0f;
  float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  // Hue 0.25 at full s and v gives hp 1.5 and x 0.5, so case 1 yields (0.5, 1, 0). The % 6 covers
  // a tiny negative hue that wraps to exactly 1.
  switch (static_cast<int>(hp) % 6) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  float m = v - c;
  return {r + m, g + m, b + m, 1.0f};
}

bool NearlyEqual(Color a, Color b, float eps) {
  return NearlyEqual(a.r, b.r, eps) && NearlyEqual(a.g, b.g, eps) && NearlyEqual(a.b, b.b, eps) &&
         NearlyEqual(a.a, b.a, eps);
}

}  // namespace qd

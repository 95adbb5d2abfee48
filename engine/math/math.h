#pragma once
// Vectors, rotations and colours with the engine's conventions:
// left-handed space (+X right, +Y up, +Z forward), Euler angles in degrees applied
// z, then x, then y about fixed axes (q = Qy * Qx * Qz), read back in [0, 360).
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

#include "engine/math/math_fwd.h"

namespace qd {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace vec3

inline const Quat kIdentityRotation{1, 0, 0, 0};  // w, x, y, z

// Rotation from Euler angles in degrees (z first, then x, then y).
[[nodiscard]] Quat EulerToQuat(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
[[nodiscard]] Vec3 QuatToEuler(Quat q);
// Rotation of `angleDeg` degrees about `axis` (normalised inside).
[[nodiscard]] Quat AngleAxis(float angleDeg, Vec3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = vec3::up);
// Angle in degrees between two rotations.
[[nodiscard]] float AngleBetween(Quat a, Quat b);
// Spherical interpolation by the shortest path, t clamped to [0, 1].
[[nodiscard]] Quat Slerp(Quat a, Quat b, float t);
[[nodiscard]] Quat SlerpUnclamped(Quat a, Quat b, float t);

[[nodiscard]] inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
[[nodiscard]] inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Wraps an angle in degrees to [0, 360).
[[nodiscard]] float WrapDegrees(float deg);
// Shortest signed difference b - a in degrees, in (-180, 180].
[[nodiscard]] float DeltaAngle(float a, float b);
// An angle in degrees as the same turn in (-180, 180] (350 → -10).
[[nodiscard]] float SignedDegrees(float deg);
[[nodiscard]] inline bool NearlyEqual(float a, float b, float eps = 1e-5f) {
  return (a > b ? a - b : b - a) <= eps;
}

// A colour of four floats 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
  friend constexpr Color operator*(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  [[nodiscard]] Vec4 ToVec4() const { return {r, g, b, a}; }
};

[[nodiscard]] Color Lerp(Color a, Color b, float t);
[[nodiscard]] Color LerpUnclamped(Color a, Color b, float t);
// Hue, saturation and value 0..1 to an opaque colour.
[[nodiscard]] Color HSVToRGB(float h, float s, float v);
[[nodiscard]] bool NearlyEqual(Color a, Color b, float eps = 1e-4f);

// A 32-bit set of layers 0..31.
struct LayerMask {
  uint32_t bits = 0;
  [[nodiscard]] constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
  }
  static constexpr LayerMask All() { return {0xffffffffu}; }
  static constexpr LayerMask Of(int layer) { return {1u << layer}; }
  friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace qd

#pragma once
// Flat shadows: each caster flattened along the light onto the top of the ground it
// stands over, and the screen darkened where that flattened shape covers a surface that
// receives shadows. Cheaper than a shadow map where every pixel is shaded by the CPU (a
// software rasteriser): no map to draw, no lookup per pixel, only the shadows' own pixels
// touched. What it cannot show: shadows on walls, and on anything but the top of the
// ground under a caster.
#include <limits>
#include <vector>

#include "engine/math/math.h"

namespace qd {

struct Bounds;

// A box in world space, axis-aligned.
struct WorldBox {
  Vec3 min{0, 0, 0}, max{0, 0, 0};
};
[[nodiscard]] WorldBox WorldBoxOf(const Bounds& local, const Mat4& model);

// Whether a placement keeps a mesh's top facing straight up (turned about the vertical
// axis, scaled or moved only): then a flat top stays a floor to cast on.
[[nodiscard]] bool KeepsTopUp(const Mat4& model);

inline constexpr float kNoGround = std::numeric_limits<float>::quiet_NaN();

// The height of the ground a caster's shadow falls on: the highest top, among the
// receivers with a flat top under the caster's centre, that the caster stands on or above
// (a little sunk into it counts) and that lies below the caster's own top. kNoGround when
// there is none (a caster lying flat on the ground has nothing to cast).
[[nodiscard]] float FlatShadowGround(const WorldBox& caster, const std::vector<WorldBox>& receivers);

// World to world: flattens a point along `lightDirection` (the way the light travels)
// onto the plane y = groundY. A light nearer the horizon than kFlatShadowLowestLight (the
// downward part of its direction) is taken as that low, so shadows stretch to ten times
// a caster's height at most.
inline constexpr float kFlatShadowLowestLight = 0.1f;
[[nodiscard]] Mat4 FlatShadowMatrix(Vec3 lightDirection, float groundY);

// The factor a lit, upward-facing surface is multiplied by where it lies in shadow:
// ambient alone over ambient plus the light.
[[nodiscard]] Vec3 FlatShadowShade(Color ambient, Color light, Vec3 lightDirection);

}  // namespace qd

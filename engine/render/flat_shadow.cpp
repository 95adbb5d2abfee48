#include "engine/render/flat_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"

namespace qd {

namespace {
// How far a caster may sink into the ground it stands on, and how far above that ground
// its top must reach to cast at all.
constexpr float kStandingTolerance = 0.1f;
constexpr float kFlatOnTheGround = 0.01f;
}  // namespace

WorldBox WorldBoxOf(const Bounds& local, const Mat4& model) {
  const Vec3 centre = Vec3(model * Vec4(local.center, 1.0f));
  Vec3 half{0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    half += glm::abs(Vec3(model[axis])) * local.extents[axis];
  }
  return WorldBox{centre - half, centre + half};
}

bool KeepsTopUp(const Mat4& model) {
  const Vec3 x = Vec3(model[0]), y = Vec3(model[1]), z = Vec3(model[2]);
  constexpr float kLevel = 1e-3f;
  return y.y > 0 && std::abs(y.x) + std::abs(y.z) <= kLevel * y.y && std::abs(x.y) <= kLevel * glm::length(x) &&
         std::abs(z.y) <= kLevel * glm::length(z);
}

float FlatShadowGround(const WorldBox& caster, const std::vector<WorldBox>& receivers) {
  const float x = 0.5f * (caster.min.x + caster.max.x), z = 0.5f * (caster.min.z + caster.max.z);
  float ground = -std::numeric_limits<float>::infinity();
  for (const WorldBox& r : receivers) {
    if (x < r.min.x || x > r.max.x || z < r.min.z || z > r.max.z) continue;
    if (r.max.y > caster.min.y + kStandingTolerance) continue;
    // Nothing to cast on a top as high as the caster's own (itself, when it receives too).
    if (r.max.y >= caster.max.y - kFlatOnTheGround) continue;
    ground = std::max(ground, r.max.y);
  }
  return std::isfinite(ground) ? ground : kNoGround;
}

Mat4 FlatShadowMatrix(Vec3 lightDirection, float groundY) {
  // p' = p - d (p.y - h) / d.y, column by column.
  const Vec3 d = lightDirection / std::min(lightDirection.y, -kFlatShadowLowestLight);
  Mat4 m{1.0f};
  m[1] = Vec4(-d.x, 0, -d.z, 0);
  m[3] = Vec4(d.x * groundY, groundY, d.z * groundY, 1);
  return m;
}

Vec3 FlatShadowShade(Color ambient, Color light, Vec3 lightDirection) {
  const float facing = std::max(-lightDirection.y, 0.0f);
  auto ratio = [facing](float a, float l) {
    const float lit = a + l * facing;
    return lit > 1e-5f ? std::clamp(a / lit, 0.0f, 1.0f) : 1.0f;
  };
  return {ratio(ambient.r, light.r), ratio(ambient.g, light.g), ratio(ambient.b, light.b)};
}

}  // namespace qd

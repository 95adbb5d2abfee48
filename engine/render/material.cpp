/*
 * Implements shared material settings and the small per-renderer blocks that override their
 * colours. Both are addressed by the integer ids PropertyToID hands out, so a name and its id
 * reach the same value. Materials also carry an identity of their own, which copying settings
 * never transfers.
 */
#include "engine/render/material.h"

#include <vector>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/render/mesh.h"

namespace qd {

namespace Shader {
int PropertyToID(std::string_view name) {
  // The seeded order must match kBaseColor, kTopColor and kBottomColor (0, 1, 2). Names are only
  // ever appended, so an id stays valid once given; the first new name gets 3.
  static std::vector<std::string> names{"_BaseColor", "_TopColor", "_BottomColor"};
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}
}  // namespace Shader

Material::Material() : id_(detail::NextRenderId()) {}

// Members are listed by hand because id_ must be fresh; a new setting has to be added here and in
// operator=.
Material::Material(const Material& other)
    : name(other.name),
      baseColor(other.baseColor),
      topColor(other.topColor),
      bottomColor(other.bottomColor),
      unlit(other.unlit),
      gradient(other.gradient),
      transparent(other.transparent),
      fog(other.fog),
      receiveShadows(other.receiveShadows),
      id_(detail::NextRenderId()) {}

Material& Material::operator=(const Material& other) {
  if (this == &other) return *this;
  const uint64_t keep = id_;
  name = other.name;
  baseColor = other.baseColor;
  topColor = other.topColor;
  bottomColor = other.bottomColor;
  unlit = other.unlit;
  gradient = other.gradient;
  transparent = other.transparent;
  fog = other.fog;
  receiveShadows = other.receiveShadows;
  id_ = keep;
  return *this;
}

void Material::DescribeFields(FieldList<Material>& f) {
  f.Add("name", &Material::name)
      .Add("baseColor", &Material::baseColor)
      .Add("topColor", &Material::topColor)
      .Add("bottomColor", &Material::bottomColor)
      .Add("unlit", &Material::unlit)
      .Add("gradient", &Material::gradient)
      .Add("transparent", &Material::transparent)
      .Add("fog", &Material::fog)
      .Add("receiveShadows", &Material::receiveShadows);
}

Color Material::GetColor(int propertyId) const {
  switch (propertyId) {
    case Shader::kBaseColor: return baseColor;
    case Shader::kTopColor: return topColor;
    case Shader::kBottomColor: return bottomColor;
    default: return Color::White();
  }
}

// ---- MaterialPropertyBlock ---------------------------------------------------------

int MaterialPropertyBlock::IndexOf(int propertyId) const {
  // Only the first count_ entries are live: Clear resets the count and leaves old entries in the
  // array.
  for (int i = 0; i < count_; ++i) {
    if (entries_[static_cast<size_t>(i)].id == propertyId) return i;
  }
  return -1;
}

void MaterialPropertyBlock::SetColor(int propertyId, Color value) {
  // Overwriting comes before the capacity check, so a full block still accepts new values for ids
  // it holds; only a ninth distinct id is refused.
  if (int i = IndexOf(propertyId); i >= 0) {
    entries_[static_cast<size_t>(i)].value = value;
    return;
  }
  if (!QD_CHECK(count_ < kCapacity, "a property block holds at most " + std::to_string(kCapacity) +
                                         " properties; property " + std::to_string(propertyId) + " was not set")) {
    return;
  }
  entries_[static_cast<size_t>(count_++)] = Entry{propertyId, value};
}

Color MaterialPropertyBlock::GetColor(int propertyId) const {
  int i = IndexOf(propertyId);
  // A stored transparent black looks the same as an absent property here; HasProperty tells them
  // apart.
  return i >= 0 ? entries_[static_cast<size_t>(i)].value : Color::Clear();
}

}  // namespace qd

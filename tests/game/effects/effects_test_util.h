#pragma once
// Small scene pieces shared by the colour and combine tests.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/SetColor.h"

namespace qd::test {

inline std::shared_ptr<const Material> MakeMaterial(std::string name, Color base) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->baseColor = base;
  return m;
}

// A unit box drawn with `materials` (slot i draws sub-mesh i).
inline MeshRenderer& AddBox(GameObject& o, std::vector<std::shared_ptr<const Material>> materials) {
  o.AddComponent<MeshFilter>().mesh = std::make_shared<const Mesh>(primitives::Box());
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.materials = std::move(materials);
  return r;
}

// The "_BaseColor" written into one slot's property block, if any.
inline std::optional<Color> SlotOverride(const Renderer& r, int slot) {
  MaterialPropertyBlock block;
  r.GetPropertyBlock(block, slot);
  if (!block.HasProperty(Shader::kBaseColor)) return std::nullopt;
  return block.GetColor(Shader::kBaseColor);
}

// Counts SetColor::OnColorChanged while it lives.
class ColorChangedCounter {
 public:
  ColorChangedCounter() { SetColor::OnColorChanged.Add<&ColorChangedCounter::Hit>(this); }
  ~ColorChangedCounter() { SetColor::OnColorChanged.Remove<&ColorChangedCounter::Hit>(this); }
  ColorChangedCounter(const ColorChangedCounter&) = delete;
  ColorChangedCounter& operator=(const ColorChangedCounter&) = delete;
  [[nodiscard]] int count() const { return count_; }

 private:
  void Hit() { ++count_; }
  int count_ = 0;
};

}  // namespace qd::test

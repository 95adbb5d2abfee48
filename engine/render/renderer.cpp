/*
 * Stores a renderer's colour overrides and works out the colour each material slot is drawn with.
 * The setters fill one renderer-wide block and a list of slot blocks; GetOverride searches these,
 * and ResolveColor falls back on the material. The two kinds of block are stored apart, so writing
 * one never alters the other.
 */
#include "engine/render/renderer.h"

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace qd {

void Renderer::DescribeFields(FieldList<Renderer>& f) {
  f.Add("materials", &Renderer::materials)
      .Add("castShadows", &Renderer::castShadows)
      .Add("receiveShadows", &Renderer::receiveShadows);
}

const Material* Renderer::sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { wholeBlock_ = block; }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
  if (!QD_CHECK(materialIndex >= 0, "SetPropertyBlock with material index " + std::to_string(materialIndex) +
                                         " on '" + gameObject().name + "'; nothing set")) {
    return;
  }
  // The list grows to reach the index, whatever the number of materials: writing slot 2 first
  // makes three blocks, and slots 0 and 1 stay empty, so lookups there still reach the
  // renderer-wide block.
  const auto slot = static_cast<size_t>(materialIndex);
  if (slot >= slotBlocks_.size()) slotBlocks_.resize(slot + 1);
  slotBlocks_[slot] = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = wholeBlock_; }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
  if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < slotBlocks_.size()) {
    out = slotBlocks_[static_cast<size_t>(materialIndex)];
  } else {
    // Cleared so that values the caller left in `out` do not pass for this slot's.
    out.Clear();
  }
}

bool Renderer::HasPropertyBlock() const {
  if (!wholeBlock_.isEmpty()) return true;
  for (const auto& b : slotBlocks_) {
    if (!b.isEmpty()) return true;
  }
  return false;
}

bool Renderer::GetOverride(int materialIndex, int propertyId, Color& out) const {
  if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < slotBlocks_.size()) {
    const MaterialPropertyBlock& b = slotBlocks_[static_cast<size_t>(materialIndex)];
    // Tested per property: a slot block that holds only other properties still lets the
    // renderer-wide value through.
    if (b.HasProperty(propertyId)) {
      out = b.GetColor(propertyId);
      return true;
    }
  }
  if (wholeBlock_.HasProperty(propertyId)) {
    out = wholeBlock_.GetColor(propertyId);
    return true;
  }
  return false;
}

Color Renderer::ResolveColor(int materialIndex, int propertyId) const {
  if (Color c; GetOverride(materialIndex, propertyId, c)) return c;
  if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < materials.size() &&
      materials[static_cast<size_t>(materialIndex)] != nullptr) {
    return materials[static_cast<size_t>(materialIndex)]->GetColor(propertyId);
  }
  return Color::White();
}

}  // namespace qd

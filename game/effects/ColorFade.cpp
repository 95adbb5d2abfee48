/*
 * Supplies the two steps of a fade: finding the colour a slot shows now, and mixing a colour
 * toward its target. The search stops at the first source that has an answer.
 */
#include "game/effects/ColorFade.h"

#include "engine/render/gradient_background.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace qd::effects_detail {

Color SlotColor(const Renderer& renderer, const MaterialPropertyBlock& block, int slot, int propertyId) {
  if (block.HasProperty(propertyId)) return block.GetColor(propertyId);
  if (Color c; renderer.GetOverride(slot, propertyId, c)) return c;
  // A background without a material draws its own two colours.
  const auto* background = dynamic_cast<const GradientBackground*>(&renderer);
  // A background that has a material, or a slot other than 0, goes on to ResolveColor instead.
  if (background != nullptr && slot == 0 && background->sharedMaterial() == nullptr) {
    if (propertyId == Shader::kTopColor) return background->topColor;
    if (propertyId == Shader::kBottomColor) return background->bottomColor;
  }
  return renderer.ResolveColor(slot, propertyId);
}

Color FadeToward(Color from, Color to, float fraction) {
  // The last frame of a fade usually overshoots: 0.52 s into a 0.5 s fade gives 1.04, which
  // returns `to` itself.
  return fraction >= 1.0f ? to : Lerp(from, to, fraction);
}

}  // namespace qd::effects_detail

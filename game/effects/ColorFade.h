#pragma once
// Internal to the colour changers of this folder: one frame of a fade on a material slot.
#include "engine/math/math.h"

namespace qd {

class MaterialPropertyBlock;
class Renderer;

namespace effects_detail {

// The colour `propertyId` of material slot `slot` shows right now: the value in `block`
// (the slot's block just read from the renderer) when it holds one, else what the renderer
// falls back to (its renderer-wide block, the slot's material, a gradient background's own
// colours). A fade that starts on a slot nobody has written yet starts from what is seen.
[[nodiscard]] Color SlotColor(const Renderer& renderer, const MaterialPropertyBlock& block, int slot,
                              int propertyId);

// From `from` toward `to` by `fraction`, clamped to 0..1; exactly `to` once the fraction
// reaches 1, so a fade ends on its target colour without rounding drift.
[[nodiscard]] Color FadeToward(Color from, Color to, float fraction);

}  // namespace effects_detail
}  // namespace qd

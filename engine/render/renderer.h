#pragma once
// What mesh renderers and the gradient background share: the material slots, shadow
// flags and the per-renderer property blocks.
//
// Property blocks override material colours for this renderer only, either for the whole
// renderer or for one material slot; the shared materials never change. A colour is
// resolved per slot: the slot's block, else the renderer-wide block, else the material.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace qd {

enum class ShadowCastingMode { Off, On };

class Renderer : public Component {
 public:
  // Shared materials, one per sub-mesh (slot i draws sub-mesh i).
  std::vector<std::shared_ptr<const Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  static void DescribeFields(FieldList<Renderer>& f);

  [[nodiscard]] ShadowCastingMode shadowCastingMode() const {
    return castShadows ? ShadowCastingMode::On : ShadowCastingMode::Off;
  }
  void SetShadowCastingMode(ShadowCastingMode mode) { castShadows = mode == ShadowCastingMode::On; }
  // The first material, or null.
  [[nodiscard]] const Material* sharedMaterial() const;

  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
  // Copies the renderer-wide block (or that of one slot) into `out`; empty if none was set.
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
  [[nodiscard]] bool HasPropertyBlock() const;

  // A block's value for the property on slot `materialIndex` (the slot's block first, then
  // the renderer-wide one); false when neither has it.
  [[nodiscard]] bool GetOverride(int materialIndex, int propertyId, Color& out) const;
  // The colour slot `materialIndex` is drawn with (see the top of this file); white for a
  // slot without a material.
  [[nodiscard]] Color ResolveColor(int materialIndex, int propertyId) const;

 protected:
  // Room for the first slot's block from the start, and for a block per material when
  // enabled (the course is laid then): tinting a part in play, shown or hidden, does not
  // grow the list.
  Renderer() { slotBlocks_.reserve(1); }
  void ReservePropertyBlocks() { slotBlocks_.reserve(std::max<size_t>(materials.size(), 1)); }

 private:
  MaterialPropertyBlock wholeBlock_;
  std::vector<MaterialPropertyBlock> slotBlocks_;  // grows to the highest slot written
};

}  // namespace qd

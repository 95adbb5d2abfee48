#pragma once
// A two-colour gradient filling the screen behind the scene, bottom to top.
//
// Its colours, like a renderer's, can be overridden per renderer: slot 0's block values of
// "_TopColor" and "_BottomColor" replace the top and bottom colours, and "_BaseColor"
// tints both. Without a block value a colour comes from the material in slot 0 (its top,
// bottom and base colours), or, with no material, from this component's own fields.
#include "engine/render/renderer.h"

namespace qd {

class GradientBackground final : public Renderer {
  QD_COMPONENT(GradientBackground)

 public:
  Color topColor = Color::White();
  Color bottomColor = Color::Black();

  static void DescribeFields(FieldList<GradientBackground>& f);

  // The colours drawn, after overrides and tint.
  [[nodiscard]] Color drawnTopColor() const;
  [[nodiscard]] Color drawnBottomColor() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  [[nodiscard]] Color Resolve(int propertyId, Color own) const;
  int renderSlot_ = -1;
};

}  // namespace qd

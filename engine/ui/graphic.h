#pragma once
// What draws on a canvas: text, images, sliders. Each fills quads in its own
// RectTransform's space (the pivot at the origin, canvas units); the interface system
// places them on the screen, applies the canvas groups' alpha and any Outline.
// A graphic adds a RectTransform to its object when it has none.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class RectTransform;
class Texture;

struct UiQuad {
  Vec2 min{0, 0}, max{0, 0};  // local space
  Vec2 uv0{0, 1}, uv1{1, 0};  // at min and at max (v from the texture's top row)
  Color color = Color::White();
  const Texture* texture = nullptr;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  static void DescribeFields(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
  }

  [[nodiscard]] RectTransform& rectTransform() const;
  void Awake() override;

  // Appends this graphic's quads. `pixelsPerUnit` is the canvas's scale factor (text
  // rasterises for it).
  virtual void Populate(std::vector<UiQuad>& out, float pixelsPerUnit) = 0;

 protected:
  Graphic() = default;
};

}  // namespace qd

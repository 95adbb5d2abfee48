#pragma once
// Where a widget sits on its canvas: a rectangle placed relative to its parent's.
//
// A component beside the object's Transform. The rectangle's size is the parent's size
// times (anchorMax − anchorMin) plus sizeDelta; its pivot sits at the anchor point (the
// point inside the anchors' box at the pivot's fraction) moved by anchoredPosition.
// Units are canvas units (pixels divided by the canvas's scale factor).
//
// The pivot is the object's Transform position: the Transform's local x and y are the
// pivot's place in the parent's rectangle (relative to the parent's pivot), so moving the
// Transform (for example to a camera's screen point) moves the widget, and the anchored
// position follows. When the parent's rectangle changes (the window is resized) the widget
// keeps its anchored position.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  [[nodiscard]] Vec2 min() const { return {x, y}; }
  [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
  [[nodiscard]] Vec2 size() const { return {width, height}; }
  [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  [[nodiscard]] bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
  QD_COMPONENT(RectTransform)

 public:
  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};      // fraction of this rectangle
  Vec2 sizeDelta{100, 100};

  static void DescribeFields(FieldList<RectTransform>& f);

  [[nodiscard]] Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);

  // The rectangle in its own space: the pivot at the origin.
  [[nodiscard]] Rect rect() const;
  // The rectangle of the parent (its own space), or an empty one at the origin without a
  // parent RectTransform.
  [[nodiscard]] Rect parentRect() const;
  // Corners in world space (bottom-left, top-left, top-right, bottom-right), through every
  // Transform's placement: screen pixels on a screen canvas.
  void GetWorldCorners(Vec3 (&corners)[4]) const;
  // The rectangle around the corners in world space: on a screen canvas, pixels from the
  // screen's bottom-left.
  [[nodiscard]] Rect screenRect() const;

  void Awake() override { Sync(); }
  // Moves the Transform to the anchor point as it is now (the interface system calls it
  // every frame, before drawing).
  void Sync() const;

 private:
  [[nodiscard]] Vec2 AnchorReference() const;
  mutable Vec2 anchoredPosition_{0, 0};
  mutable Vec2 lastReference_{0, 0};
  mutable bool placed_ = false;
};

}  // namespace qd

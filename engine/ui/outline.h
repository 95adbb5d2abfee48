#pragma once
// Draws its object's graphic four more times, under it, moved by ±effectDistance on each
// axis, in effectColor: an outline around text or an image.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Outline final : public Component {
  QD_COMPONENT(Outline)

 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};  // canvas units
  bool useGraphicAlpha = true;  // the outline's alpha times the graphic's

  static void DescribeFields(FieldList<Outline>& f) {
    f.Add("effectColor", &Outline::effectColor)
        .Add("effectDistance", &Outline::effectDistance)
        .Limit(-100, 100)
        .Add("useGraphicAlpha", &Outline::useGraphicAlpha);
  }
};

}  // namespace qd

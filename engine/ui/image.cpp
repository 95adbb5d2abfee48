/*
 * Emits at most one quad, cutting its right edge and right texture coordinate by the same
 * fraction: at 0.25, a 200-unit image draws 50 units with u from 0 to 0.25.
 */
#include "engine/ui/image.h"

#include "engine/ui/rect_transform.h"

namespace qd {

void Image::Populate(std::vector<UiQuad>& out, float /*pixelsPerUnit*/) {
  const float fill = Clamp01(fillAmount);
  if (fill <= 0) return;
  const Rect r = rectTransform().rect();
  UiQuad q;
  q.min = r.min();
  q.max = {r.x + r.width * fill, r.y + r.height};
  q.uv0 = {0, 1};
  q.uv1 = {fill, 0};
  q.color = color;
  q.texture = sprite.get();
  out.push_back(q);
}

}  // namespace qd

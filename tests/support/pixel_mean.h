#pragma once
// Mean colours of screen pixels, for the drawing tests.
#include "engine/render/render_backend.h"

namespace qd::testsupport {

// Screen pixels from the bottom-left, the ends excluded.
struct PixelBox {
  int x0, y0, x1, y1;
};

struct MeanColor {
  double r = 0, g = 0, b = 0;
  [[nodiscard]] double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

inline MeanColor MeanOf(const PixelImage& img, PixelBox box) {
  MeanColor m;
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const Color c = img.At(x, y);
      m.r += static_cast<double>(c.r);
      m.g += static_cast<double>(c.g);
      m.b += static_cast<double>(c.b);
      ++n;
    }
  }
  m.r /= n;
  m.g /= n;
  m.b /= n;
  return m;
}

}  // namespace qd::testsupport

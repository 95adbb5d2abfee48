/*
 * Reads single pixels out of an image and counts a frame's draw calls without drawing.
 */
#include "engine/render/mesh.h"
#include "engine/render/render_backend.h"

namespace qd {

Color PixelImage::At(int x, int yFromBottom) const {
  if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height) return Color::Black();
  // Rows are stored top first: with height 4, y 0 reads row 3.
  const size_t row = static_cast<size_t>(height - 1 - yFromBottom);
  const uint8_t* p = rgba.data() + (row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void NullRenderer::DrawFrame(const FrameData& frame) {
  // CountDrawCalls replaces the whole struct, so the running total is carried across.
  const uint64_t frames = stats_.frames + 1;
  stats_ = CountDrawCalls(frame);
  stats_.frames = frames;
}

}  // namespace qd

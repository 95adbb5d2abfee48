/*
 * Holds an image in memory as four bytes per pixel and edits it in place. SetPixel goes through
 * SetPixels, which clips, and both it and Resize raise the version after a change. The id is drawn
 * at construction and reported through detail::NoteReleased on destruction.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/mesh.h"

namespace qd {

Texture::Texture() : id_(detail::NextRenderId()) {}

Texture::Texture(int w, int h, uint32_t rgba) : id_(detail::NextRenderId()) {
  width_ = std::max(w, 0);
  height_ = std::max(h, 0);
  // Widened before multiplying, so large sizes do not overflow int.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    // Shifting fixes the order as R, G, B, A on any machine: 0x11223344 is stored as 11 22 33 44.
    pixels_[i] = static_cast<uint8_t>(rgba >> 24);
    pixels_[i + 1] = static_cast<uint8_t>(rgba >> 16);
    pixels_[i + 2] = static_cast<uint8_t>(rgba >> 8);
    pixels_[i + 3] = static_cast<uint8_t>(rgba);
  }
}

Texture::~Texture() { detail::NoteReleased(id_); }

void Texture::SetPixels(int x, int y, int w, int h, const uint8_t* rgba) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  // A block wholly outside leaves the version alone, so it causes no new upload.
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    // Source rows step by the full block width, not the clipped one: a block 5 wide at x = -2 is
    // read from its column 2.
    const uint8_t* src = rgba + (static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4;
    uint8_t* dst = pixels_.data() + (static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x0)) * 4;
    std::memcpy(dst, src, static_cast<size_t>(x1 - x0) * 4);
  }
  ++version_;
}

void Texture::SetPixel(int x, int y, uint32_t rgba) {
  const uint8_t px[4] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                         static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
  SetPixels(x, y, 1, 1, px);
}

uint32_t Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Texture::Resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // A new buffer is needed because the row stride changes with the width; its zeros are the
  // transparent part.
  std::vector<uint8_t> next(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  const int cw = std::min(w, width_), ch = std::min(h, height_);
  for (int row = 0; row < ch; ++row) {
    std::memcpy(next.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4,
                pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(width_) * 4, static_cast<size_t>(cw) * 4);
  }
  pixels_ = std::move(next);
  width_ = w;
  height_ = h;
  // Raised even when the size stays the same.
  ++version_;
}

}  // namespace qd

/*
 * Turns tinted quads into one flat vertex list, six vertices each, and commands that name
 * contiguous ranges of it.
 */
#include "engine/render/overlay.h"

#include <algorithm>

namespace qd {

uint32_t PackColor(Color c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(c.a);
}

OverlayList::OverlayList() {
  vertices_.reserve(6 * 1024);
  commands_.reserve(64);
}

void OverlayList::Clear() {
  vertices_.clear();
  commands_.clear();
}

void OverlayList::AddQuad(const Vec2 (&corners)[4], Vec2 uv0, Vec2 uv1, Color color, const Texture* texture) {
  const uint32_t rgba = PackColor(color);
  // Tests the packed byte, so an alpha under about 0.002 is dropped too.
  if ((rgba & 0xffu) == 0) return;
  // Only the last command may grow, which keeps the draw order: textures A, A, B, A give three
  // commands.
  if (commands_.empty() || commands_.back().texture != texture) {
    commands_.push_back(OverlayCommand{texture, static_cast<uint32_t>(vertices_.size()), 0});
  }
  const Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    vertices_.push_back(OverlayVertex{corners[i], uvs[i], rgba});
  }
  commands_.back().vertexCount += 6;
}

}  // namespace qd

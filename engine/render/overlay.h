#pragma once
// Screen-space quads drawn over the 3D scene (the interface): textured and tinted, in
// pixels from the bottom-left corner, drawn in the order added. Consecutive quads with the
// same texture share one draw call.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace qd {

class Texture;

struct OverlayVertex {
  Vec2 position{0, 0};  // pixels from the bottom-left
  Vec2 uv{0, 0};        // 0..1, v from the top row of the texture
  uint32_t rgba = 0;    // 0xRRGGBBAA, multiplies the texture
};

struct OverlayCommand {
  const Texture* texture = nullptr;  // null: plain colour
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
};

class OverlayList {
 public:
  OverlayList();
  void Clear();
  // A quad with corners bottom-left, bottom-right, top-right, top-left and the texture
  // rectangle they map to (uv0 at bottom-left, uv1 at top-right). Fully transparent
  // quads are skipped.
  void AddQuad(const Vec2 (&corners)[4], Vec2 uv0, Vec2 uv1, Color color, const Texture* texture);
  void AddRect(Vec2 min, Vec2 max, Color color, const Texture* texture = nullptr) {
    const Vec2 c[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    AddQuad(c, {0, 1}, {1, 0}, color, texture);
  }

  [[nodiscard]] const std::vector<OverlayVertex>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<OverlayCommand>& commands() const { return commands_; }
  [[nodiscard]] bool empty() const { return commands_.empty(); }

 private:
  std::vector<OverlayVertex> vertices_;
  std::vector<OverlayCommand> commands_;
};

// Screen code that adds to the overlay each frame (the interface system).
class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  virtual void BuildOverlay(OverlayList& overlay, int screenWidth, int screenHeight) = 0;
};

// 0xRRGGBBAA from a colour clamped to 0..1.
[[nodiscard]] uint32_t PackColor(Color c);

}  // namespace qd

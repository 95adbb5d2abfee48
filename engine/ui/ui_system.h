#pragma once
// The world's screen-space interface: each frame, after the 3D scene, it lays out every
// enabled root canvas and draws its tree into the render system's overlay. Objects that
// are inactive, and graphics that are disabled, are not drawn.
//
// A steady frame allocates nothing: the quads go through a kept buffer and texts keep
// their glyphs until they change. What a text will need when it shows (the font atlases
// of its sizes) is made in the first frame after objects came or went (a scene loaded,
// a course laid) and after the screen changed size, for every text under a canvas,
// shown or not, and the atlases and sprites go up to the backend then.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/overlay.h"
#include "engine/render/registered_list.h"
#include "engine/ui/graphic.h"

namespace qd {

class Canvas;
class RenderBackend;
class Transform;

class UISystem final : public OverlaySource {
 public:
  UISystem();
  // The world's interface system (owned by its RenderSystem), added when missing.
  [[nodiscard]] static UISystem& Of(World& world);
  [[nodiscard]] static UISystem* TryOf(World& world);

  void Register(Canvas& c, int& slot) { canvases_.Add(c, slot); }
  void Unregister(Canvas& c, int& slot) { canvases_.Remove(c, slot); }

  void BuildOverlay(OverlayList& overlay, int screenWidth, int screenHeight) override;

 private:
  // How local quads reach the screen: through the Transform (screen canvases) and then,
  // for world-space canvases, through the camera.
  struct Projection {
    bool world = false;
    Mat4 viewProjection{1.0f};
    Vec2 screen{0, 0};
  };
  void PrepareTexts(World& world, int screenWidth, int screenHeight);
  static void PrepareTree(const Transform& t, float pixelsPerUnit, RenderBackend& backend);
  void Draw(const Transform& t, float alpha, float pixelsPerUnit, const Projection& projection, OverlayList& overlay);
  static void Emit(OverlayList& overlay, const Mat4& m, const Projection& projection, const UiQuad& q, Vec2 offset,
                   Color color);
  static void EmitPlainOutline(OverlayList& overlay, const Mat4& m, const Projection& projection, const UiQuad& q,
                               Vec2 distance, Color color);

  RegisteredList<Canvas> canvases_;
  std::vector<Canvas*> order_;
  std::vector<UiQuad> quads_;
  // What the texts were last prepared for: the screen and the number of objects.
  int preparedWidth_ = 0, preparedHeight_ = 0;
  size_t preparedObjects_ = 0;
};

}  // namespace qd

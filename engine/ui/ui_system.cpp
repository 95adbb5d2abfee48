#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"

namespace qd {

UISystem::UISystem() {
  order_.reserve(16);
  quads_.reserve(256);
}

UISystem& UISystem::Of(World& world) {
  RenderSystem& render = RenderSystem::Of(world);
  if (UISystem* ui = render.FindOverlay<UISystem>()) return *ui;
  return render.AddOverlay(std::make_unique<UISystem>());
}

UISystem* UISystem::TryOf(World& world) {
  RenderSystem* render = world.GetSystem<RenderSystem>();
  return render != nullptr ? render->FindOverlay<UISystem>() : nullptr;
}

void UISystem::BuildOverlay(OverlayList& overlay, int /*screenWidth*/, int /*screenHeight*/) {
  order_.clear();
  for (Canvas* c : canvases_.items()) {
    if (c->isRootCanvas()) order_.push_back(c);
  }
  std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->id().index < b->id().index;
  });
  for (Canvas* c : order_) {
    c->Place();
    Draw(c->transform(), 1.0f, c->scaleFactor(), overlay);
  }
}

namespace {

void Emit(OverlayList& overlay, const Mat4& m, const UiQuad& q, Vec2 offset, Color color) {
  const Vec2 local[4] = {q.min + offset, Vec2{q.max.x, q.min.y} + offset, q.max + offset, Vec2{q.min.x, q.max.y} + offset};
  Vec2 screen[4];
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = m * Vec4(local[i], 0.0f, 1.0f);
    screen[i] = {p.x, p.y};
  }
  overlay.AddQuad(screen, q.uv0, q.uv1, color, q.texture);
}

}  // namespace

void UISystem::Draw(const Transform& t, float alpha, float pixelsPerUnit, OverlayList& overlay) {
  const GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return;
  if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) alpha *= Clamp01(g->alpha);
  if (const RectTransform* r = o.GetComponent<RectTransform>()) r->Sync();
  Graphic* graphic = o.GetComponent<Graphic>();
  if (graphic != nullptr && graphic->isActiveAndEnabled() && alpha > 0) {
    quads_.clear();
    graphic->Populate(quads_, pixelsPerUnit);
    const Mat4& m = t.localToWorldMatrix();
    if (const Outline* outline = o.GetComponent<Outline>(); outline != nullptr && outline->isActiveAndEnabled()) {
      const Vec2 d = outline->effectDistance;
      const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
      for (const Vec2& off : offsets) {
        for (const UiQuad& q : quads_) {
          Color c = outline->effectColor;
          c.a *= (outline->useGraphicAlpha ? q.color.a : 1.0f) * alpha;
          Emit(overlay, m, q, off, c);
        }
      }
    }
    for (const UiQuad& q : quads_) {
      Color c = q.color;
      c.a *= alpha;
      Emit(overlay, m, q, {0, 0}, c);
    }
  }
  for (const Transform* child : t.children()) Draw(*child, alpha, pixelsPerUnit, overlay);
}

}  // namespace qd

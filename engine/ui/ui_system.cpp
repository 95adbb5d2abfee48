/*
 * Once per frame BuildOverlay readies texts and sprites if needed, collects the root canvases in
 * drawing order, and walks each canvas's Transform tree depth first. Draw turns a graphic into
 * local quads, and Emit carries their corners through the object's matrix, and for world-space
 * canvases the camera too, into the overlay. Opacity is passed down the recursion as a parameter,
 * while the quad buffer is one member shared by the whole walk. Preparation must come before
 * drawing, and a canvas must be placed before its tree is drawn.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qd {

UISystem::UISystem() {
  // Only starting capacities: both lists may grow past them, and clear() keeps whatever capacity
  // they have reached.
  order_.reserve(16);
  quads_.reserve(256);
}

UISystem& UISystem::Of(World& world) {
  RenderSystem& render = RenderSystem::Of(world);
  if (UISystem* ui = render.FindOverlay<UISystem>()) return *ui;
  return render.AddOverlay(std::make_unique<UISystem>());
}

// Unlike Of, this creates neither the render system nor the interface system; it returns null when
// either is absent.
UISystem* UISystem::TryOf(World& world) {
  RenderSystem* render = world.GetSystem<RenderSystem>();
  return render != nullptr ? render->FindOverlay<UISystem>() : nullptr;
}

void UISystem::PrepareTexts(World& world, int screenWidth, int screenHeight) {
  const size_t objects = world.objects().size();
  // The remembered values start at zero, so the first call with a real screen size always passes.
  // After that only a different width, height or object count triggers the full walk.
  if (screenWidth == preparedWidth_ && screenHeight == preparedHeight_ && objects == preparedObjects_) return;
  preparedWidth_ = screenWidth;
  preparedHeight_ = screenHeight;
  preparedObjects_ = objects;
  RenderBackend& backend = RenderSystem::Of(world).backend();
  for (const auto& o : world.objects()) {
    const Canvas* c = o != nullptr ? o->GetComponent<Canvas>() : nullptr;
    if (c == nullptr || !c->isRootCanvas()) continue;
    PrepareTree(c->transform(), c->scaleFactor(), backend);
  }
}

// Visits inactive objects as well, which Draw skips, so an object switched on later finds its
// atlas and sprite already handed to the backend. It must be given the same scale factor as Draw,
// since glyphs are made for that size.
void UISystem::PrepareTree(const Transform& t, float pixelsPerUnit, RenderBackend& backend) {
  const GameObject& o = t.gameObject();
  if (Text* text = o.GetComponent<Text>()) {
    text->Prepare(pixelsPerUnit, [&backend](const Texture& atlas) { backend.Upload(atlas); });
  }
  if (const Image* image = o.GetComponent<Image>(); image != nullptr && image->sprite != nullptr) {
    backend.Upload(*image->sprite);
  }
  for (const Transform* child : t.children()) PrepareTree(*child, pixelsPerUnit, backend);
}

void UISystem::BuildOverlay(OverlayList& overlay, int screenWidth, int screenHeight) {
  if (!canvases_.items().empty()) PrepareTexts(canvases_.items().front()->world(), screenWidth, screenHeight);
  order_.clear();
  for (Canvas* c : canvases_.items()) {
    if (c->isRootCanvas()) order_.push_back(c);
  }
  // Lower sortingOrder is drawn first. The id breaks ties because std::sort may swap equal
  // elements, which could make overlapping canvases trade places between frames.
  std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->id().index < b->id().index;
  });
  for (Canvas* c : order_) {
    Projection projection;
    if (c->worldSpace) {
      const Camera* cam = RenderSystem::Of(c->world()).mainCamera();
      // A world-space canvas has no way onto the screen without a main camera, so it is left out
      // this frame; the other canvases still draw.
      if (cam == nullptr) continue;
      projection.world = true;
      projection.viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
      projection.screen = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    }
    c->Place();
    Draw(c->transform(), 1.0f, c->scaleFactor(), projection, overlay);
  }
}

namespace {

// Glyphs and images are small on screen, so projecting only their corners (no
// perspective-correct texturing) looks right for world-space canvases too.
constexpr float kNearestDepth = 0.01f;  // world units in front of the camera

}  // namespace

// Moves one quad by offset in local units, before the matrix, so an outline's distance scales and
// turns with its object.
void UISystem::Emit(OverlayList& overlay, const Mat4& m, const Projection& proj, const UiQuad& q, Vec2 offset,
                    Color color) {
  const Vec2 local[4] = {q.min + offset, Vec2{q.max.x, q.min.y} + offset, q.max + offset, Vec2{q.min.x, q.max.y} + offset};
  Vec2 screen[4];
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = m * Vec4(local[i], 0.0f, 1.0f);
    if (!proj.world) {
      screen[i] = {p.x, p.y};
      continue;
    }
    const Vec4 clip = proj.viewProjection * p;
    // One corner too near or behind drops the whole quad, as nothing is clipped here. The test
    // also keeps the division below away from a zero or negative w.
    if (clip.w < kNearestDepth) return;  // behind the camera
    // Maps the range -1 to 1 onto 0 to the screen size: on a screen 1000 wide, x / w = 0.5 gives
    // (0.5 + 1) * 0.5 * 1000 = 750.
    screen[i] = (Vec2{clip.x, clip.y} / clip.w + 1.0f) * 0.5f * proj.screen;
  }
  overlay.AddQuad(screen, q.uv0, q.uv1, color, q.texture);
}

namespace {

// One axis of a plain rectangle's outline: the copies moved by -e and +e cover up to three
// spans of the grown rectangle, under one copy, both, or none where the rectangle is
// thinner than twice the offset.
struct OutlineSpan {
  float lo = 0, hi = 0;
  int copies = 0;
};

// The two moved copies have four edges, which once sorted bound at most three spans; each span's
// midpoint tells which copies cover it. For 0 to 10 with e = 2 the edges are -2, 2, 8, 12, giving
// one copy, two, then one. For 0 to 2 with e = 3 the middle span, -1 to 3, has no copy and is left
// out. With e = 0 a single span with two copies remains.
int OutlineSpans(float lo, float hi, float e, OutlineSpan (&out)[3]) {
  if (lo > hi) std::swap(lo, hi);
  e = std::abs(e);
  float b[4] = {lo - e, hi - e, lo + e, hi + e};
  std::sort(b, b + 4);
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    if (b[i + 1] <= b[i]) continue;
    const float mid = 0.5f * (b[i] + b[i + 1]);
    const int copies = (mid >= lo - e && mid <= hi - e ? 1 : 0) + (mid >= lo + e && mid <= hi + e ? 1 : 0);
    if (copies > 0) out[n++] = OutlineSpan{b[i], b[i + 1], copies};
  }
  return n;
}

}  // namespace

// A plain rectangle's four outline copies are drawn as the cells of the rectangle they
// cover together, each with the alpha of the copies over it (1 - (1 - a)^n): the same
// blend, but the outline's pixels are filled once instead of four times.
void UISystem::EmitPlainOutline(OverlayList& overlay, const Mat4& m, const Projection& projection, const UiQuad& q,
                                Vec2 distance, Color color) {
  OutlineSpan xs[3], ys[3];
  const int nx = OutlineSpans(q.min.x, q.max.x, distance.x, xs);
  const int ny = OutlineSpans(q.min.y, q.max.y, distance.y, ys);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      UiQuad cell = q;
      cell.min = {xs[i].lo, ys[j].lo};
      cell.max = {xs[i].hi, ys[j].hi};
      Color c = color;
      // The copies over a cell are the product of both axes' counts. With alpha 0.5, a corner cell
      // (1) gets 0.5, an edge cell (1 * 2) 0.75 and the centre (2 * 2) 0.9375.
      c.a = 1 - std::pow(1 - color.a, static_cast<float>(xs[i].copies * ys[j].copies));
      Emit(overlay, m, projection, cell, {0, 0}, c);
    }
  }
}

void UISystem::Draw(const Transform& t, float alpha, float pixelsPerUnit, const Projection& projection,
                    OverlayList& overlay) {
  const GameObject& o = t.gameObject();
  // Returning here skips the children too, whereas a disabled graphic or zero alpha below only
  // skips this object's own quads.
  if (!o.activeInHierarchy()) return;
  if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) alpha *= Clamp01(g->alpha);
  // Has to run before the matrix is read below, and before the children are visited.
  if (const RectTransform* r = o.GetComponent<RectTransform>()) r->Sync();
  Graphic* graphic = o.GetComponent<Graphic>();
  if (graphic != nullptr && graphic->isActiveAndEnabled() && alpha > 0) {
    quads_.clear();
    graphic->Populate(quads_, pixelsPerUnit);
    const Mat4& m = t.localToWorldMatrix();
    if (const Outline* outline = o.GetComponent<Outline>(); outline != nullptr && outline->isActiveAndEnabled()) {
      const Vec2 d = outline->effectDistance;
      auto outlineColor = [&](const UiQuad& q) {
        Color c = outline->effectColor;
        // Effect alpha 0.5 on a quad of alpha 0.8 under a group of 0.5 gives 0.2, or 0.25 when the
        // graphic's alpha is not used.
        c.a *= (outline->useGraphicAlpha ? q.color.a : 1.0f) * alpha;
        return c;
      };
      // Only a lone untextured quad can be cut into cells: each cell keeps the full uv range,
      // which would repeat a texture in every cell.
      if (quads_.size() == 1 && quads_[0].texture == nullptr) {
        EmitPlainOutline(overlay, m, projection, quads_[0], d, outlineColor(quads_[0]));
      } else {
        const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        for (const Vec2& off : offsets) {
          for (const UiQuad& q : quads_) Emit(overlay, m, projection, q, off, outlineColor(q));
        }
      }
    }
    for (const UiQuad& q : quads_) {
      Color c = q.color;
      c.a *= alpha;
      Emit(overlay, m, projection, q, {0, 0}, c);
    }
  }
  // Must stay after the last use of quads_, because each child's graphic clears and refills it. It
  // also puts the children's quads after their parent's.
  for (const Transform* child : t.children()) Draw(*child, alpha, pixelsPerUnit, projection, overlay);
}

}  // namespace qd

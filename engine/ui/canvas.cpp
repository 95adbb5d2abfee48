/*
 * Fits a canvas to the window: the scale factor comes from the render system's screen size, and
 * size() divides the screen by that factor to get canvas units. Enabling registers the canvas with
 * the UI system and then places it; disabling takes it out again through the same slot. Place()
 * writes the factor and the screen centre into the Transform, for screen roots only.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace qd {

void Canvas::DescribeFields(FieldList<Canvas>& f) {
  f.Add("referenceResolution", &Canvas::referenceResolution)
      .Limit(1, 10000)
      .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Limit(0, 1)
      .Add("expand", &Canvas::expand)
      .Add("sortingOrder", &Canvas::sortingOrder)
      .Limit(-32768, 32767)
      .Add("worldSpace", &Canvas::worldSpace);
}

float Canvas::scaleFactor() const {
  // Also keeps a zero reference size out of the divisions below.
  if (worldSpace || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const RenderSystem& rs = RenderSystem::Of(world());
  const float w = static_cast<float>(rs.screenWidth()) / referenceResolution.x;
  const float h = static_cast<float>(rs.screenHeight()) / referenceResolution.y;
  // A 1440 x 1280 screen with a 720 x 1280 reference has the ratios 2 and 1: expand gives 1, a
  // match of 0.5 gives about 1.41.
  if (expand) return std::min(w, h);
  const float m = Clamp01(matchWidthOrHeight);
  if (std::abs(w - h) < 1e-6f) return w;  // the same either way; pow would blur it
  return std::pow(w, 1.0f - m) * std::pow(h, m);
}

Vec2 Canvas::size() const {
  if (worldSpace) {
    const RectTransform* r = GetComponent<RectTransform>();
    return r != nullptr ? r->sizeDelta : Vec2{0, 0};
  }
  const RenderSystem& rs = RenderSystem::Of(world());
  return Vec2{static_cast<float>(rs.screenWidth()), static_cast<float>(rs.screenHeight())} / scaleFactor();
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (t->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

void Canvas::Awake() {
  // size() reads this component for world-space canvases and Place() sets its pivot.
  if (GetComponent<RectTransform>() == nullptr) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  UISystem::Of(world()).Register(*this, uiSlot_);
  Place();
}

void Canvas::OnDisable() {
  // TryOf may find no UI system, and then there is nothing to leave.
  if (UISystem* ui = UISystem::TryOf(world())) ui->Unregister(*this, uiSlot_);
}

// Has to run again after the screen size changes, since the values are computed here and stored.
// Setters are called only for values that differ, so a settled canvas leaves its Transform
// untouched.
void Canvas::Place() {
  if (!isScreenRoot()) return;
  const RenderSystem& rs = RenderSystem::Of(world());
  const Vec3 centre{static_cast<float>(rs.screenWidth()) * 0.5f, static_cast<float>(rs.screenHeight()) * 0.5f, 0};
  const float s = scaleFactor();
  Transform& t = transform();
  if (t.position() != centre) t.SetPosition(centre);
  if (t.localScale() != Vec3{s, s, 1}) t.SetLocalScale({s, s, 1});
  if (t.rotation() != kIdentityRotation) t.SetRotation(kIdentityRotation);
  if (RectTransform* r = GetComponent<RectTransform>()) r->pivot = {0.5f, 0.5f};
}

}  // namespace qd

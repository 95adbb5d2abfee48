/*
 * Works out a widget's rectangle from its parent's and keeps the Transform and the anchored
 * position in step. Sizes are computed on request by walking up the parents and are not stored.
 * The position lives in two places, the Transform's local x and y and the offset from the anchor
 * point. Syncing reconciles them against the anchor point it last saw, and reading or setting the
 * anchored position syncs first.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace qd {

void RectTransform::DescribeFields(FieldList<RectTransform>& f) {
  f.Add("anchorMin", &RectTransform::anchorMin)
      .Limit(-10, 10)
      .Add("anchorMax", &RectTransform::anchorMax)
      .Limit(-10, 10)
      .Add("pivot", &RectTransform::pivot)
      .Limit(-10, 10)
      .Add("anchoredPosition", &RectTransform::anchoredPosition_)
      .Limit(-100000, 100000)
      .Add("sizeDelta", &RectTransform::sizeDelta)
      .Limit(-100000, 100000);
}

Rect RectTransform::parentRect() const {
  const Transform* parent = transform().parent();
  const RectTransform* p = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
  return p != nullptr ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  Vec2 size;
  if (const Canvas* canvas = GetComponent<Canvas>(); canvas != nullptr && canvas->isScreenRoot()) {
    size = canvas->size();
  } else {
    // A parent 800 wide with anchors 0 to 1 and a sizeDelta of -20 gives 780. With equal anchors,
    // or no parent rectangle, the size is sizeDelta alone.
    size = parentRect().size() * (anchorMax - anchorMin) + sizeDelta;
  }
  const Vec2 origin = -pivot * size;
  return Rect{origin.x, origin.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
  const Rect parent = parentRect();
  return parent.min() + parent.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Sync() const {
  // A root canvas is placed by itself (screen) or by its Transform (world space).
  if (const Canvas* canvas = GetComponent<Canvas>(); canvas != nullptr && canvas->isRootCanvas()) return;
  const Vec2 reference = AnchorReference();
  Vec3 local = transform().localPosition();
  Vec2 wanted{local.x, local.y};
  // Until the first placement the stored offset decides the position. From then on the Transform
  // does, shifted by however far the anchor point moved: a pivot at 120 whose reference goes from
  // 100 to 150 moves to 170, still 20 away.
  if (!placed_) {
    wanted = reference + anchoredPosition_;
    placed_ = true;
  } else if (reference != lastReference_) {
    wanted += reference - lastReference_;  // keep the anchored position
  }
  lastReference_ = reference;
  anchoredPosition_ = wanted - reference;
  if (wanted.x != local.x || wanted.y != local.y) {
    local.x = wanted.x;
    local.y = wanted.y;
    transform().SetLocalPosition(local);
  }
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  // Brings lastReference_ up to date, since the local position below is built from it.
  Sync();
  anchoredPosition_ = position;
  Vec3 local = transform().localPosition();
  local.x = lastReference_.x + position.x;
  local.y = lastReference_.y + position.y;
  transform().SetLocalPosition(local);
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
  const Rect r = rect();
  const Mat4& m = transform().localToWorldMatrix();
  const Vec2 local[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) corners[i] = Vec3(m * Vec4(local[i], 0.0f, 1.0f));
}

Rect RectTransform::screenRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  Vec2 lo{c[0].x, c[0].y}, hi = lo;
  for (const Vec3& p : c) {
    lo = glm::min(lo, Vec2{p.x, p.y});
    hi = glm::max(hi, Vec2{p.x, p.y});
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace qd

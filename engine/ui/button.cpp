#include "engine/ui/button.h"

#include <cstdint>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace qd {
namespace {

// The root canvas whose tree holds the widget, or null.
const Canvas* RootCanvasOf(const Transform& t) {
  const Canvas* root = nullptr;
  for (const Transform* p = &t; p != nullptr; p = p->parent()) {
    if (const Canvas* c = p->GetComponent<Canvas>()) root = c;
  }
  return root;
}

int DepthOf(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) ++depth;
  return depth;
}

// Hierarchy order inside one tree: a parent is drawn before its children, children in
// order. True when `a` is drawn after `b`.
bool DrawnLaterInTree(const Transform& a, const Transform& b) {
  const Transform* x = &a;
  const Transform* y = &b;
  int dx = DepthOf(a), dy = DepthOf(b);
  while (dx > dy) {
    x = x->parent();
    --dx;
  }
  while (dy > dx) {
    y = y->parent();
    --dy;
  }
  if (x == y) return DepthOf(a) > DepthOf(b);  // one holds the other: the inner one is on top
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->GetSiblingIndex() > y->GetSiblingIndex();
}

// True when `a` is drawn over `b`; root canvases in the interface system's order.
bool DrawnAbove(const Clickable& a, const Clickable& b) {
  const Canvas* ca = RootCanvasOf(a.transform());
  const Canvas* cb = RootCanvasOf(b.transform());
  if (ca != cb) {
    if (ca->sortingOrder != cb->sortingOrder) return ca->sortingOrder > cb->sortingOrder;
    return ca->id().index > cb->id().index;
  }
  return DrawnLaterInTree(a.transform(), b.transform());
}

// The press of one world's primary pointer: which widget it went down on.
class PressTracker final : public WorldSystem {
 public:
  static PressTracker& Of(World& world) {
    if (PressTracker* t = world.GetSystem<PressTracker>()) return *t;
    return world.AddSystem(std::make_unique<PressTracker>());
  }

  PressTracker() { candidates_.reserve(32); }

  // Settles once per frame which widget a press that went down in this frame belongs to.
  void ResolveDown(World& world) {
    const uint64_t frame = world.time().frameCount;
    if (resolvedFrame_ == frame) return;
    resolvedFrame_ = frame;
    const Vec2 point = world.input().mousePosition();
    candidates_.clear();
    world.FindObjectsOfType<Clickable>(candidates_);
    Clickable* best = nullptr;
    for (Clickable* c : candidates_) {
      if (!c->blocksPresses() || !c->HitTest(point)) continue;
      if (best == nullptr || DrawnAbove(*c, *best)) best = c;
    }
    pressed = best != nullptr && best->acceptsPresses() ? best : nullptr;
  }

  Ref<Clickable> pressed;

 private:
  uint64_t resolvedFrame_ = UINT64_MAX;
  std::vector<Clickable*> candidates_;
};

}  // namespace

bool Clickable::HitTest(Vec2 screenPoint) const {
  const RectTransform* rect = GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  rect->Sync();
  return rect->screenRect().Contains(screenPoint);
}

bool Clickable::blocksPresses() const {
  if (!isActiveAndEnabled()) return false;
  const Canvas* root = RootCanvasOf(transform());
  if (root == nullptr || !root->isActiveAndEnabled() || !root->isScreenRoot()) return false;
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    const CanvasGroup* g = t->GetComponent<CanvasGroup>();
    if (g != nullptr && g->enabled() && !g->blocksRaycasts) return false;
  }
  return true;
}

bool Clickable::acceptsPresses() const {
  if (!interactable || !blocksPresses()) return false;
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    const CanvasGroup* g = t->GetComponent<CanvasGroup>();
    if (g != nullptr && g->enabled() && !g->interactable) return false;
  }
  return true;
}

bool Clickable::isPressed() const {
  const PressTracker* t = world().GetSystem<PressTracker>();
  return t != nullptr && t->pressed.Get() == this && world().input().GetMouseButton(0);
}

void Clickable::Update() {
  const Input& input = world().input();
  const bool down = input.GetMouseButtonDown(0);
  const bool up = input.GetMouseButtonUp(0);
  if (!down && !up) return;
  PressTracker& tracker = PressTracker::Of(world());
  if (down) tracker.ResolveDown(world());
  if (up && tracker.pressed.Get() == this) {
    tracker.pressed.Reset();
    if (acceptsPresses() && HitTest(input.mousePosition())) {
      OnAnyClick.Raise();
      OnClick();
    }
  }
}

void Clickable::OnDisable() {
  if (PressTracker* tracker = world().GetSystem<PressTracker>(); tracker != nullptr && tracker->pressed.Get() == this) {
    tracker->pressed.Reset();
  }
}

void Button::Click() {
  if (onClick) onClick();
  for (const ButtonCall& call : onClickCalls) {
    GameObject* target = call.target.Get();
    if (target == nullptr) {
      Log::Warning("Button '" + gameObject().name + "': the target of '" + call.method + "' is missing");
      continue;
    }
    if (target->SendMessage(call.method) == 0) {
      Log::Warning("Button '" + gameObject().name + "': no component of '" + target->name + "' has a method '" +
                   call.method + "'");
    }
  }
}

}  // namespace qd

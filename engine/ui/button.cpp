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

// The press of one world's primary pointer: which widget it went down on. Settled at the
// input stage, before any frame step, so that the game never sees a press that a widget
// is in the way of (see Input).
class PressTracker final : public WorldSystem {
 public:
  static PressTracker& Of(World& world) {
    if (PressTracker* t = world.GetSystem<PressTracker>()) return *t;
    return world.AddSystem(std::make_unique<PressTracker>(world));
  }

  explicit PressTracker(World& world) : world_(world) { candidates_.reserve(32); }

  void InputStep(Input& input) override {
    if (!input.pointerWentDown()) return;
    const Vec2 point = input.mousePosition();
    candidates_.clear();
    world_.FindObjectsOfType<Clickable>(candidates_);
    Clickable* best = nullptr;
    for (Clickable* c : candidates_) {
      if (!c->blocksPresses() || !c->HitTest(point)) continue;
      if (best == nullptr || DrawnAbove(*c, *best)) best = c;
    }
    if (best != nullptr) input.ClaimPointer();
    pressed = best != nullptr && best->acceptsPresses() ? best : nullptr;
  }

  Ref<Clickable> pressed;

 private:
  World& world_;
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
  return t != nullptr && t->pressed.Get() == this && world().input().pointerHeld();
}

void Clickable::Awake() { PressTracker::Of(world()); }

void Clickable::Update() {
  const Input& input = world().input();
  if (!input.pointerWentUp()) return;
  PressTracker& tracker = PressTracker::Of(world());
  if (tracker.pressed.Get() != this) return;
  tracker.pressed.Reset();
  // A finger that slides off in the very frame it lifts still means the widget it was on.
  const bool over = HitTest(input.mousePosition()) || HitTest(input.previousPointerPosition());
  if (acceptsPresses() && over) {
    OnAnyClick.Raise();
    OnClick();
  }
}

void Clickable::OnDisable() {
  if (PressTracker* tracker = world().GetSystem<PressTracker>(); tracker != nullptr && tracker->pressed.Get() == this) {
    tracker->pressed.Reset();
  }
}

namespace {
bool AnswersMethod(const GameObject& target, std::string_view method) {
  for (const auto& c : target.components()) {
    for (const auto& [name, call] : c->componentType().methods) {
      if (name == method) return true;
    }
  }
  return false;
}
}  // namespace

void Button::CheckContent(const Button& self, ContentProblems& problems) {
  for (size_t i = 0; i < self.onClickCalls.size(); ++i) {
    const ButtonCall& call = self.onClickCalls[i];
    const std::string at = "onClickCalls/" + std::to_string(i);
    const std::string method = call.method.substr(0, 60);
    if (const GameObject* target = call.target.Get(); target == nullptr) {
      problems.Report(at + "/target", "onClickCalls[" + std::to_string(i) + "]: no target for '" + method + "'");
    } else if (!AnswersMethod(*target, call.method)) {
      problems.Report(at + "/method", "onClickCalls[" + std::to_string(i) + "]: no component of '" + target->name +
                                          "' has a method '" + method + "'");
    }
  }
}

void Button::Click() {
  if (onClick) onClick();
  for (const ButtonCall& call : onClickCalls) {
    GameObject* target = call.target.Get();
    if (target == nullptr) {
      Log::Warning(ContentPlaceOf(*this, "onClickCalls") + "Button '" + gameObject().name + "': the target of '" +
                   call.method + "' is missing");
      continue;
    }
    if (target->SendMessage(call.method) == 0) {
      Log::Warning(ContentPlaceOf(*this, "onClickCalls") + "Button '" + gameObject().name + "': no component of '" +
                   target->name + "' has a method '" + call.method + "'");
    }
  }
}

}  // namespace qd

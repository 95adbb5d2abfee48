#pragma once
// Widgets the player presses with the primary pointer (the first touch or the left mouse
// button): Button, and Toggle (toggle.h).
//
// A click is a press that goes down and comes back up inside the widget's rectangle on the
// screen (RectTransform::screenRect(), pixels from the bottom-left). Where widgets overlap,
// the press goes to the one drawn on top: the root canvas with the higher sortingOrder,
// and within one canvas the later one in hierarchy order. A widget is in the way of
// presses while it is active and enabled on an enabled screen canvas and no CanvasGroup
// above it (itself included) has blocksRaycasts off; it takes them only when it is also
// `interactable` and no such CanvasGroup is non-interactable. A press on a widget in the
// way that does not take presses does nothing: it never reaches what lies below.
//
// A press that goes down on a widget in the way belongs to the interface (Input): the game's
// readers never see it, so a button over the game area never starts the game's action.
// The owner is settled at the input stage; the click is read in the frame step; a press and
// its release fed before the same frame count as a click in that frame. A release that
// slides off the widget within its last frame still clicks. Steady frames allocate nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace qd {

class RectTransform;

class Clickable : public Component {
 public:
  static constexpr std::string_view TypeName() { return "Clickable"; }
  static void DescribeFields(FieldList<Clickable>& f) { f.Add("interactable", &Clickable::interactable); }

  bool interactable = true;

  // Raised on every click of any widget, before the widget's own action (a click sound).
  static inline GameEvent<> OnAnyClick;

  // True when `screenPoint` (pixels from the bottom-left) lies inside the widget's screen
  // rectangle, edges included. Needs a RectTransform on the object.
  [[nodiscard]] bool HitTest(Vec2 screenPoint) const;
  // The widget is in the way of presses / takes presses now (see above).
  [[nodiscard]] bool blocksPresses() const;
  [[nodiscard]] bool acceptsPresses() const;
  // The widget has the current press (it went down on it and is not yet released).
  [[nodiscard]] bool isPressed() const;

  void Awake() final;
  void Update() final;
  // Drops a press the widget holds: a widget switched off and on again does not click.
  void OnDisable() final;

 protected:
  Clickable() = default;
  // A click landed on the widget.
  virtual void OnClick() = 0;
};

// A content-made click action: calls the no-argument method `method` (one that its class
// lists with FieldList::Method) on every component of `target` that has it.
struct ButtonCall {
  Ref<GameObject> target;
  std::string method;

  static constexpr std::string_view TypeName() { return "ButtonCall"; }
  static void DescribeFields(FieldList<ButtonCall>& f) {
    f.Add("target", &ButtonCall::target).Add("method", &ButtonCall::method);
  }
};

class Button final : public Clickable {
  QD_COMPONENT(Button)

 public:
  // Run on each click: first `onClick` (set by code), then `onClickCalls` in order.
  std::function<void()> onClick;
  std::vector<ButtonCall> onClickCalls;

  static void DescribeFields(FieldList<Button>& f) {
    f.AddBase<Clickable>().Add("onClickCalls", &Button::onClickCalls);
  }
  // At load: each call has a target with a component that has its method.
  static void CheckContent(const Button& self, ContentProblems& problems);

  // Runs the click actions as a click does (also when not interactable).
  void Click();

 protected:
  void OnClick() override { Click(); }
};

}  // namespace qd

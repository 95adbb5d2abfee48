#pragma once
// Canvases: the roots of screen-space interface trees, drawn over the 3D scene (and over
// its post effects) in the order of sortingOrder, each tree in hierarchy order (a parent
// before its children, children in order).
//
// A canvas scales to the window: with a reference resolution its scale factor is
// (w / refW)^(1 − match) × (h / refH)^match, so the layout made for the reference size fits
// any window; without one (0, 0) a canvas unit is a pixel. With `expand` the factor is the
// smaller of the two ratios instead: the whole reference rectangle fits on the screen
// (whatever its shape) and the canvas grows past it along the other side, so a layout
// anchored to the edges is never cut off. The canvas's Transform is
// placed at the screen's centre and scaled by the factor, so every Transform below it has
// its world position in screen pixels.
//
// A world-space canvas instead sits in the 3D scene where its own Transform puts it (a
// canvas unit is a unit of that Transform's space, its size is its RectTransform's
// sizeDelta) and is drawn as the main camera sees it, over the scene: 3D objects in front
// of it do not hide it, and quads reaching behind the camera are left out.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Canvas final : public Component {
  QD_COMPONENT(Canvas)

 public:
  Vec2 referenceResolution{720, 1280};
  float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: follow the height
  bool expand = false;              // fit the reference rectangle (see above)
  int sortingOrder = 0;             // higher draws later (on top)
  bool worldSpace = false;  // set before the canvas is first enabled

  static void DescribeFields(FieldList<Canvas>& f);

  [[nodiscard]] float scaleFactor() const;
  // The canvas's size in canvas units.
  [[nodiscard]] Vec2 size() const;
  // Drawn on the screen (not in world space) and with no Canvas above it.
  [[nodiscard]] bool isScreenRoot() const { return !worldSpace && isRootCanvas(); }
  // No Canvas above it: it is drawn itself (a canvas inside another one is a plain part
  // of that one's tree).
  [[nodiscard]] bool isRootCanvas() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Screen canvases: puts the Transform at the screen's centre with the scale factor.
  void Place();

 private:
  friend class UISystem;
  int uiSlot_ = -1;
};

// Multiplies the alpha of everything drawn below it (itself included), with the groups
// above it.
class CanvasGroup final : public Component {
  QD_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;

  static void DescribeFields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Limit(0, 1)
        .Add("interactable", &CanvasGroup::interactable)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};

}  // namespace qd

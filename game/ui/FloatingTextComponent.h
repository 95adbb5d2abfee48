#pragma once
// One pooled floating text: lays out the text in its style and animates it over its
// lifetime in scaled game time, then frees its object (makes it inactive).
//
// The object is a child of a screen canvas; each frame it is placed at its anchor's
// screen point (pixels from the bottom-left, z the depth in front of the camera), and the
// text widget (a child) drifts from it along the style's curves. A world text whose point
// has gone behind the camera is freed a frame later.
//
// The style given to Initialize must outlive the animation: the text keeps pointers to
// its curves and gradient (the manager's style list lives as long as its texts).
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class AnimationCurve;
class Camera;
class Gradient;
class Image;
class Outline;
class RectTransform;
class ScriptableText;
class Text;

class FloatingTextComponent final : public Component {
  QD_COMPONENT(FloatingTextComponent)

 public:
  // Settings; when empty at the first enabling, the first of each among the object and
  // its descendants. A text object without an Image simply shows no icon.
  Ref<Text> text;
  Ref<Image> icon;

  // Run-time state of the text being shown.
  Ref<RectTransform> rectTransform;  // the object's own
  float amount = 0;                  // font size at full growth: fontSize + increaseAmount
  float fontSize = 0;                // the style's starting font size
  Vec3 startPosition{0, 0, 0};       // the anchor: a world point, or a screen point for on-screen texts
  const AnimationCurve* animCurveX = nullptr;
  const AnimationCurve* animCurveY = nullptr;
  const AnimationCurve* fontSizeAnimCurve = nullptr;
  float animDuration = 0;  // lifetime, seconds: the later last key of the two drift curves
  const Gradient* colorGradient = nullptr;
  Ref<Outline> outline;  // the first among the descendants
  Ref<Camera> cam;
  Vec2 animationDirection{0, 0};
  bool onScreen = false;
  // Added to the text widget's drift, in its own units: set by the manager to lift a text
  // clear of the ones already showing where it appears. Zero at each Initialize.
  Vec2 stackOffset{0, 0};

  static void DescribeFields(FieldList<FloatingTextComponent>& f);

  // Shows `sctText` in style `sct` at `pos` (world; the scattered spawn point) and starts
  // the animation, whose first step runs at once. `targetCam` places world texts.
  void Initialize(const ScriptableText& sct, Vec3 pos, std::string_view sctText, Camera* targetCam);

  // True while the animation runs; a text whose animation was cut short by a deactivation
  // from above stays active without one.
  [[nodiscard]] bool animating() const { return animating_; }
  // The text widget's box on screen now (pixels, centre and size), at the largest size its
  // style grows it to; an estimate from its glyph count and font size.
  [[nodiscard]] Vec2 ScreenCentre() const;
  [[nodiscard]] Vec2 ScreenSize() const;
  // Moves the text widget by `offset` screen pixels more, at once and for the rest of its
  // animation.
  void Lift(Vec2 offset);

  void OnEnable() override;

 private:
  Routine Animate();
  bool animating_ = false;
  bool searchedParts_ = false;
};

}  // namespace qd

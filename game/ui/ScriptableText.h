#pragma once
// One style of floating text: font and size growth, colour over time, icon, outline,
// where the text shows (over a world point or at a fixed place on the screen), scatter
// and drift. A style's index in the ScriptableTextTypeList is its text type.
//
// Units: `offset`, `min` and `max` are added to the world spawn point (world units);
// `animationDirection`, `iconPosition` and `iconSize` are canvas units; curve times are
// seconds of scaled game time. The defaults are those of a fresh entry; content sets the
// values in use (see content/textstyles/).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/gradient.h"
#include "engine/ui/font.h"

namespace qd {

class ScriptableText {
 public:
  std::string textTypeName;  // names the type's pool holder ("<name>Parent")

  static constexpr std::string_view TypeName() { return "ScriptableText"; }
  static void DescribeFields(FieldList<ScriptableText>& f);

  // Read-only views of the settings.
  [[nodiscard]] bool _useIcon() const { return useIcon; }
  [[nodiscard]] const std::shared_ptr<const Texture>& _Icon() const { return icon; }
  [[nodiscard]] Vec2 _iconPosition() const { return iconPosition; }
  [[nodiscard]] Vec2 _iconSize() const { return iconSize; }
  [[nodiscard]] Vec2 _offset() const { return offset; }
  [[nodiscard]] Vec2 _min() const { return min; }
  [[nodiscard]] Vec2 _max() const { return max; }
  [[nodiscard]] bool _onScreen() const { return onScreen; }
  [[nodiscard]] Vec2 _animationDirection() const { return animationDirection; }
  [[nodiscard]] const AnimationCurve& _animCurveX() const { return animCurveX; }
  [[nodiscard]] const AnimationCurve& _animCurveY() const { return animCurveY; }
  [[nodiscard]] const std::shared_ptr<const Font>& _font() const { return font; }
  [[nodiscard]] int _fontSize() const { return fontSize; }
  [[nodiscard]] int _increaseAmount() const { return increaseAmount; }
  [[nodiscard]] const AnimationCurve& _fontSizeAnimation() const { return fontSizeAnimation; }
  [[nodiscard]] float _fontAnimLength() const { return fontAnimLength; }
  [[nodiscard]] const Gradient& _colorGradient() const { return colorGradient; }
  // The fixed place of an on-screen text in pixels from the bottom-left of the current
  // world's screen: (xAxis × width, yAxis × height, 0).
  [[nodiscard]] Vec3 _screenPosition() const;

 private:
  bool useIcon = false;
  std::shared_ptr<const Texture> icon;  // null: the icon keeps its own picture
  Vec2 iconPosition{0, 0};              // local position in the text object
  Vec2 iconSize{100, 100};
  Vec2 offset{0, 0};  // added to the spawn point's x and y
  Vec2 min{0, 0};     // random scatter box added to the spawn point, corners included
  Vec2 max{0, 0};
  bool onScreen = false;  // a fixed screen place instead of the spawn point
  float xAxis = 0.5f;     // with onScreen: fractions of the screen's width and height
  float yAxis = 0.5f;
  // Offset of the text from its anchor where a drift curve is at 1.
  Vec2 animationDirection{0, 0};
  // Share (0..1) of the x and y drift over time; the later last key is the lifetime.
  AnimationCurve animCurveX = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve animCurveY = AnimationCurve::Linear(0, 0, 1, 1);
  std::shared_ptr<const Font> font;  // null: the default font
  int fontSize = 20;                 // canvas units
  int increaseAmount = 10;           // growth of the font size along fontSizeAnimation
  AnimationCurve fontSizeAnimation = AnimationCurve::Linear(0, 0, 1, 1);  // share of the growth
  float fontAnimLength = 0;  // kept for content; nothing reads it
  // Colour over the first second (its time runs 0..1, then holds the last colour).
  Gradient colorGradient;

 public:
  bool useOutline = false;
  Color outlineColor{0, 0, 0, 1};
  Vec2 outlineEffectDistance{1, -1};  // canvas units
};

}  // namespace qd

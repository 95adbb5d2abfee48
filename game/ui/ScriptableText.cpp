/*
 * Lists the style's fields by name for the content loader and turns the screen fractions of an
 * on-screen text into pixels.
 */
#include "game/ui/ScriptableText.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace qd {

// Each Limit bounds the field added just before it: fontSize 1 to 400, increaseAmount -400 to 400,
// so a negative amount makes the text shrink.
void ScriptableText::DescribeFields(FieldList<ScriptableText>& f) {
  f.Add("textTypeName", &ScriptableText::textTypeName)
      .Add("useIcon", &ScriptableText::useIcon)
      .Add("icon", &ScriptableText::icon)
      .Add("iconPosition", &ScriptableText::iconPosition)
      .Add("iconSize", &ScriptableText::iconSize)
      .Add("offset", &ScriptableText::offset)
      .Add("min", &ScriptableText::min)
      .Add("max", &ScriptableText::max)
      .Add("onScreen", &ScriptableText::onScreen)
      .Add("xAxis", &ScriptableText::xAxis)
      .Add("yAxis", &ScriptableText::yAxis)
      .Add("animationDirection", &ScriptableText::animationDirection)
      .Add("animCurveX", &ScriptableText::animCurveX)
      .Add("animCurveY", &ScriptableText::animCurveY)
      .Add("font", &ScriptableText::font)
      .Add("fontSize", &ScriptableText::fontSize)
      .Limit(1, 400)
      .Add("increaseAmount", &ScriptableText::increaseAmount)
      .Limit(-400, 400)
      .Add("fontSizeAnimation", &ScriptableText::fontSizeAnimation)
      .Add("fontAnimLength", &ScriptableText::fontAnimLength)
      .Add("colorGradient", &ScriptableText::colorGradient)
      .Add("useOutline", &ScriptableText::useOutline)
      .Add("outlineColor", &ScriptableText::outlineColor)
      .Add("outlineEffectDistance", &ScriptableText::outlineEffectDistance);
}

// Reads the screen size on every call, so the place follows a resize. On a 360 by 640 screen the
// default fractions of 0.5 give (180, 320, 0). Fractions outside 0..1 are not clamped and land off
// the screen.
Vec3 ScriptableText::_screenPosition() const {
  const RenderSystem& screen = RenderSystem::Of(World::Current());
  return Vec3{xAxis * static_cast<float>(screen.screenWidth()), yAxis * static_cast<float>(screen.screenHeight()), 0};
}

}  // namespace qd

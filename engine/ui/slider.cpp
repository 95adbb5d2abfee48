/*
 * Keeps a number inside a range and shows it as a bar. The setters all end in the same step, which
 * constrains the value and then stretches the fill rectangle if there is one. Without one, drawing
 * adds the bar's own quads.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace qd {

void Slider::DescribeFields(FieldList<Slider>& f) {
  f.AddBase<Graphic>()
      .Add("minValue", &Slider::minValue_)
      .Limit(-1000000, 1000000)
      .Add("maxValue", &Slider::maxValue_)
      .Limit(-1000000, 1000000)
      .Add("value", &Slider::value_)
      .Limit(-1000000, 1000000)
      .Add("wholeNumbers", &Slider::wholeNumbers_)
      .Add("fillRect", &Slider::fillRect)
      .Add("backgroundColor", &Slider::backgroundColor)
      .Add("fillColor", &Slider::fillColor);
}

float Slider::Constrain(float v) const {
  // std::clamp needs the lower bound first, and minValue_ may be the larger of the two.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  const float span = maxValue_ - minValue_;
  // A reversed range works too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return std::abs(span) < 1e-12f ? 0.0f : Clamp01((value_ - minValue_) / span);
}

void Slider::SetMinValue(float v) {
  minValue_ = wholeNumbers_ ? std::round(v) : v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = wholeNumbers_ ? std::round(v) : v;
  SetValue(value_);
}

void Slider::SetValue(float v) {
  value_ = Constrain(v);
  UpdateFill();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  if (whole) {
    // Whole limits keep the rounding in Constrain inside the range; with a limit of 2.6, a value
    // of 2.6 would round to 3.
    minValue_ = std::round(minValue_);
    maxValue_ = std::round(maxValue_);
  }
  SetValue(value_);
}

void Slider::Awake() {
  Graphic::Awake();
  // Described fields are written straight to the members, so this pass does the rounding, clamping
  // and fill update that the setters would have done.
  SetWholeNumbers(wholeNumbers_);
}

void Slider::UpdateFill() {
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = normalizedValue();
  }
}

void Slider::Populate(std::vector<UiQuad>& out, float /*pixelsPerUnit*/) {
  if (fillRect) return;  // the fill is a widget of its own
  const Rect r = rectTransform().rect();
  UiQuad bg;
  bg.min = r.min();
  bg.max = r.max();
  bg.color = backgroundColor * color;
  out.push_back(bg);
  const float t = normalizedValue();
  if (t <= 0) return;
  UiQuad fill = bg;
  fill.max.x = r.x + r.width * t;
  fill.uv1.x = t;
  fill.color = fillColor * color;
  out.push_back(fill);
}

}  // namespace qd

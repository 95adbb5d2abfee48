#pragma once
// A value between a minimum and a maximum, shown as a bar filled from the left.
//
// With a fillRect (a child's RectTransform, usually holding the fill Image) the slider
// stretches that rectangle's right anchor to the value, as a scene's hand-made bar
// expects. Without one it draws itself: its rectangle in backgroundColor and the filled
// part in fillColor, both tinted by `color`.
//
// The value is kept within [minValue, maxValue] and rounded to whole numbers when
// wholeNumbers is set; changing the range moves the value into it.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace qd {

class Slider final : public Graphic {
  QD_COMPONENT(Slider)

 public:
  Ref<RectTransform> fillRect;
  Color backgroundColor{0.15f, 0.15f, 0.15f, 1.0f};
  Color fillColor = Color::White();

  static void DescribeFields(FieldList<Slider>& f);

  [[nodiscard]] float minValue() const { return minValue_; }
  [[nodiscard]] float maxValue() const { return maxValue_; }
  [[nodiscard]] float value() const { return value_; }
  [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
  // Where the value sits in the range, 0..1 (0 for an empty range).
  [[nodiscard]] float normalizedValue() const;

  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetValue(float v);
  void SetNormalizedValue(float t) { SetValue(Lerp(minValue_, maxValue_, t)); }
  void SetWholeNumbers(bool whole);

  void Awake() override;
  void Populate(std::vector<UiQuad>& out, float pixelsPerUnit) override;

 private:
  [[nodiscard]] float Constrain(float v) const;
  void UpdateFill();

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace qd

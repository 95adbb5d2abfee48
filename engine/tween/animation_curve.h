#pragma once
// A curve of keys (time in seconds, value) evaluated with cubic Hermite interpolation
// between keys and held flat before the first key and after the last. Content files fill
// it as {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1, "inTangent": 0}]}.
//
// Tangents (value per second) are optional: a key that gives none gets a smooth one (the
// slope through its neighbours; an end key takes the slope towards its one neighbour, so
// two bare keys make a straight line). An infinite tangent holds the key's value until the
// next key. Keys are expected in increasing time.
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/reflect_fwd.h"

namespace qd {

struct CurveKey {
  // The tangent of a key that gives none.
  static constexpr float kAutoTangent = std::numeric_limits<float>::quiet_NaN();

  float time = 0;
  float value = 0;
  float inTangent = kAutoTangent;
  float outTangent = kAutoTangent;

  static constexpr std::string_view TypeName() { return "CurveKey"; }
  static void DescribeFields(FieldList<CurveKey>& f);
};

class AnimationCurve {
 public:
  std::vector<CurveKey> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> curveKeys) : keys(std::move(curveKeys)) {}

  // A straight line from (t0, v0) to (t1, v1).
  [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1), flat at both ends.
  [[nodiscard]] static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // `value` from t0 to t1.
  [[nodiscard]] static AnimationCurve Constant(float t0, float t1, float value);

  // 0 for a curve without keys.
  [[nodiscard]] float Evaluate(float time) const;
  // Time of the last key (seconds), 0 without keys.
  [[nodiscard]] float lastKeyTime() const { return keys.empty() ? 0.0f : keys.back().time; }

  static constexpr std::string_view TypeName() { return "AnimationCurve"; }
  static void DescribeFields(FieldList<AnimationCurve>& f);
};

}  // namespace qd

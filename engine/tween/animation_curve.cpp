/*
 * Evaluates keyed curves by finding the segment around a time, taking the slope at each of its
 * ends and blending values and slopes with a cubic. Missing tangents are worked out anew on each
 * evaluation, so edits to keys take effect at once.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflect.h"

namespace qd {
namespace {

float Slope(const CurveKey& a, const CurveKey& b) {
  float dt = b.time - a.time;
  return dt > 0 ? (b.value - a.value) / dt : 0.0f;
}

// The slope the curve leaves (out) or reaches (in) key i with.
float Tangent(const std::vector<CurveKey>& keys, size_t i, bool out) {
  float given = out ? keys[i].outTangent : keys[i].inTangent;
  if (!std::isnan(given)) return given;
  if (i == 0) return Slope(keys[0], keys[1]);
  if (i + 1 == keys.size()) return Slope(keys[i - 1], keys[i]);
  return Slope(keys[i - 1], keys[i + 1]);
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 > t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the segment is (i - 1, i).
  auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  // Of keys sharing a time, the last starts the segment: with times 0, 1, 1, 2, time 1 gives i =
  // 3, so the value jumps there.
  size_t i = static_cast<size_t>(after - keys.begin());
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float m0 = Tangent(keys, i - 1, true);
  float m1 = Tangent(keys, i, false);
  // Checked before the blend, where an infinite slope would give infinity or NaN.
  if (std::isinf(m0) || std::isinf(m1)) return a.value;  // stepped
  // Slopes are per second, hence the factor dt below. EaseInOut(0, 0, 2, 10) at 0.5 has s = 0.25,
  // weighs the end value by 0.15625 and returns 1.5625.
  float s = (time - a.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * m0 + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * dt * m1;
}

void AnimationCurve::DescribeFields(FieldList<AnimationCurve>& f) { f.Add("keys", &AnimationCurve::keys); }

void CurveKey::DescribeFields(FieldList<CurveKey>& f) {
  f.Add("time", &CurveKey::time).Add("value", &CurveKey::value);
  f.Add("inTangent", &CurveKey::inTangent).Add("outTangent", &CurveKey::outTangent);
}

}  // namespace qd

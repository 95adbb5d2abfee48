/*
 * Evaluate clamps the time, then uses Segment on each key list to find the neighbouring keys and
 * mixes them linearly. Colour and alpha are looked up separately, so the two lists may differ in
 * length and key times. The DescribeFields functions tie field names to members.
 */
#include "engine/tween/gradient.h"

#include <algorithm>

#include "engine/core/reflect.h"

namespace qd {
namespace {

// Index of the first key after `time` and the blend towards it from the key before;
// keys need `time` members.
template <class Key>
std::pair<size_t, float> Segment(const std::vector<Key>& keys, float time) {
  // A key exactly at `time` counts as passed, so where two keys share a time the later one wins,
  // giving a hard step.
  auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  size_t i = static_cast<size_t>(after - keys.begin());
  if (i == 0) return {0, 0.0f};
  if (i == keys.size()) return {i - 1, 1.0f};
  float span = keys[i].time - keys[i - 1].time;
  // Keys at 0.2 and 0.6 with time 0.3 give 0.1 / 0.4 = 0.25.
  return {i, span > 0 ? (time - keys[i - 1].time) / span : 1.0f};
}

}  // namespace

Gradient Gradient::Blend(Color from, Color to) {
  Gradient g;
  g.colorKeys = {{from, 0}, {to, 1}};
  g.alphaKeys = {{from.a, 0}, {to.a, 1}};
  return g;
}

Color Gradient::Evaluate(float time) const {
  time = Clamp01(time);
  Color c = Color::White();
  if (!colorKeys.empty()) {
    auto [i, f] = Segment(colorKeys, time);
    const Color& b = colorKeys[i].color;
    const Color& a = i > 0 ? colorKeys[i - 1].color : b;
    c = LerpUnclamped(a, b, f);
  }
  // Drops the alpha mixed from the colour keys, which Blend fills from its arguments.
  c.a = 1;
  if (!alphaKeys.empty()) {
    auto [i, f] = Segment(alphaKeys, time);
    float b = alphaKeys[i].alpha;
    float a = i > 0 ? alphaKeys[i - 1].alpha : b;
    c.a = a + (b - a) * f;
  }
  return c;
}

void GradientColorKey::DescribeFields(FieldList<GradientColorKey>& f) {
  f.Add("color", &GradientColorKey::color).Add("time", &GradientColorKey::time);
}

void GradientAlphaKey::DescribeFields(FieldList<GradientAlphaKey>& f) {
  f.Add("alpha", &GradientAlphaKey::alpha).Add("time", &GradientAlphaKey::time);
}

void Gradient::DescribeFields(FieldList<Gradient>& f) {
  f.Add("colorKeys", &Gradient::colorKeys).Add("alphaKeys", &Gradient::alphaKeys);
}

}  // namespace qd

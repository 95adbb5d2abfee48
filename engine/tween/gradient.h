#pragma once
// A colour gradient over time 0..1: colour keys give red, green and blue, alpha keys give
// alpha, each blended linearly between neighbouring keys and held beyond the first and the
// last. Without colour keys it is white, without alpha keys opaque. Content files fill it as
// {"colorKeys": [{"color": ..., "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]};
// keys are expected in increasing time.
#include <string_view>
#include <vector>

#include "engine/core/reflect_fwd.h"
#include "engine/math/math.h"

namespace qd {

struct GradientColorKey {
  Color color = Color::White();  // its alpha is not used
  float time = 0;

  static constexpr std::string_view TypeName() { return "GradientColorKey"; }
  static void DescribeFields(FieldList<GradientColorKey>& f);
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;

  static constexpr std::string_view TypeName() { return "GradientAlphaKey"; }
  static void DescribeFields(FieldList<GradientAlphaKey>& f);
};

class Gradient {
 public:
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  // From `from` at 0 to `to` at 1, alpha included.
  [[nodiscard]] static Gradient Blend(Color from, Color to);

  // Time is clamped to 0..1.
  [[nodiscard]] Color Evaluate(float time) const;

  static constexpr std::string_view TypeName() { return "Gradient"; }
  static void DescribeFields(FieldList<Gradient>& f);
};

}  // namespace qd

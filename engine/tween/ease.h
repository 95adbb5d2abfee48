#pragma once
// Ease curves: map a tween's linear progress t (0..1) to the eased progress. Every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1; the Back curves overshoot between.
namespace qd {

enum class Ease : unsigned char {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,  // OutQuad is the default of every tween: 1 - (1 - t)^2
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  OutBounce,
};

// Eased progress for t, with t clamped to 0..1.
[[nodiscard]] float EaseValue(Ease ease, float t);

}  // namespace qd

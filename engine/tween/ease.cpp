/*
 * Gives callers an ordinary function over the inline EaseCurve.
 */
#include "engine/tween/ease.h"

#include "engine/tween/ease_curve.h"

namespace qd {

float EaseValue(Ease ease, float t) { return detail::EaseCurve(ease, t); }

}  // namespace qd

#pragma once
// The tween library as game code calls it: each function works on the tween system of the
// transform's world, or of the current world. See tween_system.h for what each tween does
// and tween.h for the options of the handles they return.
//
//   Tweens::LocalRotate(weapon, {e.x, maxRotateY, e.z}, rotSpeed)
//       .SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
//   Tweens::Sequence().AppendCallback(Fire).AppendInterval(0.15f).AppendCallback(Flash);
#include <functional>

#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qd {
class Transform;
}

namespace qd::Tweens {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float durationSec);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float durationSec);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float durationSec);

Tween LocalRotate(Transform& transform, Vec3 endEulerDeg, float durationSec);
Tween Rotate(Transform& transform, Vec3 endEulerDeg, float durationSec);
Tween LookAt(Transform& transform, Vec3 worldPoint, float durationSec, Vec3 worldUp = vec3::up);
Tween PunchScale(Transform& transform, Vec3 punch, float durationSec, int vibrato = 10, float elasticity = 1);
Tween ShakeRotation(Transform& transform, float durationSec, float strengthDeg = 90, int vibrato = 10,
                    float randomnessDeg = 90, bool fadeOut = true);

qd::Sequence Sequence();

void PauseAll();
void KillAll();
[[nodiscard]] int ActiveCount();

}  // namespace qd::Tweens

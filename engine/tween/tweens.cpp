/*
 * Forwards each call to one world's TweenSystem, which does the work; no state is kept here.
 * Functions that take a Transform use the system of that transform's world, so they also suit an
 * object outside the current world. Getter and setter tweens, sequences and the whole-system calls
 * have no object to ask, so they go to World::Current().
 */
#include "engine/tween/tweens.h"

#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"

namespace qd::Tweens {
namespace {
// Looked up on each call, so a change of the current world counts from the next call on.
TweenSystem& Current() { return TweenSystem::Of(World::Current()); }
TweenSystem& Of(Transform& t) { return TweenSystem::Of(t.world()); }
}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float durationSec) {
  return Current().To(std::move(getter), std::move(setter), end, durationSec);
}
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float durationSec) {
  return Current().To(std::move(getter), std::move(setter), end, durationSec);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float durationSec) {
  return Current().To(std::move(getter), std::move(setter), end, durationSec);
}

Tween LocalRotate(Transform& transform, Vec3 endEulerDeg, float durationSec) {
  return Of(transform).LocalRotate(transform, endEulerDeg, durationSec);
}
Tween Rotate(Transform& transform, Vec3 endEulerDeg, float durationSec) {
  return Of(transform).Rotate(transform, endEulerDeg, durationSec);
}
Tween LookAt(Transform& transform, Vec3 worldPoint, float durationSec, Vec3 worldUp) {
  return Of(transform).LookAt(transform, worldPoint, durationSec, worldUp);
}
Tween PunchScale(Transform& transform, Vec3 punch, float durationSec, int vibrato, float elasticity) {
  return Of(transform).PunchScale(transform, punch, durationSec, vibrato, elasticity);
}
Tween ShakeRotation(Transform& transform, float durationSec, float strengthDeg, int vibrato, float randomnessDeg,
                    bool fadeOut) {
  return Of(transform).ShakeRotation(transform, durationSec, strengthDeg, vibrato, randomnessDeg, fadeOut);
}

// The return type needs its qd:: because in this namespace the plain name Sequence means this
// function.
qd::Sequence Sequence() { return Current().NewSequence(); }

void PauseAll() { Current().PauseAll(); }
void KillAll() { Current().KillAll(); }
int ActiveCount() { return Current().ActiveCount(); }

}  // namespace qd::Tweens

/*
 * Turns each request for a tween into a filled-in track, what to animate and where it ends, and
 * hands it to the one pool this system owns. The caller gets back a handle built from the pool's
 * id. Start values are left at their defaults here, since the pool reads the real ones when the
 * tween begins, after any delay. Pausing, killing, counting and the frame step go straight to the
 * pool, which holds all running state.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/tween/tween_internal.h"

namespace qd {

TweenSystem::TweenSystem() : pool_(std::make_unique<detail::TweenPool>()) {}
// Defined here because destroying the unique_ptr needs the full TweenPool type, which the header
// only declares.
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(World& world) {
  if (TweenSystem* system = world.GetSystem<TweenSystem>()) return *system;
  return world.AddSystem(std::make_unique<TweenSystem>());
}

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                      float durationSec) {
  // The 0 is a placeholder: StartTrack replaces it with the getter's value when the tween begins.
  // Without a getter the tween runs from 0.
  return Tween(pool_->Create(detail::FloatTrack{std::move(getter), std::move(setter), 0, end}, durationSec));
}

Tween TweenSystem::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float durationSec) {
  return Tween(pool_->Create(detail::Vec3Track{std::move(getter), std::move(setter), {}, end}, durationSec));
}

Tween TweenSystem::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                      float durationSec) {
  return Tween(pool_->Create(detail::ColorTrack{std::move(getter), std::move(setter), {}, end}, durationSec));
}

Tween TweenSystem::LocalRotate(Transform& transform, Vec3 endEulerDeg, float durationSec) {
  detail::RotationTrack track;
  track.transform = &transform;
  track.goal = detail::RotationGoal::Local;
  track.to = EulerToQuat(endEulerDeg);
  return Tween(pool_->Create(std::move(track), durationSec));
}

Tween TweenSystem::Rotate(Transform& transform, Vec3 endEulerDeg, float durationSec) {
  detail::RotationTrack track;
  track.transform = &transform;
  track.goal = detail::RotationGoal::World;
  track.to = EulerToQuat(endEulerDeg);
  return Tween(pool_->Create(std::move(track), durationSec));
}

Tween TweenSystem::LookAt(Transform& transform, Vec3 worldPoint, float durationSec, Vec3 worldUp) {
  detail::RotationTrack track;
  track.transform = &transform;
  track.goal = detail::RotationGoal::LookAtPoint;
  // The end rotation depends on where the transform stands, so only the point is stored and
  // StartTrack works out `to`.
  track.point = worldPoint;
  track.up = worldUp;
  return Tween(pool_->Create(std::move(track), durationSec));
}

Tween TweenSystem::PunchScale(Transform& transform, Vec3 punch, float durationSec, int vibrato, float elasticity) {
  detail::PunchTrack track;
  track.transform = &transform;
  track.punch = punch;
  // Below 1 there would be no full swing; a vibrato of 0 would leave the wave at zero throughout.
  track.vibrato = std::max(1, vibrato);
  track.elasticity = Clamp01(elasticity);
  return Tween(pool_->Create(std::move(track), durationSec));
}

Tween TweenSystem::ShakeRotation(Transform& transform, float durationSec, float strengthDeg, int vibrato,
                                 float randomnessDeg, bool fadeOut) {
  detail::ShakeTrack track;
  track.transform = &transform;
  track.strengthDeg = strengthDeg;
  // NextShakePoint divides by vibrato when fading out, so it must be at least 1. That gives one
  // shake point between two segments.
  track.vibrato = std::max(1, vibrato);
  // Half a turn either way already reaches every angle, so a wider range would add nothing.
  track.randomnessDeg = std::clamp(randomnessDeg, 0.0f, 180.0f);
  track.fadeOut = fadeOut;
  return Tween(pool_->Create(std::move(track), durationSec));
}

Sequence TweenSystem::NewSequence() { return Sequence(pool_->CreateSequence()); }

void TweenSystem::PauseAll() { pool_->PauseAll(); }
void TweenSystem::KillAll() { pool_->KillAll(); }
int TweenSystem::ActiveCount() const { return pool_->activeCount(); }

void TweenSystem::TweenStep(float scaledDeltaSec, float realDeltaSec) { pool_->Step(scaledDeltaSec, realDeltaSec); }

}  // namespace qd

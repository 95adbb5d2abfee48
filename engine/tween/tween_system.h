#pragma once
// The world's tween runner. It makes tweens and sequences and advances them in the frame's
// tween update (after the timed routines, before the animation): scaled tweens by the
// scaled delta, the ones that ignore the time scale by the real delta.
//
// Tweens made during an update (in a callback) take their first step in the next one.
// Performance: tween records live in a pool that only grows, sequence step storage is
// reused, so a frame in steady play allocates nothing.
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace qd {

namespace detail {
class TweenPool;
}  // namespace detail

class TweenSystem final : public WorldSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The world's tween system, added on first use.
  static TweenSystem& Of(World& world);

  // From the getter's value at the tween's start to `end` over `durationSec`, handing every
  // new value to the setter.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float durationSec);
  Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float durationSec);
  Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float durationSec);

  // Turns the local (or world) rotation to the Euler angles (degrees) by the shortest path.
  Tween LocalRotate(Transform& transform, Vec3 endEulerDeg, float durationSec);
  Tween Rotate(Transform& transform, Vec3 endEulerDeg, float durationSec);
  // Turns the transform to face `worldPoint` (as read when the tween starts), keeping
  // `worldUp` as its up hint.
  Tween LookAt(Transform& transform, Vec3 worldPoint, float durationSec, Vec3 worldUp = vec3::up);
  // The local scale swings around its start value: `vibrato` swings towards start + punch,
  // each followed by a swing backwards `elasticity` (0..1) as far, the amplitude fading to
  // 0. Ends exactly at the start scale.
  Tween PunchScale(Transform& transform, Vec3 punch, float durationSec, int vibrato = 10, float elasticity = 1);
  // The local rotation jumps between `vibrato` random rotations of up to `strengthDeg`
  // around its start rotation; each one turns away from the last by 180 degrees give or
  // take `randomnessDeg`. With `fadeOut` they shrink towards the end. Ends exactly at the
  // start rotation.
  Tween ShakeRotation(Transform& transform, float durationSec, float strengthDeg = 90, int vibrato = 10,
                      float randomnessDeg = 90, bool fadeOut = true);
  // An empty sequence; fill it before the next tween update.
  Sequence NewSequence();

  // Pauses every tween and sequence alive now, also those that have not had their first
  // step yet. Tweens made afterwards run.
  void PauseAll();
  void KillAll();
  // Tweens and sequences alive; the tweens inside a sequence are not counted.
  [[nodiscard]] int ActiveCount() const;

  void TweenStep(float scaledDeltaSec, float realDeltaSec) override;

 private:
  std::unique_ptr<detail::TweenPool> pool_;
};

}  // namespace qd

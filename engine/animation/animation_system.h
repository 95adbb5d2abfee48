#pragma once
// Steps every enabled Animator in the frame's animation step (scaled time), in the order
// they were enabled. Animators register themselves while enabled; the system is added to
// a world by the first animator that needs it.
#include <cstddef>
#include <vector>

#include "engine/core/world.h"

namespace qd {

class Animator;

class AnimationSystem final : public WorldSystem {
 public:
  AnimationSystem();
  // The world's animation system, added when it has none yet.
  [[nodiscard]] static AnimationSystem& Of(World& world);

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  [[nodiscard]] size_t animatorCount() const;

  void AnimationStep(float scaledDeltaSec) override;

 private:
  std::vector<Animator*> animators_;  // null where one left during a step
  bool stepping_ = false;
};

}  // namespace qd

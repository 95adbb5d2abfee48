#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"

namespace qd {

AnimationSystem::AnimationSystem() { animators_.reserve(64); }

AnimationSystem& AnimationSystem::Of(World& world) {
  if (AnimationSystem* system = world.GetSystem<AnimationSystem>()) return *system;
  return world.AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::Register(Animator& animator) { animators_.push_back(&animator); }

void AnimationSystem::Unregister(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  if (stepping_) {
    *it = nullptr;  // the step in progress walks by index; the gap closes after it
  } else {
    animators_.erase(it);
  }
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Animator* a) { return a != nullptr; }));
}

void AnimationSystem::AnimationStep(float scaledDeltaSec) {
  stepping_ = true;
  // Animators enabled by an event during this step start with the next one.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    if (Animator* a = animators_[i]) a->Advance(scaledDeltaSec);
  }
  stepping_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace qd

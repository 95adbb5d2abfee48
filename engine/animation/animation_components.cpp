/*
 * Registers Animator as a component type with the engine.
 */
#include "engine/animation/animation_components.h"

#include "engine/animation/animator.h"

namespace qd {

void RegisterAnimationComponents() { RegisterComponent<Animator>(); }

}  // namespace qd

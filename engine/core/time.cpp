/*
 * Each call goes to the TimeState of the world that is current at that moment, so a world must be
 * current before any of them is used.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace qd::Time {

float deltaTime() {
  const TimeState& t = World::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
float time() { return static_cast<float>(World::Current().time().time); }
float unscaledTime() { return static_cast<float>(World::Current().time().unscaledTime); }
float timeScale() { return World::Current().time().timeScale; }
// A negative scale becomes 0, so scaled time can stand still but never run backwards.
void SetTimeScale(float scale) { World::Current().time().timeScale = scale < 0 ? 0 : scale; }
uint64_t frameCount() { return World::Current().time().frameCount; }

}  // namespace qd::Time

#pragma once
// Game time of the current world. Scaled time follows the global time scale; inside a
// physics step the delta is the fixed step.
#include <cstdint>

namespace qd {

struct TimeState {
  double time = 0;            // scaled seconds since the world started
  double unscaledTime = 0;    // real seconds since the world started
  float deltaTime = 0;        // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // real frame time is capped to this
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  bool inFrame = false;  // inside World::Tick
};

namespace Time {
[[nodiscard]] float deltaTime();          // the fixed step inside a physics step
[[nodiscard]] float unscaledDeltaTime();
[[nodiscard]] float fixedDeltaTime();
[[nodiscard]] float time();
[[nodiscard]] float unscaledTime();
[[nodiscard]] float timeScale();
void SetTimeScale(float scale);
[[nodiscard]] uint64_t frameCount();
}  // namespace Time

}  // namespace qd

#pragma once
// Gives the process-wide advertising service its time: once per frame, with the frame's
// real (unscaled) seconds, so loads and unpresented shows keep going while the game runs
// in slow motion. The app adds it to its world; game components may call Of.
#include "engine/core/world.h"

namespace qd {

class AdsSystem final : public WorldSystem {
 public:
  // The world's AdsSystem, added if missing. Not from inside a system's step.
  static AdsSystem& Of(World& world);

  void TweenStep(float scaledDeltaSec, float realDeltaSec) override;
};

}  // namespace qd

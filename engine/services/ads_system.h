#pragma once
// Gives the process-wide advertising service its time: once per frame, with the frame's
// real (unscaled) seconds, so loads and unpresented shows keep going while the game runs
// in slow motion. The app adds it to its world; game components may call Of.
//
// While an interstitial shows, the game stands still: from the frame after the show began
// the world's time scale is 0, and the scale the game had (or set meanwhile) comes back in
// the frame the show ends. No press reaches the game while it shows, the one that closes
// it included (Input's ownership rule).
#include "engine/core/world.h"

namespace qd {

class AdsSystem final : public WorldSystem {
 public:
  // The world's AdsSystem, added if missing. Not from inside a system's step.
  static AdsSystem& Of(World& world);

  explicit AdsSystem(World& world) : world_(world) {}

  void InputStep(Input& input) override;
  void TweenStep(float scaledDeltaSec, float realDeltaSec) override;

  // True while this system holds the game's time for a showing advertisement.
  [[nodiscard]] bool holdingTime() const { return holding_; }

 private:
  void HoldTimeWhileShowing();

  World& world_;
  float resumeTimeScale_ = 1;
  bool holding_ = false;
  bool pressDuringShow_ = false;
};

}  // namespace qd

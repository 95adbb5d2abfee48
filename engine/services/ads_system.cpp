#include "engine/services/ads_system.h"

#include <memory>

#include "engine/services/ads.h"

namespace qd {

AdsSystem& AdsSystem::Of(World& world) {
  if (AdsSystem* system = world.GetSystem<AdsSystem>()) return *system;
  return world.AddSystem(std::make_unique<AdsSystem>(world));
}

void AdsSystem::InputStep(Input& input) {
  // A press that began on the advertisement stays its own down to the release, also when
  // the advertisement closes first.
  const bool showing = Ads::Get().isShowingInterstitial();
  if (showing && (input.pointerWentDown() || input.pointerHeld() || input.pointerWentUp())) pressDuringShow_ = true;
  if (pressDuringShow_) input.ClaimPointer();
  if (!input.pointerHeld() && !showing) pressDuringShow_ = false;
}

void AdsSystem::TweenStep(float /*scaledDeltaSec*/, float realDeltaSec) {
  Ads::Get().Update(realDeltaSec);
  HoldTimeWhileShowing();
}

void AdsSystem::HoldTimeWhileShowing() {
  float& scale = world_.time().timeScale;
  if (Ads::Get().isShowingInterstitial()) {
    if (!holding_ || scale != 0) resumeTimeScale_ = scale;  // what the game had, or set meanwhile
    holding_ = true;
    scale = 0;
    return;
  }
  if (!holding_) return;
  holding_ = false;
  scale = resumeTimeScale_;
}

}  // namespace qd

#include "engine/services/ads_system.h"

#include <memory>

#include "engine/services/ads.h"

namespace qd {

AdsSystem& AdsSystem::Of(World& world) {
  if (AdsSystem* system = world.GetSystem<AdsSystem>()) return *system;
  return world.AddSystem(std::make_unique<AdsSystem>());
}

void AdsSystem::TweenStep(float /*scaledDeltaSec*/, float realDeltaSec) {
  Ads::Get().Update(realDeltaSec);
}

}  // namespace qd

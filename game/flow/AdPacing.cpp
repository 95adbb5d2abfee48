#include "game/flow/AdPacing.h"

#include "engine/core/component.h"
#include "engine/services/ads.h"

namespace qd {

namespace {
constexpr int kDeathsPerAdvert = 3;  // a showing once the counter reaches this
}  // namespace

void AdPacing::StartedAt(int levelNum) {
  // A player who has passed a level before may be shown advertisements from the start;
  // a newcomer not before the first level is passed.
  if (levelNum > 0) Ads::Get().AllowInterstitials();
}

void AdPacing::LevelSaved() { Ads::Get().AllowInterstitials(); }

void AdPacing::CourseBuilt() { Ads::Get().LoadInterstitialAd(); }

void AdPacing::CountDeathOrReset() {
  if (showAdsCount_ >= kDeathsPerAdvert) {
    showAdsCount_ = 0;
    host_.StartCoroutine(ShowAds(1));
  } else {
    showAdsCount_ += 1;
  }
}

Routine AdPacing::ShowAds(float delay) {
  if (delay > 0) co_await WaitForSeconds{delay};
  AdService& ads = Ads::Get();
  if (ads.IsInterstitialAdReady()) ads.ShowInterstitialAd();
  ads.LoadInterstitialAd();
  co_await NextFrame{};
}

}  // namespace qd

/*
 * Simulates interstitial advertisements on timers, keeps consent answers as preferences, and hands
 * out the region status and one shared consent dialog. A load counts down in Update until
 * FinishLoad makes an advertisement ready; ShowInterstitialAd uses it up, and CloseInterstitial
 * ends the show and restarts the frequency cap. Region questions queue until the next Update.
 * Timed loads, timed closes, the cap and region answers therefore stand still unless Update keeps
 * being called.
 */
#include "engine/services/ads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace qd {
namespace {

constexpr const char* kRegionVariable = "QD_EEA_REGION";

// The stored answer for a network: 1 granted, 0 revoked, missing: never asked.
std::string ConsentKey(AdNetwork network) {
  // AdMob gives "AdsDataPrivacyConsent_AdMob". Changing the prefix or the name from AdNetworkName
  // would leave stored answers unfound, and they would read as Unknown.
  std::string key = "AdsDataPrivacyConsent_";
  key += AdNetworkName(network);
  return key;
}

// The four-iterator std::equal also compares lengths, so a mere prefix does not match. The casts
// matter because std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view AdNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::AdMob:
      return "AdMob";
  }
  return "unknown";
}

// Whole words only, with no trimming: "TRUE" gives true, while "2" or "yes " gives none.
std::optional<bool> ParseEEARegion(std::string_view text) {
  for (std::string_view yes : {"1", "true", "yes", "on", "eea"}) {
    if (SameLetters(text, yes)) return true;
  }
  for (std::string_view no : {"0", "false", "no", "off"}) {
    if (SameLetters(text, no)) return false;
  }
  return std::nullopt;
}

AdsSettings AdsSettingsFromEnvironment() {
  AdsSettings settings;
  settings.minSecBetweenInterstitials = 60;
  settings.holdUntilAllowed = true;
  const char* value = std::getenv(kRegionVariable);
  if (value == nullptr) return settings;
  // This tests whether there is an answer, not what it is: "0" yields an optional holding false
  // and still takes this branch.
  if (std::optional<bool> inEEA = ParseEEARegion(value)) {
    settings.inEEARegion = *inEEA;
  } else {
    Log::Warning(std::string(kRegionVariable) + "='" + value +
                 "' is not a region answer; use 1 or 0. Taking the device to be outside the EEA.");
  }
  return settings;
}

InterstitialPresenter::~InterstitialPresenter() = default;

AdService::AdService(AdsSettings settings) : settings_(std::move(settings)) {}

// The presenter may be gone by now (the process-wide service lives until exit), so it is
// not told; the app takes its panels down when it shuts down.
AdService::~AdService() = default;

// ---- interstitial advertisements ---------------------------------------------------

void AdService::LoadInterstitialAd() {
  ++loadRequests_;
  // ready_ is cleared when a show starts, so the next advertisement can load while the current one
  // is still up.
  if (ready_ || loadLeftSec_ >= 0) return;
  loadLeftSec_ = settings_.interstitialLoadSec;
  if (loadLeftSec_ <= 0) FinishLoad();
}

void AdService::FinishLoad() {
  // Reset on failure too, so that a later LoadInterstitialAd can start again; nothing here retries
  // by itself.
  loadLeftSec_ = -1;
  if (settings_.loadsFail) {
    Log::Debug("ads: the interstitial load found no advertisement");
    return;
  }
  ready_ = true;
  Log::Debug("ads: interstitial ready");
}

bool AdService::IsInterstitialAdReady() const {
  if (!ready_ || showing_) return false;
  if (settings_.holdUntilAllowed && !allowed_) return false;
  // sinceShowSec_ starts at 1e30, so the cap never delays the first show. With a cap of 60, 59
  // seconds of play is too few and 60 is enough.
  return sinceShowSec_ >= settings_.minSecBetweenInterstitials;
}

void AdService::ShowInterstitialAd() {
  if (!IsInterstitialAdReady()) {
    Log::Warning("An interstitial advertisement was asked for but none is ready; nothing shown.");
    return;
  }
  // The state changes before Open because a presenter may call CloseInterstitial from inside it,
  // which would be ignored if showing_ were still false.
  ready_ = false;
  showing_ = true;
  ++shownCount_;
  Log::Info("ads: interstitial shown");
  if (presenter_ != nullptr) {
    presenter_->Open(*this);
    return;
  }
  closeLeftSec_ = settings_.unpresentedCloseSec;
  if (closeLeftSec_ <= 0) CloseInterstitial();
}

void AdService::CloseInterstitial() {
  if (!showing_) return;
  // Cleared before the presenter is told, so a CloseInterstitial call made from its Close returns
  // at once.
  showing_ = false;
  closeLeftSec_ = -1;
  sinceShowSec_ = 0;
  Log::Info("ads: interstitial closed");
  if (presenter_ != nullptr) presenter_->Close(*this);
}

// A running show is closed while presenter_ still names the old presenter, so the one that opened
// the panel gets the Close call.
void AdService::SetInterstitialPresenter(InterstitialPresenter* presenter) {
  if (presenter == presenter_) return;
  // A show in progress ends rather than jumping between panels.
  if (showing_) CloseInterstitial();
  presenter_ = presenter;
}

// ---- data-privacy consent ----------------------------------------------------------

void AdService::GrantDataPrivacyConsent(AdNetwork network) {
  Prefs::SetInt(ConsentKey(network), 1);
  Log::Info("ads: data-privacy consent granted for " + std::string(AdNetworkName(network)));
}

void AdService::RevokeDataPrivacyConsent(AdNetwork network) {
  Prefs::SetInt(ConsentKey(network), 0);
  Log::Info("ads: data-privacy consent revoked for " + std::string(AdNetworkName(network)));
}

ConsentStatus AdService::dataPrivacyConsent(AdNetwork network) const {
  // The default of -1 stands for a missing key; it and any value other than 0 or 1 read as
  // Unknown.
  switch (Prefs::GetInt(ConsentKey(network), -1)) {
    case 1:
      return ConsentStatus::Granted;
    case 0:
      return ConsentStatus::Revoked;
    default:
      return ConsentStatus::Unknown;
  }
}

// ---- region ------------------------------------------------------------------------

void AdService::CheckEEARegionStatus(std::function<void(EEARegionStatus)> callback) {
  // An empty function is dropped here, since calling it in Update would throw
  // std::bad_function_call.
  if (callback) regionCallbacks_.push_back(std::move(callback));
}

// ---- consent dialog ----------------------------------------------------------------

std::shared_ptr<ConsentDialog> AdService::DefaultConsentDialog() {
  if (dialog_ == nullptr) {
    dialog_ = std::make_shared<ConsentDialog>(DefaultConsentDialogContent());
    dialog_->SetAutoAnswer(settings_.consentAutoAnswer);
    dialog_->SetPresenter(dialogPresenter_);
  }
  return dialog_;
}

void AdService::SetConsentDialogPresenter(ConsentDialogPresenter* presenter) {
  dialogPresenter_ = presenter;
  if (dialog_ != nullptr) dialog_->SetPresenter(presenter);
}

void AdService::SetConsentAutoAnswer(ConsentAutoAnswer answer) {
  // After the move only settings_ holds the answer, so the dialog must be given its copy from
  // there.
  settings_.consentAutoAnswer = std::move(answer);
  if (dialog_ != nullptr) dialog_->SetAutoAnswer(settings_.consentAutoAnswer);
}

// ---- time --------------------------------------------------------------------------

void AdService::Update(float realDeltaSec) {
  // Runs before the timed close below, so the frame that ends a show adds nothing to the play
  // time.
  if (!showing_) sinceShowSec_ += realDeltaSec;
  if (loadLeftSec_ >= 0) {
    // A 1 second load with 0.4 second frames goes 0.6, 0.2, -0.2 and finishes in the third.
    loadLeftSec_ -= realDeltaSec;
    if (loadLeftSec_ <= 0) FinishLoad();
  }
  if (closeLeftSec_ >= 0) {
    closeLeftSec_ -= realDeltaSec;
    if (closeLeftSec_ <= 0) CloseInterstitial();
  }
  if (dialog_ != nullptr) dialog_->Update(realDeltaSec);
  if (!regionCallbacks_.empty()) {
    // Callbacks that ask again are answered at the next update.
    regionDelivery_.swap(regionCallbacks_);
    EEARegionStatus status = settings_.inEEARegion ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
    // A callback that calls CheckEEARegionStatus appends to the other vector, so this loop's
    // iterators stay valid.
    for (auto& callback : regionDelivery_) callback(status);
    regionDelivery_.clear();
  }
}

// ---- the process-wide service ------------------------------------------------------

namespace Ads {
namespace {
std::unique_ptr<AdService>& Current() {
  static std::unique_ptr<AdService> service;
  return service;
}
}  // namespace

void Set(std::unique_ptr<AdService> service) {
  Current() = std::move(service);
}

AdService& Get() {
  // The environment is read only when a service is made here; later changes to the variable do not
  // reach it.
  if (Current() == nullptr) Current() = std::make_unique<AdService>(AdsSettingsFromEnvironment());
  return *Current();
}

AdService* TryGet() { return Current().get(); }
}  // namespace Ads

}  // namespace qd

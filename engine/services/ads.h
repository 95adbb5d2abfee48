#pragma once
// Advertising and consent: interstitial advertisements, data-privacy consent for the ad
// network, the region check and the consent dialog.
//
// Game code calls Ads::Get(). No network is ever contacted: a "load" is a timer, and the
// advertisement is a full-screen panel of the game's own, drawn by a presenter that the app
// sets. With no presenter the panel "closes" by itself after a short real-time delay.
//
// Timers and delayed callbacks advance in Update(realDeltaSec); AdsSystem calls it once per
// frame of a world. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/services/consent_dialog.h"

namespace qd {

enum class AdNetwork { AdMob };
[[nodiscard]] std::string_view AdNetworkName(AdNetwork network);  // "AdMob"

enum class ConsentStatus { Unknown, Granted, Revoked };
enum class EEARegionStatus { NotInEEA, InEEA };

struct AdsSettings {
  float interstitialLoadSec = 1.0f;  // real seconds a load takes; 0 loads at once
  bool loadsFail = false;            // every load ends with no advertisement ("no fill")
  float unpresentedCloseSec = 0.5f;  // real seconds a show lasts with no presenter; 0: at once
  bool inEEARegion = false;          // the region check's answer
  ConsentAutoAnswer consentAutoAnswer;  // how the dialog answers with no presenter
  // Frequency cap, as ad networks keep one: after a show ends, no advertisement is ready
  // again until this many seconds of play (updates while none shows) have passed. 0: none.
  float minSecBetweenInterstitials = 0;
  // No advertisement is ready at all until the app calls AllowInterstitials (the game
  // does once the player has passed a level).
  bool holdUntilAllowed = false;
};

// The game's service: a minute of play between two interstitials and none before the
// first passed level, with QD_EEA_REGION applied when it is set (see ParseEEARegion); a
// value it cannot read is logged as a warning and ignored.
[[nodiscard]] AdsSettings AdsSettingsFromEnvironment();
// "1", "true", "yes", "on", "eea" → true; "0", "false", "no", "off" → false (any case);
// anything else → none. For the command line and the environment.
[[nodiscard]] std::optional<bool> ParseEEARegion(std::string_view text);

class AdService;

class InterstitialPresenter {
 public:
  InterstitialPresenter() = default;
  InterstitialPresenter(const InterstitialPresenter&) = delete;
  InterstitialPresenter& operator=(const InterstitialPresenter&) = delete;
  virtual ~InterstitialPresenter();

  // A show began: put the full-screen panel up. Its close button calls
  // ads.CloseInterstitial(), at once or in a later frame.
  virtual void Open(AdService& ads) = 0;
  // The show ended: take the panel down.
  virtual void Close(AdService& ads) = 0;
};

class AdService {
 public:
  explicit AdService(AdsSettings settings = {});
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;
  ~AdService();

  // ---- interstitial advertisements ------------------------------------------------
  // Starts loading the next advertisement; nothing happens while one is loading or ready.
  void LoadInterstitialAd();
  // Loaded, nothing showing, and allowed by the frequency cap and the hold.
  [[nodiscard]] bool IsInterstitialAdReady() const;
  // Ends the hold of holdUntilAllowed; later calls change nothing.
  void AllowInterstitials() { allowed_ = true; }
  // Shows the ready advertisement and uses it up; ignored, with a warning, when none is
  // ready. The show lasts until CloseInterstitial.
  void ShowInterstitialAd();
  [[nodiscard]] bool isShowingInterstitial() const { return showing_; }
  // Ends the show (the panel's close button); no-op when nothing is showing.
  void CloseInterstitial();
  // Not owned; must outlive its use or be replaced first. Null: close on the timer.
  void SetInterstitialPresenter(InterstitialPresenter* presenter);
  [[nodiscard]] InterstitialPresenter* interstitialPresenter() const { return presenter_; }
  [[nodiscard]] int interstitialsShown() const { return shownCount_; }
  [[nodiscard]] int loadRequests() const { return loadRequests_; }

  // ---- data-privacy consent ------------------------------------------------------
  // Kept in the preference store, so an answer holds across runs until changed.
  void GrantDataPrivacyConsent(AdNetwork network);
  void RevokeDataPrivacyConsent(AdNetwork network);
  [[nodiscard]] ConsentStatus dataPrivacyConsent(AdNetwork network) const;

  // ---- region --------------------------------------------------------------------
  // `callback` is called once with the region status, at the next Update, never inside
  // this call.
  void CheckEEARegionStatus(std::function<void(EEARegionStatus)> callback);

  // ---- consent dialog ------------------------------------------------------------
  // The dialog with the default content: made at the first call, the same object at every
  // later call. It stays usable when the service is replaced, but only this service
  // advances its delayed auto-answer.
  [[nodiscard]] std::shared_ptr<ConsentDialog> DefaultConsentDialog();
  // Also applied to the dialog if it has been made. Not owned.
  void SetConsentDialogPresenter(ConsentDialogPresenter* presenter);
  [[nodiscard]] ConsentDialogPresenter* consentDialogPresenter() const { return dialogPresenter_; }
  void SetConsentAutoAnswer(ConsentAutoAnswer answer);

  // ---- time ----------------------------------------------------------------------
  // Advances loads, unpresented shows, the dialog's delayed answer and delivers region
  // answers. Never allocates unless a region answer is delivered.
  void Update(float realDeltaSec);

  [[nodiscard]] const AdsSettings& settings() const { return settings_; }

 private:
  void FinishLoad();

  AdsSettings settings_;
  InterstitialPresenter* presenter_ = nullptr;
  ConsentDialogPresenter* dialogPresenter_ = nullptr;
  std::shared_ptr<ConsentDialog> dialog_;
  std::vector<std::function<void(EEARegionStatus)>> regionCallbacks_;
  std::vector<std::function<void(EEARegionStatus)>> regionDelivery_;  // reused buffer
  float loadLeftSec_ = -1;   // < 0: not loading
  float closeLeftSec_ = -1;  // < 0: no timed close pending
  int shownCount_ = 0;
  int loadRequests_ = 0;
  bool ready_ = false;
  bool showing_ = false;
  bool allowed_ = false;
  float sinceShowSec_ = 1e30f;  // seconds of play since the last show ended
};

// The process-wide service; made on first use from AdsSettingsFromEnvironment().
namespace Ads {
// Null puts a fresh default service in place at the next Get.
void Set(std::unique_ptr<AdService> service);
[[nodiscard]] AdService& Get();
// The service in place, or null when none has been made (never makes one).
[[nodiscard]] AdService* TryGet();
}  // namespace Ads

}  // namespace qd

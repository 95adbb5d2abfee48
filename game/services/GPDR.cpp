#include "game/services/GPDR.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/ads.h"
#include "engine/services/ads_system.h"
#include "engine/services/analytics.h"
#include "engine/services/social.h"

namespace qd {

namespace {
constexpr std::string_view kConsentSaved = "SAVED";
}

void GPDR::DescribeFields(FieldList<GPDR>& f) {
  f.Add("shouldRequestConsent", &GPDR::shouldRequestConsent)
      .Method("PreviewDefaultConsentDialog", &GPDR::PreviewDismissible);
}

// Any text under the key counts as an answer; it is not compared with kConsentSaved.
bool GPDR::CheckConsent() { return !Prefs::GetString(ConsentStorageKey).empty(); }

void GPDR::Start() {
  dismissedThisRun = false;
  AdsSystem::Of(world());  // the advertising package answers on this world's frames
  // The lambda captures nothing and writes only a static, so a late answer needs no live
  // component.
  Ads::Get().CheckEEARegionStatus([](EEARegionStatus status) { mIsInEEARegion = status == EEARegionStatus::InEEA; });
  if (shouldRequestConsent && !CheckConsent()) PreviewDefaultConsentDialog(true);
}

void GPDR::PreviewDefaultConsentDialog(bool dismissible) {
  if (consentDlg == nullptr) {
    consentDlg = Ads::Get().DefaultConsentDialog();
    consentDlg->completed.Subscribe(&GPDR::OnCompleteHandler);
    consentDlg->dismissed.Subscribe(&GPDR::OnDismissHandler);
    consentDlg->toggleStateUpdated.Subscribe(&GPDR::OnToggleStateUpdatedHandler);
  }
  // The dialog opens on the answers the player gave before (off where there is none), so
  // that an Accept without a change keeps them.
  for (std::string_view key : {AdsKey, AnalyticsKey}) consentDlg->SetOpeningState(key, Prefs::GetInt(key, 0) != 0);
  dismissedThisRun = false;
  consentDlg->Show(dismissible);
}

void GPDR::OnCompleteHandler(const ConsentDialogResult& result) {
  // A result without toggles leaves both preferences as they were; toggles with other ids are
  // passed over.
  if (result.toggles) {
    for (const ConsentToggleState& toggle : *result.toggles) {
      if (toggle.id == AdsKey) {
        if (toggle.isOn) {
          Ads::Get().GrantDataPrivacyConsent(AdNetwork::AdMob);
        } else {
          Ads::Get().RevokeDataPrivacyConsent(AdNetwork::AdMob);
        }
        Prefs::SetInt(AdsKey, toggle.isOn ? 1 : 0);
      } else if (toggle.id == AnalyticsKey) {
        Prefs::SetInt(AnalyticsKey, toggle.isOn ? 1 : 0);
        // The answer holds from now on, not only from the analytics' next creation: a
        // player who takes consent back is not reported on for the rest of the run.
        Analytics::Get().SetDataUseAllowed(toggle.isOn);
        // Sets the flag only; the SDKs are started in the Awake of GameAnal and FaceBookMgr.
        Social::Get().SetDataUseAllowed(toggle.isOn);
      }
    }
  }
  // Stored even when every toggle is off: completing the dialog counts, not agreeing.
  Prefs::SetString(ConsentStorageKey, kConsentSaved);
}

void GPDR::OnDismissHandler() {
  Log::Info("The preview consent dialog was dismissed.");
  dismissedThisRun = true;
}

void GPDR::OnToggleStateUpdatedHandler(std::string_view toggleId, bool isOn) {
  Log::Info("ToggleStateUpdated. ID: " + std::string(toggleId) + "; new value: " + (isOn ? "True" : "False"));
}

}  // namespace qd

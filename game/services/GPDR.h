#pragma once
// The player's privacy consent, asked once through the consent dialog of the advertising
// package: the advertising answer goes to the ad network, both answers go to the
// preference store, and the completion of the dialog is what CheckConsent() reports (the
// loading screen waits for it before it opens the game).
//
// Stored: "EM_KESTR_CONSENT" = "SAVED" once a dialog has been completed, "ADS" and "ANAL"
// (1 allowed, 0 not) for the toggles the dialog reported. A dismissed dialog stores
// nothing, so it is asked again at the next start; for this run the game goes on without
// consent (ConsentDismissed(), which the loading screen accepts as an answer).
//
// The dialog object is made at the first showing and kept for the life of the process;
// its handlers are subscribed once.
#include <memory>
#include <string_view>

#include "engine/services/consent_dialog.h"
#include "game/core/MySingleton.h"

namespace qd {

class GPDR final : public MySingleton<GPDR> {
  QD_COMPONENT(GPDR)

 public:
  static constexpr std::string_view ConsentStorageKey = "EM_KESTR_CONSENT";
  static constexpr std::string_view AdsKey = "ADS";        // preference and toggle id
  static constexpr std::string_view AnalyticsKey = "ANAL";  // preference and toggle id

  // GDPR Settings: whether we should request user consent for this app (shown at start
  // while no consent is stored).
  bool shouldRequestConsent = true;

  static void DescribeFields(FieldList<GPDR>& f);

  // True once a consent dialog has been completed (on this device, in any run).
  [[nodiscard]] static bool CheckConsent();
  // True when the player closed the dialog without answering since it was last shown (or
  // since a consent component last started): advertising and analytics stay off.
  [[nodiscard]] static bool ConsentDismissed() { return dismissedThisRun; }
  // Shows the consent dialog; `dismissible`: the player may close it without answering.
  // Content buttons call it by name ("PreviewDefaultConsentDialog"), dismissible.
  void PreviewDefaultConsentDialog(bool dismissible);

  // The dialog, once it has been shown; null before.
  [[nodiscard]] static ConsentDialog* consentDialog() { return consentDlg.get(); }
  // The region check's answer (false until it comes). Nothing in the game reads it.
  [[nodiscard]] static bool isInEEARegion() { return mIsInEEARegion; }

  void Start() override;

 private:
  void PreviewDismissible() { PreviewDefaultConsentDialog(true); }
  static void OnCompleteHandler(const ConsentDialogResult& result);
  static void OnDismissHandler();
  static void OnToggleStateUpdatedHandler(std::string_view toggleId, bool isOn);

  static inline std::shared_ptr<ConsentDialog> consentDlg;
  static inline bool mIsInEEARegion = false;
  static inline bool dismissedThisRun = false;
};

}  // namespace qd

/*
 * Starts the social SDK under the player's stored analytics answer and sends it level events.
 * Awake passes the answer on first and stops there if it is no. Otherwise the app's activation is
 * reported once the SDK is ready: directly, or through InitCallback, which is static and fetches
 * the SDK anew.
 */
#include "game/services/FaceBookMgr.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/social.h"
#include "game/services/GPDR.h"

namespace qd {

void FaceBookMgr::Awake() {
  const bool allowed = Prefs::GetInt(GPDR::AnalyticsKey, 0) != 0;
  SocialSdk& sdk = Social::Get();
  // The stored answer governs even an SDK that something else started.
  sdk.SetDataUseAllowed(allowed);
  if (!allowed) return;
  // An SDK that is already running gets no Init from here, so InitCallback cannot be relied on to
  // report the activation.
  if (sdk.isInitialized()) {
    sdk.ActivateApp();
  } else {
    sdk.Init(&FaceBookMgr::InitCallback, &FaceBookMgr::OnHideUnity);
  }
}

void FaceBookMgr::InitCallback() {
  SocialSdk& sdk = Social::Get();
  if (sdk.isInitialized()) {
    sdk.ActivateApp();
  } else {
    Log::Warning("Failed to Initialize the Facebook SDK");
  }
}

void FaceBookMgr::OnHideUnity(bool isGameShown) {
  Log::Info(std::string("Game is shown: ") + (isGameShown ? "True" : "False"));
}

void FaceBookMgr::PostLevelEvent(std::string_view content, std::string_view descrption, bool _success) {
  AppEventParameters parameters;
  parameters.emplace("fb_content_id", content);
  parameters.emplace("fb_description", descrption);
  parameters.emplace("fb_success", _success ? "1" : "0");
  Social::Get().LogAppEvent(LevelAchievedEvent, std::nullopt, parameters);
}

}  // namespace qd

/*
 * Turns the back key, a return from the background and the panel's buttons into pausing, resuming
 * or closing a menu screen. Update polls the input each frame and checks what is on the screen
 * before it acts. Pause and Resume form a pair around paused_ and the saved time scale, and each
 * does nothing when called out of turn.
 */
#include "game/ui/PauseMenu.h"

#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "engine/services/consent_dialog.h"
#include "game/services/GPDR.h"
#include "game/ui/MenuController.h"

namespace qd {

void PauseMenu::DescribeFields(FieldList<PauseMenu>& f) {
  f.Add("pausePanel", &PauseMenu::pausePanel)
      .Add("pauseButton", &PauseMenu::pauseButton)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("QuitGame", &PauseMenu::QuitGame)
      .Method("ShowPrivacyDialog", &PauseMenu::ShowPrivacyDialog);
}

void PauseMenu::Update() {
  if (world().input().GetKeyDown(Key::Escape)) BackKey();
  if (world().input().returnedFromBackground() && !paused_ && !ServiceScreenUp() && InPlay()) Pause();
  if (GameObject* button = pauseButton.Get()) {
    const MenuController* menu = MenuController::Instance();
    const GameObject* hud = menu != nullptr ? menu->hudMenu.Get() : nullptr;
    const bool wanted = !paused_ && hud != nullptr && hud->activeInHierarchy();
    // Writes the active state only when it changes; without a menu controller or a HUD the button
    // is hidden.
    if (button->activeSelf() != wanted) button->SetActive(wanted);
  }
}

bool PauseMenu::ServiceScreenUp() {
  if (const AdService* ads = Ads::TryGet(); ads != nullptr && ads->isShowingInterstitial()) return true;
  const ConsentDialog* dialog = GPDR::consentDialog();
  return dialog != nullptr && dialog->isShowing();
}

bool PauseMenu::InPlay() {
  const MenuController* menu = MenuController::Instance();
  // No controller counts as play, so a false result means one exists: BackKey relies on that when
  // it uses menu unchecked.
  return menu == nullptr || !(menu->ScreenOverPlayUp() || menu->StartMenuWaiting());
}

void PauseMenu::BackKey() {
  if (ServiceScreenUp()) return;
  if (paused_) {
    Resume();
    return;
  }
  MenuController* menu = MenuController::Instance();
  if (InPlay()) {
    Pause();
  } else if (menu->SettingsMenuUp()) {
    menu->HideSettingsMenu();
  } else if (menu->CharacterMenuUp()) {
    menu->HideCharacterShowStart();
  } else if (menu->RewardUp()) {
    menu->HideReward();
  } else {  // the start screen
    QuitGame();
  }
}

void PauseMenu::Pause() {
  // A second Pause would save the 0 set by the first, and Resume would then leave time stopped.
  if (paused_) return;
  paused_ = true;
  float& scale = world().time().timeScale;
  resumeTimeScale_ = scale;
  scale = 0;
  world().input().ClaimPointer();  // a finger already down stays off the game until it lifts
  if (GameObject* panel = pausePanel.Get()) panel->SetActive(true);
}

void PauseMenu::Resume() {
  // OnDisable calls this when not paused too; a stale saved scale must not replace the current
  // one.
  if (!paused_) return;
  paused_ = false;
  world().time().timeScale = resumeTimeScale_;
  if (GameObject* panel = pausePanel.Get()) panel->SetActive(false);
}

void PauseMenu::QuitGame() { world().RequestQuit(); }

void PauseMenu::ShowPrivacyDialog() {
  if (GPDR* consent = GPDR::Instance()) consent->PreviewDefaultConsentDialog(true);
}

void PauseMenu::OnDisable() { Resume(); }

}  // namespace qd

#pragma once
// The back key (Escape on a desktop) and the pause panel.
//
// The back key goes one step back from where the player is:
//   an advertisement or the privacy dialog is up: nothing (they have their own close);
//   the game is paused: play resumes;
//   the settings, character or reward screen is up: it closes as its CLOSE button does;
//   the start screen is up: the game quits (the run ends as when the window is closed);
//   in play: the game pauses.
// Coming back to the game after it was in the background (another app, a hidden browser
// tab) pauses it too when it was in play, as the back key would: the player returns to the
// pause panel, not into a running aim.
// Paused, the game's time stands still (time scale 0; the scale it had comes back on
// resume) and `pausePanel` is shown at once, without a fade (fades run on game time). The
// panel is expected to cover the screen with widgets that take the presses; a press that
// was already down when the game paused is taken from the game as well.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace qd {

class PauseMenu final : public Component {
  QD_COMPONENT(PauseMenu)

 public:
  Ref<GameObject> pausePanel;
  // Shown while the HUD is up and the game is not paused: the touch way to pause.
  Ref<GameObject> pauseButton;

  // Settings by name; "Pause", "Resume", "QuitGame" and "ShowPrivacyDialog" for buttons.
  static void DescribeFields(FieldList<PauseMenu>& f);

  void Pause();
  void Resume();
  void QuitGame();
  // The privacy dialog again, over the panel (the scene's consent component shows it).
  void ShowPrivacyDialog();
  [[nodiscard]] bool isPaused() const { return paused_; }

  void Update() override;
  void OnDisable() override;  // a pause never outlives the panel's owner

 private:
  void BackKey();
  // True while an advertisement or the privacy dialog has the screen.
  [[nodiscard]] static bool ServiceScreenUp();
  // True in play: none of the menu's screens is up and waiting (a start screen fading out
  // for play counts as play).
  [[nodiscard]] static bool InPlay();

  float resumeTimeScale_ = 1;
  bool paused_ = false;
};

}  // namespace qd

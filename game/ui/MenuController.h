#pragma once
// The game's screen panels, a scene singleton (MenuController::Instance()): the start,
// level-passed, character, settings and reward screens, the heads-up display (score,
// level, progress), the boss bar, the combo texts and the fever meter.
//
// It has no per-frame logic. Every change starts with a call (from the interface's own
// code or from a button of the scene, by method name), or with a game event that the
// level, the player or an enemy raises (game/core/GameEvents.h), and is animated by two fade routines and tweens:
//   FadeIn  (time, panel, group, done, delay): after `delay`, activates the panel and ramps
//            the group's alpha 0 -> 1 over `time` seconds, then calls `done`;
//   FadeOut (time, panel, group, done, delay): after `delay`, ramps 1 -> 0, deactivates the
//            panel, then calls `done`.
// Times are seconds of scaled game time. A fade of `time` 0 or less only (de)activates and
// completes. Fades never cancel one another: two fades on one panel both write its alpha.
// A panel counts as shown when its root is active and its alpha is 1.
//
// Missing references are skipped (the part of the change they would show is left out).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "game/core/GameEvents.h"
#include "game/core/MySingleton.h"

namespace qd {

class CanvasGroup;
class Image;
class Slider;
class Text;
class Transform;

class MenuController : public MySingleton<MenuController> {
  QD_COMPONENT(MenuController)

 public:
  // Raised when the third fever pip lights (ComboFever shows it and clears the meter).
  static inline GameEvent<> OnFeverReached;

  // Settings by name for content; the no-argument operations by name for the buttons.
  static void DescribeFields(FieldList<MenuController>& f);

  // ---- HUD ----------------------------------------------------------------------------
  // The score in decimal, with a short punch of the text (it ends at scale 1).
  void UpdateHudScore(int score);
  // "Level N" on the HUD and on the floor label, N and N + 1 at the ends of the progress bar.
  void HUDSetLevel(int levelNum);
  // The 3D level label takes the colour of the level's theme (its walls' colour).
  void SetFloorLevelColor(Color color);
  void HUDSetLevelProgressMax(float val);
  void HUDUpdateLevelProgress(float val);  // the slider keeps it within its range
  // Fades the HUD out over `timeSec`; then shows the start screen when asked to.
  void HUDMenuHide(float timeSec, bool showStartMenu);
  // Fades the HUD in over 0.5 s, unless the start screen is up.
  void HUDMenuShow();

  // ---- boss bar -----------------------------------------------------------------------
  // true: the bar fades in over 0.2 s (with a punch as it lands), then the HUD goes out
  // over 0.5 s. false: the bar fades out over 0.3 s, then the HUD comes back.
  void BossCanvasShow(bool show);
  void BossInitLives(int lives);         // `lives` of `lives`
  void BossDecreaseCurLive(int value);   // at the next tween update, with a punch of the fill
  void BossSetName(const std::string& bossName);

  // ---- screens --------------------------------------------------------------------------
  void ShowStartMenu();   // fades the start screen in over 1.3 s
  void HideStartMenu();   // only while it is up: out over 0.3 s, then the HUD comes in
  void SetTotalScoreStart(int val);  // "TOTAL", a line break, a space, the number
  void SetStartLevel(int val);
  // The HUD goes out, "LEVEL <levelNum> PASSED" fades in over 0.2 s, stays 0.6 s, fades out
  // over 0.6 s (gone 1.4 s after it began, before the next level runs), and the HUD comes back.
  void ShowLevelPassMenu(int levelNum);
  // Only while the level-passed screen is up: after `delaySec`, out over `timeSec`, then
  // the HUD comes back.
  void HideLevelPassMenu(float timeSec, float delaySec);
  void ShowCharacterHideStart();  // only while the start screen is up
  void ShowCharacterMenu();
  void HideCharacterShowStart();
  void ShowSettingsMenu();        // over the start screen, which stays
  void HideSettingsMenu();        // and fades the start screen in again
  void ShowReward();  // fades the reward panel in over 0.5 s
  void HideReward();
  // Which screens are up (their root active in the hierarchy), for the back key.
  [[nodiscard]] bool StartMenuUp() const;
  [[nodiscard]] bool CharacterMenuUp() const;
  [[nodiscard]] bool SettingsMenuUp() const;
  [[nodiscard]] bool RewardUp() const;
  // The character, settings or reward screen is up (over the game, taking its presses).
  [[nodiscard]] bool ScreenOverPlayUp() const { return CharacterMenuUp() || SettingsMenuUp() || RewardUp(); }
  // The start screen is up and waits for the player: up, and not fading out for play or
  // the character screen.
  [[nodiscard]] bool StartMenuWaiting() const;

  // ---- combo and fever ----------------------------------------------------------------
  // A copy of the combo text at a random spot of the combo panel, in a random bright
  // colour, showing `text` (the template's own text when empty), shaken half of the time,
  // gone after its animation's clip (0.5 s without one). `scoreEarned` is not shown.
  void ShowCombo(const std::string& text, int scoreEarned);
  // Lights the next unlit pip; the third one raises OnFeverReached (the count then reads 4,
  // so the event comes once until the meter is cleared).
  void UpdateFever();
  // Clears the meter after `timeSec` seconds (at least one frame).
  void ClearFever(float timeSec);

  // ---- settings, in the order the editor lists them ------------------------------------
  // START MENU
  Ref<GameObject> startMenu;      // while it is active the HUD is not shown
  Ref<Text> totalScore;
  Ref<Text> curLevel;
  Ref<CanvasGroup> startCanvasGrp;
  // A level label in the 3D scene (a Text on a world-space canvas); the scene sets it.
  Ref<Text> floorLevelTxt;
  // LEVEL PASS MENU
  Ref<GameObject> levelPassedMenu;
  Ref<Text> levelPassedInfo;
  Ref<CanvasGroup> levelPassedCanvasGrp;
  Ref<Transform> imgTransform;    // held for the scene; nothing reads it
  // HUD MENU
  Ref<GameObject> hudMenu;
  Ref<Text> hudScore;
  Ref<Text> hudLevel;
  Ref<Text> hudFromLevel;
  Ref<Text> hudToLevel;
  Ref<Slider> hudLevelProgress;   // the level flow reads its maximum
  Ref<CanvasGroup> hudMenuCanvasGrp;
  // BOSS - MENU
  Ref<GameObject> BossCanvas;
  Ref<Slider> BossProgressBar;
  Ref<Text> BossNameTxt;
  Ref<Image> BossFillimg;

 private:
  bool startMenuLeaving_ = false;  // its fade-out has begun
  void ShowFloorLabel(bool show);
  Ref<CanvasGroup> BossCanvasGrp;
  // COMBO
  Ref<GameObject> ComboBoxPanel;
  Ref<GameObject> prebafComboTxt;  // the combo text to copy: a Text and an Animator on its root

 public:
  std::vector<std::string> MotivationString;  // held for the scene; a combo shows its caller's text
  std::vector<std::string> ShortPointCombox;

 private:
  // FEVER
  std::vector<Ref<GameObject>> feverProgress;  // in lighting order
  int numOfActive = 0;                         // run-time: pips lit so far (4 once reached)
  // REWARD MENU
  Ref<GameObject> RewardPanel;
  Ref<CanvasGroup> RewardPanelCanvasGrp;
  // CHARACTER MENU
  Ref<GameObject> CharacterGameObject;
  Ref<CanvasGroup> CharacterCanvasGrp;
  // SETTINGS MENU
  Ref<GameObject> SettingsPanel;
  Ref<CanvasGroup> SettingsCanvasGrp;
  Ref<GameObject> ButtonPrivacy;  // held for the scene; the consent dialog opens elsewhere
  bool mIsInEEARegion = false;    // run-time, unused
  std::string sb = "LEVEL {0} PASSED";  // run-time: the level-passed message, {0} the level

  friend struct MenuControllerProbe;  // the tests' view of the routines below

  void OnEnable() override;
  void OnDisable() override;
  // What the level, the player and the enemies tell the interface.
  void LevelShownOnHud(const LevelShown& level);
  void EnemiesLeft(int enemies);
  void BossSectionEntered(int bossLives);
  void BossAppeared();
  void BossHit();
  void BossBarDone();

  // Timed routines, started on this controller at once by every caller.
  Routine FadeIn(float time, Ref<GameObject> go, Ref<CanvasGroup> canvasGrp, std::function<void()> onFinishEvent,
                 float delay);
  Routine FadeOut(float time, Ref<GameObject> go, Ref<CanvasGroup> canvasGrp, std::function<void()> onFinishEvent,
                  float delay);
  // Clears the fever meter after `time` seconds (at least one frame).
  Routine DisableFever(float time);
};

}  // namespace qd

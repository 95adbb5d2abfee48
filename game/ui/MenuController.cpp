#include "game/ui/MenuController.h"

#include <string_view>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/RandomNameGenerator.h"

namespace qd {

namespace {

// Durations of the transitions, seconds of scaled game time.
constexpr float kStartFadeInSec = 1.3f;
constexpr float kQuickFadeOutSec = 0.3f;
constexpr float kScreenFadeInSec = 0.5f;
constexpr float kHudFadeInSec = 0.5f;
constexpr float kHudOutForBossSec = 0.5f;
constexpr float kHudOutForLevelPassedSec = 0.2f;
constexpr float kLevelPassedFadeInSec = 0.2f;
// In, held and out within the 1.5 s before the next course is built, so the message is
// gone before the next run begins.
constexpr float kLevelPassedFadeOutSec = 0.6f;
constexpr float kLevelPassedHoldSec = 0.6f;
constexpr float kBossBarFadeInSec = 0.2f;
constexpr float kBossBarFadeOutSec = 0.3f;
constexpr float kComboDefaultLifeSec = 0.5f;

// A panel that is fading still counts as up: a fade-in activates it before its first alpha step,
// and a fade-out deactivates it only after the last. A panel under an inactive parent counts as
// down.
bool IsUp(const Ref<GameObject>& panel) {
  const GameObject* o = panel.Get();
  return o != nullptr && o->activeInHierarchy();
}

// `format` with every "{0}" replaced by `value` in decimal.
std::string FormatWith(const std::string& format, int value) {
  constexpr std::string_view kSlot = "{0}";
  const std::string number = std::to_string(value);
  std::string out;  // short messages stay in the string's own buffer
  size_t from = 0;
  // The search runs over the format and not over the output, so inserted digits are never scanned
  // again. With "LEVEL {0} PASSED" and 7, the slot is found at 6, "LEVEL " and "7" are appended,
  // and the search goes on from 9.
  for (size_t at = format.find(kSlot); at != std::string::npos; at = format.find(kSlot, from)) {
    out.append(format, from, at - from).append(number);
    from = at + kSlot.size();
  }
  // Appends what follows the last slot, or the whole format when it has no slot.
  out.append(format, from, std::string::npos);
  return out;
}

// Puts a freshly copied widget at `local` in its new parent. A copy's layout rectangle
// takes the template's anchored position when it wakes, so the position handed to the
// copy is set again through the rectangle.
void PlaceAt(GameObject& widget, Vec3 local) {
  if (RectTransform* rect = widget.GetComponent<RectTransform>()) {
    rect->SetAnchoredPosition({0, 0});  // now at the anchor point of the new parent
    // With the anchored position at zero, the local position is the anchor point itself, and the
    // difference from it is the anchored position wanted. For an anchor at (100, 50) and a target
    // of (-20, 30) that is (-120, -20).
    const Vec3 anchor = widget.transform().localPosition();
    rect->SetAnchoredPosition({local.x - anchor.x, local.y - anchor.y});
  }
  // This also sets z, which the anchored position lacks, and it is the whole placement for a
  // widget without a layout rectangle.
  widget.transform().SetLocalPosition(local);
}

// Seconds a combo text lives: its animator's current clip on layer 0, else the default.
float ComboLifeSec(const GameObject& combo) {
  if (const Animator* animator = combo.GetComponent<Animator>()) {
    const auto clips = animator->GetCurrentAnimatorClipInfo(0);
    // An empty clip list or an entry without a clip falls through to the default, so a combo text
    // still gets a lifetime.
    if (!clips.empty() && clips.front().clip != nullptr) return clips.front().clip->length();
  }
  return kComboDefaultLifeSec;
}

}  // namespace

// The strings are the names by which scene content and buttons find these members, so renaming a
// C++ member is harmless while changing its string breaks the link.
void MenuController::DescribeFields(FieldList<MenuController>& f) {
  using M = MenuController;
  // START MENU
  f.Add("startMenu", &M::startMenu)
      .Add("totalScore", &M::totalScore)
      .Add("curLevel", &M::curLevel)
      .Add("startCanvasGrp", &M::startCanvasGrp)
      .Add("floorLevelTxt", &M::floorLevelTxt);
  // LEVEL PASS MENU
  f.Add("levelPassedMenu", &M::levelPassedMenu)
      .Add("levelPassedInfo", &M::levelPassedInfo)
      .Add("levelPassedCanvasGrp", &M::levelPassedCanvasGrp)
      .Add("imgTransform", &M::imgTransform);
  // HUD MENU
  f.Add("hudMenu", &M::hudMenu)
      .Add("hudScore", &M::hudScore)
      .Add("hudLevel", &M::hudLevel)
      .Add("hudFromLevel", &M::hudFromLevel)
      .Add("hudToLevel", &M::hudToLevel)
      .Add("hudLevelProgress", &M::hudLevelProgress)
      .Add("hudMenuCanvasGrp", &M::hudMenuCanvasGrp);
  // BOSS - MENU
  f.Add("BossCanvas", &M::BossCanvas)
      .Add("BossProgressBar", &M::BossProgressBar)
      .Add("BossNameTxt", &M::BossNameTxt)
      .Add("BossFillimg", &M::BossFillimg)
      .Add("BossCanvasGrp", &M::BossCanvasGrp);
  // COMBO
  f.Add("ComboBoxPanel", &M::ComboBoxPanel)
      .Add("prebafComboTxt", &M::prebafComboTxt)
      .Add("MotivationString", &M::MotivationString)
      .Add("ShortPointCombox", &M::ShortPointCombox);
  // FEVER
  f.Add("feverProgress", &M::feverProgress);
  // REWARD MENU
  f.Add("RewardPanel", &M::RewardPanel).Add("RewardPanelCanvasGrp", &M::RewardPanelCanvasGrp);
  // CHARACTER MENU
  f.Add("CharacterGameObject", &M::CharacterGameObject).Add("CharacterCanvasGrp", &M::CharacterCanvasGrp);
  // SETTINGS MENU
  f.Add("SettingsPanel", &M::SettingsPanel)
      .Add("SettingsCanvasGrp", &M::SettingsCanvasGrp)
      .Add("ButtonPrivacy", &M::ButtonPrivacy);

  // What the scene's buttons (and animation events) may call by name.
  f.Method("ShowStartMenu", &M::ShowStartMenu)
      .Method("HideStartMenu", &M::HideStartMenu)
      .Method("ShowCharacterHideStart", &M::ShowCharacterHideStart)
      .Method("ShowCharacterMenu", &M::ShowCharacterMenu)
      .Method("HideCharacterShowStart", &M::HideCharacterShowStart)
      .Method("ShowSettingsMenu", &M::ShowSettingsMenu)
      .Method("HideSettingsMenu", &M::HideSettingsMenu)
      .Method("ShowReward", &M::ShowReward)
      .Method("HideReward", &M::HideReward)
      .Method("HUDMenuShow", &M::HUDMenuShow)
      .Method("UpdateFever", &M::UpdateFever);
}

// ---- fades ------------------------------------------------------------------------------

Routine MenuController::FadeIn(float time, Ref<GameObject> go, Ref<CanvasGroup> canvasGrp,
                               std::function<void()> onFinishEvent, float delay) {
  // Without a delay nothing is awaited before the activation, so the panel is already up when the
  // starting call returns.
  if (delay > 0) co_await WaitForSeconds(delay);
  if (GameObject* panel = go.Get()) panel->SetActive(true);
  float elapsed = 0;
  while (elapsed < time) {
    // Time is added before the alpha is written, so the step that ends the loop also writes the
    // final value. A fade of 0.2 s with frames of 0.08 s passes the ratios 0.4, 0.8 and 1.2.
    elapsed += world().time().deltaTime;
    // The reference is looked up again after every wait because the group may be destroyed between
    // frames. The fade then runs out its time and still calls back.
    if (CanvasGroup* group = canvasGrp.Get()) group->alpha = Lerp(0.0f, 1.0f, elapsed / time);
    co_await NextFrame();
  }
  // The loop also waits after its last alpha step, so the callback comes a frame later. With no
  // time and no delay it runs inside the starting call.
  if (onFinishEvent) onFinishEvent();
}

// The references and the callback are taken by value because the routine outlives the statement
// that starts it; reference parameters to temporaries would dangle after the first wait.
Routine MenuController::FadeOut(float time, Ref<GameObject> go, Ref<CanvasGroup> canvasGrp,
                                std::function<void()> onFinishEvent, float delay) {
  if (delay > 0) co_await WaitForSeconds(delay);
  float elapsed = 0;
  while (elapsed < time) {
    elapsed += world().time().deltaTime;
    if (CanvasGroup* group = canvasGrp.Get()) group->alpha = Lerp(1.0f, 0.0f, elapsed / time);
    co_await NextFrame();
  }
  // Deactivation has to come before the callback: HideStartMenu's callback is HUDMenuShow, which
  // does nothing while the start screen is active.
  if (GameObject* panel = go.Get()) panel->SetActive(false);
  if (onFinishEvent) onFinishEvent();
}

// ---- what the game tells the interface ----------------------------------------------

namespace {

// Drawn in play, once a level: one string kept across levels, with room for the longest
// name, made when the menu is first enabled (while the scene loads).
std::string& BossNameRoom() {
  static std::string bossName = [] {
    std::string room;
    room.reserve(32);
    return room;
  }();
  return bossName;
}

}  // namespace

void MenuController::OnEnable() {
  (void)BossNameRoom();
  LevelEvents::OnScoreShown.Add<&MenuController::UpdateHudScore>(this);
  LevelEvents::OnLevelShown.Add<&MenuController::LevelShownOnHud>(this);
  LevelEvents::OnEnemiesLeft.Add<&MenuController::EnemiesLeft>(this);
  LevelEvents::OnBossSectionEntered.Add<&MenuController::BossSectionEntered>(this);
  LevelEvents::OnLevelPassed.Add<&MenuController::ShowLevelPassMenu>(this);
  EnemyEvents::OnBossAppeared.Add<&MenuController::BossAppeared>(this);
  EnemyEvents::OnBossHit.Add<&MenuController::BossHit>(this);
  EnemyEvents::OnBossBarDone.Add<&MenuController::BossBarDone>(this);
  PlayerEvents::OnAimStarted.Add<&MenuController::HideStartMenu>(this);
}

void MenuController::OnDisable() {
  LevelEvents::OnScoreShown.Remove<&MenuController::UpdateHudScore>(this);
  LevelEvents::OnLevelShown.Remove<&MenuController::LevelShownOnHud>(this);
  LevelEvents::OnEnemiesLeft.Remove<&MenuController::EnemiesLeft>(this);
  LevelEvents::OnBossSectionEntered.Remove<&MenuController::BossSectionEntered>(this);
  LevelEvents::OnLevelPassed.Remove<&MenuController::ShowLevelPassMenu>(this);
  EnemyEvents::OnBossAppeared.Remove<&MenuController::BossAppeared>(this);
  EnemyEvents::OnBossHit.Remove<&MenuController::BossHit>(this);
  EnemyEvents::OnBossBarDone.Remove<&MenuController::BossBarDone>(this);
  PlayerEvents::OnAimStarted.Remove<&MenuController::HideStartMenu>(this);
}

void MenuController::LevelShownOnHud(const LevelShown& level) {
  // The start screen shows what is stored: the total and the level to play, numbered
  // as on the HUD and the level-passed message.
  SetTotalScoreStart(level.totalScore);
  SetStartLevel(level.levelNum);
  HUDSetLevel(level.levelNum);
  SetFloorLevelColor(level.wallColor);
  HUDSetLevelProgressMax(level.progressMax);
}

void MenuController::EnemiesLeft(int enemies) {
  // With a maximum of the level's total − 1 the bar shows the kills, full while one enemy
  // is left.
  const Slider* bar = hudLevelProgress.Get();
  const float maximum = bar != nullptr ? bar->maxValue() : 0;
  HUDUpdateLevelProgress(maximum - static_cast<float>(enemies - 1));
}

void MenuController::BossSectionEntered(int bossLives) {
  BossCanvasShow(true);
  BossInitLives(bossLives);
}

void MenuController::BossAppeared() {
  std::string& bossName = BossNameRoom();
  RandomNameGenerator::CreateNewName(bossName);
  BossSetName(bossName);
}

void MenuController::BossHit() { BossDecreaseCurLive(1); }

void MenuController::BossBarDone() { BossCanvasShow(false); }

// ---- HUD ----------------------------------------------------------------------------

void MenuController::UpdateHudScore(int score) {
  Text* label = hudScore.Get();
  if (label == nullptr) return;
  label->text = std::to_string(score);
  // A punch that is still running goes on; every one puts the scale back when it ends.
  Ref<Transform> punched = label->transform();
  // The callback holds a Ref and not a plain pointer, since the label may be gone when the punch
  // ends.
  Tweens::PunchScale(*punched, Vec3{0.3f, 0.3f, 0.3f}, 0.1f, 10, 1.0f).OnComplete([punched] {
    if (Transform* t = punched.Get()) t->SetLocalScale({1, 1, 1});
  });
}

void MenuController::HUDSetLevel(int levelNum) {
  if (Text* t = hudLevel.Get()) t->text = "Level " + std::to_string(levelNum);
  if (Text* t = floorLevelTxt.Get()) t->text = "Level " + std::to_string(levelNum);
  if (Text* t = hudFromLevel.Get()) t->text = std::to_string(levelNum);
  // Widened before adding, so the largest int, 2147483647, shows 2147483648 and does not overflow.
  if (Text* t = hudToLevel.Get()) t->text = std::to_string(static_cast<long long>(levelNum) + 1);
}

void MenuController::SetFloorLevelColor(Color color) {
  if (Text* t = floorLevelTxt.Get()) t->color = color;
}

void MenuController::HUDSetLevelProgressMax(float val) {
  if (Slider* s = hudLevelProgress.Get()) s->SetMaxValue(val);
}

// The maximum has to be set first, since a value above the current one is not kept.
void MenuController::HUDUpdateLevelProgress(float val) {
  if (Slider* s = hudLevelProgress.Get()) s->SetValue(val);
}

// There is no check that the HUD is up: the fade runs its time on a hidden HUD too, and the start
// screen still follows when asked for.
void MenuController::HUDMenuHide(float timeSec, bool showStartMenu) {
  StartCoroutine(FadeOut(timeSec, hudMenu, hudMenuCanvasGrp, [this, showStartMenu] {
    if (showStartMenu) ShowStartMenu();
  }, 0));
}

void MenuController::HUDMenuShow() {
  // Several chains end here, such as the boss bar or the level-passed screen going out. The check
  // keeps the HUD hidden if the start screen has come up in the meantime.
  if (IsUp(startMenu)) return;
  StartCoroutine(FadeIn(kHudFadeInSec, hudMenu, hudMenuCanvasGrp, nullptr, 0));
}

// ---- boss bar -----------------------------------------------------------------------------

void MenuController::BossCanvasShow(bool show) {
  if (!show) {
    StartCoroutine(FadeOut(kBossBarFadeOutSec, BossCanvas, BossCanvasGrp, [this] { HUDMenuShow(); }, 0));
    return;
  }
  StartCoroutine(FadeIn(kBossBarFadeInSec, BossCanvas, BossCanvasGrp, [this] { HUDMenuHide(kHudOutForBossSec, false); }, 0));
  // The bar lands with a punch as its fade-in ends.
  if (Slider* bar = BossProgressBar.Get()) {
    // The punch runs beside the fade and not from its callback; only the shared constant keeps the
    // two in step.
    Tweens::PunchScale(bar->transform(), Vec3{0.5f, 0.5f, 0.5f}, 0.5f, 6, 0.8f).SetDelay(kBossBarFadeInSec);
  }
}

void MenuController::BossInitLives(int lives) {
  Slider* bar = BossProgressBar.Get();
  if (bar == nullptr) return;
  // The maximum goes first because the slider limits its value to the range: going from 3 lives to
  // 10, setting the value first would leave it at 3.
  bar->SetMaxValue(static_cast<float>(lives));
  bar->SetValue(static_cast<float>(lives));
}

void MenuController::BossDecreaseCurLive(int value) {
  // Both steps run together in the sequence's first update; the sequence dies with the
  // controller, so the callbacks never outlive it.
  TweenSystem::Of(world())
      .NewSequence()
      .AppendCallback([this] {
        if (Image* fill = BossFillimg.Get()) Tweens::PunchScale(fill->transform(), Vec3{0.2f, 0.2f, 0.2f}, 0.5f, 10, 0.5f);
      })
      .AppendCallback([this, value] {
        // The value is read when the callback runs, so several hits in one frame add up: from 10,
        // hits of 3 and 2 give 7 and then 5.
        if (Slider* bar = BossProgressBar.Get()) bar->SetValue(bar->value() - static_cast<float>(value));
      })
      .SetTarget(*this);
}

void MenuController::BossSetName(const std::string& bossName) {
  if (Text* t = BossNameTxt.Get()) t->text = bossName;
}

// ---- screens ------------------------------------------------------------------------------

void MenuController::ShowStartMenu() {
  // A start screen that is whole already stays as it is: the settings close over it, and
  // the character screen closes over it, without a blink of the game between.
  const CanvasGroup* group = startCanvasGrp.Get();
  if (IsUp(startMenu) && group != nullptr && group->alpha >= 1) return;
  startMenuLeaving_ = false;
  ShowFloorLabel(true);
  StartCoroutine(FadeIn(kStartFadeInSec, startMenu, startCanvasGrp, nullptr, 0));
}

void MenuController::HideStartMenu() {
  if (!IsUp(startMenu)) return;
  startMenuLeaving_ = true;
  // The floor label stands where the runner stops first: it goes with the start screen so
  // that it does not lie across his legs and the prompt while he aims (the interface is
  // drawn over the course, whatever stands in front of it).
  StartCoroutine(FadeOut(kQuickFadeOutSec, startMenu, startCanvasGrp, [this] {
    ShowFloorLabel(false);
    HUDMenuShow();
  }, 0));
}

void MenuController::ShowFloorLabel(bool show) {
  if (Text* t = floorLevelTxt.Get()) t->gameObject().SetActive(show);
}

void MenuController::SetTotalScoreStart(int val) {
  if (Text* t = totalScore.Get()) t->text = "TOTAL\n " + std::to_string(val);
}

void MenuController::SetStartLevel(int val) {
  if (Text* t = curLevel.Get()) t->text = std::to_string(val);
}

// The HUD fades out while the message fades in. Roughly, the message is full at 0.2 s, begins to
// fade at 2.7 s and is gone at 4.2 s, and the HUD is full again at 4.7 s.
void MenuController::ShowLevelPassMenu(int levelNum) {
  HUDMenuHide(kHudOutForLevelPassedSec, false);
  // Set before the fade starts, because the fade activates the panel within the call and would
  // show the previous level's text.
  if (Text* t = levelPassedInfo.Get()) t->text = FormatWith(sb, levelNum);
  StartCoroutine(FadeIn(kLevelPassedFadeInSec, levelPassedMenu, levelPassedCanvasGrp, [this] {
    HideLevelPassMenu(kLevelPassedFadeOutSec, kLevelPassedHoldSec);
  }, 0));
}

void MenuController::HideLevelPassMenu(float timeSec, float delaySec) {
  // Checked now and not after the delay. From ShowLevelPassMenu it passes because the fade-in
  // activated the panel before calling back.
  if (!IsUp(levelPassedMenu)) return;
  StartCoroutine(FadeOut(timeSec, levelPassedMenu, levelPassedCanvasGrp, [this] { HUDMenuShow(); }, delaySec));
}

void MenuController::ShowCharacterHideStart() {
  if (!IsUp(startMenu)) return;
  startMenuLeaving_ = true;
  StartCoroutine(FadeOut(kQuickFadeOutSec, startMenu, startCanvasGrp, [this] { ShowCharacterMenu(); }, 0));
}

void MenuController::ShowCharacterMenu() {
  StartCoroutine(FadeIn(kScreenFadeInSec, CharacterGameObject, CharacterCanvasGrp, nullptr, 0));
}

void MenuController::HideCharacterShowStart() {
  // The start screen is back at once beneath the character screen, which fades off it.
  if (GameObject* start = startMenu.Get()) {
    start->SetActive(true);
    if (CanvasGroup* group = startCanvasGrp.Get()) group->alpha = 1;
  }
  StartCoroutine(FadeOut(kQuickFadeOutSec, CharacterGameObject, CharacterCanvasGrp, [this] { ShowStartMenu(); }, 0));
}

void MenuController::ShowSettingsMenu() {
  StartCoroutine(FadeIn(kScreenFadeInSec, SettingsPanel, SettingsCanvasGrp, nullptr, 0));
}

void MenuController::HideSettingsMenu() {
  // ShowSettingsMenu leaves the start screen active, so this replays its fade from near 0 on a
  // panel that was already visible.
  StartCoroutine(FadeOut(kQuickFadeOutSec, SettingsPanel, SettingsCanvasGrp, [this] { ShowStartMenu(); }, 0));
}

void MenuController::ShowReward() {
  StartCoroutine(FadeIn(kScreenFadeInSec, RewardPanel, RewardPanelCanvasGrp, nullptr, 0));
}

bool MenuController::StartMenuUp() const { return IsUp(startMenu); }
bool MenuController::CharacterMenuUp() const { return IsUp(CharacterGameObject); }
bool MenuController::SettingsMenuUp() const { return IsUp(SettingsPanel); }
bool MenuController::RewardUp() const { return IsUp(RewardPanel); }
bool MenuController::StartMenuWaiting() const { return IsUp(startMenu) && !startMenuLeaving_; }

void MenuController::HideReward() {
  StartCoroutine(FadeOut(kQuickFadeOutSec, RewardPanel, RewardPanelCanvasGrp, nullptr, 0));
}

// ---- combo and fever --------------------------------------------------------------------

void MenuController::ShowCombo(const std::string& text, int /*scoreEarned*/) {
  const GameObject* original = prebafComboTxt.Get();
  GameObject* panel = ComboBoxPanel.Get();
  if (original == nullptr || panel == nullptr) return;

  // The upper bound is exclusive for whole numbers, so x runs from -120 to 119 and y from -220 to
  // 219.
  const int x = Random::Range(-120, 120);
  const int y = Random::Range(-220, 220);
  const Transform& from = original->transform();
  const Vec3 spot{static_cast<float>(x), static_cast<float>(y), from.position().z};
  GameObject& combo = world().Instantiate(*original, spot, from.rotation());
  combo.transform().SetParent(&panel->transform(), false);  // the spot becomes panel-relative
  PlaceAt(combo, spot);

  if (Text* label = combo.GetComponent<Text>()) {
    // Any hue at full saturation, with brightness from one half up, so the text is never near
    // black or grey.
    label->color = Random::ColorHSV(0, 1, 1, 1, 0.5f, 1);
    if (!text.empty()) label->text = text;
  }
  if (Random::Range(0, 2) == 1) Tweens::ShakeRotation(combo.transform(), 0.5f, 90, 10, 90, true);
  // Each combo text is its own copy with its own timer, so quick combos overlap without cutting
  // one another short.
  world().Destroy(combo, ComboLifeSec(combo));
}

void MenuController::UpdateFever() {
  // A pip is lit when it is itself active, whatever its parents show.
  for (const Ref<GameObject>& pipRef : feverProgress) {
    GameObject* pip = pipRef.Get();
    // Missing and already lit pips are passed over; the break below stops after one, so each call
    // lights at most one pip.
    if (pip == nullptr || pip->activeSelf()) continue;
    pip->SetActive(true);
    ++numOfActive;
    break;
  }
  // Also reached when no pip was left to light. With three pips the count goes 1, 2, 3 and at once
  // to 4, and further calls leave it there.
  if (numOfActive == 3) {
    numOfActive = 4;  // past 3, so the event comes once until the meter is cleared
    // Raised after the count has moved on, so a handler that calls UpdateFever at once does not
    // raise it again.
    OnFeverReached.Raise();
  }
}

// Returns at once; pips lit during the wait are cleared with the rest.
void MenuController::ClearFever(float timeSec) { StartCoroutine(DisableFever(timeSec)); }

Routine MenuController::DisableFever(float time) {
  co_await WaitForSeconds(time);
  for (const Ref<GameObject>& pipRef : feverProgress) {
    if (GameObject* pip = pipRef.Get()) pip->SetActive(false);
  }
  // Reset together with the pips: left at 4, the count could only grow and would never meet 3
  // again, so the event would not come back.
  numOfActive = 0;
}

}  // namespace qd

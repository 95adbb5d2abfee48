/*
 * Drives a MenuController on a small canvas frame by frame and reads back what its panels, texts
 * and sliders show. The base fixture builds the widgets, writes them into the controller's fields
 * by name and ticks once so that everything has started. Tests then call the controller's public
 * methods, or start private routines handed out by the probe, and move time on with Mark and
 * RunUntil. That clock counts scaled seconds, so expected moments hold at different time scales,
 * and samples near a switch are taken a few frames to either side of it. The fever and combo
 * fixtures add their own objects on top of the base one.
 */
#include "game/ui/MenuController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace qd {

// The tests' view of the controller's private routines and run-time state.
struct MenuControllerProbe {
  // Hands back the Routine for the test to pass to StartCoroutine. With no delay its first step
  // has run by the time StartCoroutine returns, which is why tests can check the panel before any
  // tick.
  static Routine FadeIn(MenuController& m, float time, GameObject& go, CanvasGroup& g, std::function<void()> done,
                        float delay) {
    return m.FadeIn(time, go, g, std::move(done), delay);
  }
  static Routine FadeOut(MenuController& m, float time, GameObject& go, CanvasGroup& g, std::function<void()> done,
                         float delay) {
    return m.FadeOut(time, go, g, std::move(done), delay);
  }
  static Routine DisableFever(MenuController& m, float time) { return m.DisableFever(time); }
  // Not the number of lit pips: it reads 4 once fever is reached with three pips lit.
  static int numOfActive(const MenuController& m) { return m.numOfActive; }
};

namespace {

// The float goes to World::Tick; the double below is for arithmetic on the RunUntil clock.
constexpr float kFrame = 1.0f / 60;
constexpr double kFrameSec = 1.0 / 60;

// A panel is visible only when it is active and its alpha is above 0. Fades change the two
// separately, so tests check both. The pointers are borrowed from the world.
struct Panel {
  GameObject* root = nullptr;
  CanvasGroup* group = nullptr;
  [[nodiscard]] bool active() const { return root->activeSelf(); }
  [[nodiscard]] float alpha() const { return group->alpha; }
};

// Counts OnFeverReached while it lives.
struct FeverListener {
  int reached = 0;
  // The event belongs to the class, not to one controller, so it outlives each test's menu. It
  // keeps this listener's address, hence the matching Remove in the destructor.
  FeverListener() { MenuController::OnFeverReached.Add<&FeverListener::Reached>(this); }
  ~FeverListener() { MenuController::OnFeverReached.Remove<&FeverListener::Reached>(this); }
  // A copy would never have been added to the event, yet its destructor would still remove itself.
  FeverListener(const FeverListener&) = delete;
  FeverListener& operator=(const FeverListener&) = delete;
  void Reached() { ++reached; }
};

// A canvas with every panel of the controller, in play: the HUD shown, the other panels
// hidden. Settings are given by name, as content gives them.
class MenuTest : public ::testing::Test {
 protected:
  // Runs anew for each test, so each one begins with the same random sequence and a fresh world.
  // The fields are filled before the tick at the end, so the controller starts with its widgets in
  // place.
  MenuTest() {
    Random::Seed(7);
    RenderSystem::Of(world).SetScreenSize(360, 640);
    GameObject& root = world.CreateObject("GameCanvas");
    canvas = &root.AddComponent<Canvas>();
    menu = &root.AddComponent<MenuController>();

    start = MakePanel("StartMenu", false, 0);
    Set("startMenu", Ref<GameObject>(start.root));
    Set("startCanvasGrp", Ref<CanvasGroup>(start.group));
    Set("totalScore", Ref<Text>(&MakeText("Total", *start.root)));
    Set("curLevel", Ref<Text>(&MakeText("Level", *start.root)));
    floorLabel = &MakeText("FloorLabel", root);
    Set("floorLevelTxt", Ref<Text>(floorLabel));

    levelPassed = MakePanel("LevelPassed", false, 0);
    Set("levelPassedMenu", Ref<GameObject>(levelPassed.root));
    Set("levelPassedCanvasGrp", Ref<CanvasGroup>(levelPassed.group));
    levelPassedInfo = &MakeText("Info", *levelPassed.root);
    Set("levelPassedInfo", Ref<Text>(levelPassedInfo));

    hud = MakePanel("HUD", true, 1);
    Set("hudMenu", Ref<GameObject>(hud.root));
    Set("hudMenuCanvasGrp", Ref<CanvasGroup>(hud.group));
    hudScore = &MakeText("Score", *hud.root);
    hudLevel = &MakeText("Level", *hud.root);
    hudFrom = &MakeText("From", *hud.root);
    hudTo = &MakeText("To", *hud.root);
    Set("hudScore", Ref<Text>(hudScore));
    Set("hudLevel", Ref<Text>(hudLevel));
    Set("hudFromLevel", Ref<Text>(hudFrom));
    Set("hudToLevel", Ref<Text>(hudTo));
    progress = &world.CreateObject("Progress", &hud.root->transform()).AddComponent<Slider>();
    Set("hudLevelProgress", Ref<Slider>(progress));

    boss = MakePanel("BossBar", false, 0);
    Set("BossCanvas", Ref<GameObject>(boss.root));
    Set("BossCanvasGrp", Ref<CanvasGroup>(boss.group));
    bossBar = &world.CreateObject("Lives", &boss.root->transform()).AddComponent<Slider>();
    // The fill is an object of its own under the bar, so a hit's punch on the fill can be told
    // from the punch the whole bar gets when it is shown.
    bossFill = &world.CreateObject("Fill", &bossBar->transform()).AddComponent<Image>();
    bossName = &MakeText("Name", *boss.root);
    Set("BossProgressBar", Ref<Slider>(bossBar));
    Set("BossFillimg", Ref<Image>(bossFill));
    Set("BossNameTxt", Ref<Text>(bossName));

    character = MakePanel("Character", false, 0);
    Set("CharacterGameObject", Ref<GameObject>(character.root));
    Set("CharacterCanvasGrp", Ref<CanvasGroup>(character.group));
    settings = MakePanel("Settings", false, 0);
    Set("SettingsPanel", Ref<GameObject>(settings.root));
    Set("SettingsCanvasGrp", Ref<CanvasGroup>(settings.group));
    // Shown at full alpha from the start, unlike the other side panels, so that fade-out tests
    // have something to fade.
    reward = MakePanel("Reward", true, 1);
    Set("RewardPanel", Ref<GameObject>(reward.root));
    Set("RewardPanelCanvasGrp", Ref<CanvasGroup>(reward.group));

    world.Tick(kFrame);  // starts everything; fades read the last frame's delta
  }

  // Finds the field by name in the reflected type and writes through an untyped pointer. V must
  // therefore be exactly the field's type: a Ref<Text>, not a Text*. A failed assertion leaves
  // only this function; the test goes on with the field unchanged.
  template <class V>
  void Set(std::string_view field, V value) {
    const ComponentType& type = ComponentTypeOf<MenuController>();
    const FieldDesc* f = type.FindField(field);
    ASSERT_NE(f, nullptr) << field;
    ASSERT_EQ(f->type, &TypeOf<V>()) << field;
    *static_cast<V*>(f->access(type.fieldOwner(*menu))) = std::move(value);
  }

  // Active state and alpha are given separately, so a panel can start in a state no finished fade
  // leaves behind. The world owns the object.
  Panel MakePanel(const char* name, bool active, float alpha) {
    GameObject& o = world.CreateObject(name, &canvas->transform());
    o.AddComponent<RectTransform>();
    CanvasGroup& g = o.AddComponent<CanvasGroup>();
    g.alpha = alpha;
    o.SetActive(active);
    return {&o, &g};
  }
  Text& MakeText(const char* name, GameObject& parent) {
    return world.CreateObject(name, &parent.transform()).AddComponent<Text>();
  }
  // The start screen up and the HUD not yet shown, as when the game opens.
  void OpenOnStartScreen() {
    // Sets the state directly instead of calling ShowStartMenu, so no fade is running when the
    // test makes its own call.
    start.root->SetActive(true);
    start.group->alpha = 1;
    hud.root->SetActive(false);
    hud.group->alpha = 0;
  }

  // Runs frames until `t` scaled seconds have passed since the last Mark().
  void Mark() { now = 0; }
  // The target is measured from the last Mark(), not from the previous call: after Mark(),
  // RunUntil(0.1) runs 6 frames at scale 1 and 12 at scale 0.5, and a following RunUntil(0.2) adds
  // only as many again. A target already passed runs nothing. The 1e-6 keeps a sum that rounds
  // just below t from costing one more frame.
  void RunUntil(double t) {
    while (now < t - 1e-6) {
      world.Tick(kFrame);
      now += static_cast<double>(kFrame * world.time().timeScale);
    }
  }
  // A little more than the fades' frame granularity, in scaled seconds.
  [[nodiscard]] double Slack() const { return 3.0 * static_cast<double>(kFrame * world.time().timeScale); }

  // Owns the objects behind the pointers below; they are valid only while it lives and the object
  // has not been destroyed.
  World world;
  Canvas* canvas = nullptr;
  MenuController* menu = nullptr;
  Panel start, levelPassed, hud, boss, character, settings, reward;
  Text *floorLabel = nullptr, *levelPassedInfo = nullptr;
  Text *hudScore = nullptr, *hudLevel = nullptr, *hudFrom = nullptr, *hudTo = nullptr;
  Slider* progress = nullptr;
  Slider* bossBar = nullptr;
  Image* bossFill = nullptr;
  Text* bossName = nullptr;
  // Scaled seconds since Mark(). It starts at 0, so a test that never calls Mark() counts from the
  // end of the constructor.
  double now = 0;
};

// What a panel shows at a moment; alpha < 0 skips the alpha.
struct PanelAt {
  // Used by ExpectPanel for the failure message only; the caller has to bring the clock there
  // first.
  double atSec;
  bool active;
  float alpha;
  float tolerance;
};

// Checks the state as it is now and does not advance time. A tolerance of 0 asks for the exact
// alpha, which suits the ends of a fade, where it must be 0 or 1.
void ExpectPanel(const Panel& p, const PanelAt& want, const char* what) {
  EXPECT_EQ(p.active(), want.active) << what << " at " << want.atSec << " s";
  if (want.alpha >= 0) {
    EXPECT_NEAR(p.alpha(), want.alpha, want.tolerance) << what << " at " << want.atSec << " s";
  }
}

// ---- the level-passed cycle ---------------------------------------------------------------

class LevelPassedCycle : public MenuTest, public ::testing::WithParamInterface<float> {};

TEST_P(LevelPassedCycle, HudOutMessageInHeldOutAndHudBackOnScaledTime) {
  world.time().timeScale = GetParam();
  // Fades read the last frame's delta, so one frame has to pass at the new scale before the cycle
  // starts; otherwise its first step would still be a full-speed one.
  world.Tick(kFrame);
  Mark();
  menu->ShowLevelPassMenu(3);
  EXPECT_EQ(levelPassedInfo->text, "LEVEL 3 PASSED");

  // Three frames: 0.05 s at scale 1 and 0.025 s at scale 0.5.
  const double s = Slack();
  struct Moment {
    PanelAt hud, message;
  };
  // The HUD goes and the message comes within 0.2 s, the message holds until 0.8, fades over 0.6 s
  // to 1.4, and the HUD returns over 0.5 s to 1.9. So at 0.95 the message is 0.15 s into its fade,
  // at 1 - 0.15 / 0.6 = 0.75. The tolerance follows the step size: at scale 1 a frame moves a 0.2
  // s fade by about 0.083 and a 0.6 s fade by about 0.028. Rows must stay in time order, since the
  // clock only runs forward.
  const Moment moments[] = {
      {{0.1, true, 0.5f, 0.1f}, {0.1, true, 0.5f, 0.1f}},
      {{0.2 + s, false, -1, 0}, {0.2 + s, true, 1, 0}},
      {{0.8 - s, false, -1, 0}, {0.8 - s, true, 1, 0}},
      {{0.95, false, -1, 0}, {0.95, true, 1 - 0.15f / 0.6f, 0.03f}},
      {{1.1, false, -1, 0}, {1.1, true, 0.5f, 0.03f}},
      // Gone before 1.5 s, when the level-solved routine builds the next course.
      {{1.4 + s, true, 0.1f, 0.1f}, {1.4 + s, false, -1, 0}},
      {{1.65, true, 0.5f, 0.1f}, {1.65, false, -1, 0}},
      {{1.9 + s, true, 1, 0}, {1.9 + s, false, -1, 0}},
  };
  // Both halves of a row carry the same moment; only the HUD's drives the clock.
  for (const Moment& m : moments) {
    RunUntil(m.hud.atSec);
    ExpectPanel(hud, m.hud, "HUD");
    ExpectPanel(levelPassed, m.message, "message");
  }
}

// At scale 0.5 the same table takes twice as many frames, which shows that both the fades and the
// waits between them follow scaled time.
INSTANTIATE_TEST_SUITE_P(TimeScales, LevelPassedCycle, ::testing::Values(1.0f, 0.5f));

TEST_F(MenuTest, ASecondLevelPassedRestartsTheMessageAndTheScreenEndsHidden) {
  Mark();
  menu->ShowLevelPassMenu(3);
  RunUntil(0.5);
  // The first cycle is not cancelled. It still ends its message fade at 1.4 s and switches the
  // screen off, while the second, 0.5 s behind, fades until 1.9 and brings the HUD back by 2.4.
  // The checks at 1.5 and 3.0 fall after each of these ends.
  menu->ShowLevelPassMenu(0);
  EXPECT_EQ(levelPassedInfo->text, "LEVEL 0 PASSED");
  RunUntil(0.6);
  EXPECT_NEAR(levelPassed.alpha(), 0.5f, 0.1f);  // faded in again from 0
  RunUntil(1.5);
  EXPECT_FALSE(levelPassed.active());  // the first cycle's fade-out
  RunUntil(3.0);
  EXPECT_FALSE(levelPassed.active());  // and the second one's
  EXPECT_TRUE(hud.active());
  EXPECT_FLOAT_EQ(hud.alpha(), 1);
}

TEST_F(MenuTest, LevelPassedHideDoesNothingWhileTheScreenIsDown) {
  // An alpha no fade would settle on, so any write to it shows. The HUD is checked too, because
  // hiding a screen that is already down must not set off the HUD's return.
  levelPassed.group->alpha = 0.4f;
  menu->HideLevelPassMenu(0.5f, 0);
  RunUntil(1);
  EXPECT_FLOAT_EQ(levelPassed.alpha(), 0.4f);
  EXPECT_FLOAT_EQ(hud.alpha(), 1);
}

// ---- fades -----------------------------------------------------------------------------------

TEST_F(MenuTest, FadeInActivatesAndSetsTheFirstAlphaAtOnceWithoutDelay) {
  int done = 0;
  menu->StartCoroutine(MenuControllerProbe::FadeIn(*menu, 0.5f, *character.root, *character.group, [&] { ++done; }, 0));
  EXPECT_TRUE(character.active());
  // The first step uses the delta of the constructor's tick: (1/60) / 0.5, about 0.033.
  EXPECT_NEAR(character.alpha(), kFrame / 0.5f, 1e-5f);
  Mark();
  // 29 more frames make 30 steps of 1/30, so the alpha is already 1, but the callback only comes
  // on a later frame.
  RunUntil(0.5 - kFrameSec);
  EXPECT_FLOAT_EQ(character.alpha(), 1);
  EXPECT_EQ(done, 0);
  RunUntil(0.5 + 2 * kFrameSec);
  EXPECT_EQ(done, 1);
}

TEST_F(MenuTest, DelayedFadesChangeNothingUntilTheDelayHasPassed) {
  // Neither 0 nor 1, so a fade that wrote its starting alpha before the delay was over would be
  // caught.
  character.group->alpha = 0.3f;
  menu->StartCoroutine(MenuControllerProbe::FadeIn(*menu, 0.5f, *character.root, *character.group, nullptr, 0.5f));
  menu->StartCoroutine(MenuControllerProbe::FadeOut(*menu, 0.5f, *reward.root, *reward.group, nullptr, 0.5f));
  Mark();
  RunUntil(0.5 - 2 * kFrameSec);
  EXPECT_FALSE(character.active());
  EXPECT_FLOAT_EQ(character.alpha(), 0.3f);
  EXPECT_TRUE(reward.active());
  EXPECT_FLOAT_EQ(reward.alpha(), 1);
  // A 0.5 s fade moves 1/30 per frame, so a few frames after the delay the alphas are still close
  // to where they began: under 0.2 going in, above 0.8 going out.
  RunUntil(0.5 + 2 * kFrameSec);
  EXPECT_TRUE(character.active());
  EXPECT_GT(character.alpha(), 0);
  EXPECT_LT(character.alpha(), 0.2f);
  EXPECT_LT(reward.alpha(), 1);
  EXPECT_GT(reward.alpha(), 0.8f);
}

TEST_F(MenuTest, FadesOfNoTimeOnlySwitchTheActiveStateAndComplete) {
  struct Case {
    bool fadeIn;
    float time;
  };
  // Zero and negative times take the same path: there is no span to divide by, so the alpha stays
  // at 0.3 and only the switch happens.
  for (const Case c : {Case{true, 0}, Case{true, -1}, Case{false, 0}, Case{false, -1}}) {
    // Starts in the opposite state so that the switch can be seen.
    character.root->SetActive(!c.fadeIn);
    character.group->alpha = 0.3f;
    int done = 0;
    auto onDone = [&] { ++done; };
    menu->StartCoroutine(c.fadeIn ? MenuControllerProbe::FadeIn(*menu, c.time, *character.root, *character.group, onDone, 0)
                                  : MenuControllerProbe::FadeOut(*menu, c.time, *character.root, *character.group, onDone, 0));
    EXPECT_EQ(character.active(), c.fadeIn) << c.fadeIn << " " << c.time;
    // Already called before any tick; the second check, a frame later, makes sure it is not called
    // again.
    EXPECT_EQ(done, 1);
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(character.alpha(), 0.3f);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(MenuTest, TwoFadesOnOnePanelBothRunAndTheLastSwitchWins) {
  int ins = 0, outs = 0;
  // Both routines run side by side on the menu. The fade-in activates the panel only when it
  // starts, so the fade-out's switch at 0.3 s is the last one and the panel ends inactive, even
  // though its alpha climbs on to 1.
  menu->StartCoroutine(MenuControllerProbe::FadeOut(*menu, 0.3f, *reward.root, *reward.group, [&] { ++outs; }, 0));
  menu->StartCoroutine(MenuControllerProbe::FadeIn(*menu, 0.6f, *reward.root, *reward.group, [&] { ++ins; }, 0));
  Mark();
  RunUntil(0.3 + 2 * kFrameSec);
  EXPECT_EQ(outs, 1);
  EXPECT_FALSE(reward.active());  // the fade-out ended last
  RunUntil(0.7);
  EXPECT_EQ(ins, 1);
  EXPECT_FALSE(reward.active());
  EXPECT_FLOAT_EQ(reward.alpha(), 1);  // the fade-in kept writing the alpha
}

TEST_F(MenuTest, AFadeOfAPanelDestroyedMeanwhileStillCompletes) {
  int done = 0;
  menu->StartCoroutine(MenuControllerProbe::FadeOut(*menu, 0.3f, *reward.root, *reward.group, [&] { ++done; }, 0));
  // The routine was started on the menu, not on the panel, so it outlives the panel. It has to get
  // through its remaining frames without the object and still call done, or whatever waits for the
  // callback would hang.
  world.Destroy(*reward.root);
  Mark();
  RunUntil(0.5);
  EXPECT_EQ(done, 1);
}

// ---- start, character and settings screens ----------------------------------------------

TEST_F(MenuTest, HidingTheStartScreenShowsTheHudOnlyTheFirstTime) {
  OpenOnStartScreen();
  Mark();
  menu->HideStartMenu();
  // The start screen fades for 0.3 s and only then does the HUD come in over 0.5 s, which gives
  // the 0.8 s below.
  RunUntil(0.3 + Slack());
  EXPECT_FALSE(start.active());
  RunUntil(0.8 + Slack());
  EXPECT_TRUE(hud.active());
  EXPECT_FLOAT_EQ(hud.alpha(), 1);
  // The floor label lies where the runner stops first: it leaves with the start screen.
  EXPECT_FALSE(floorLabel->gameObject().activeSelf());

  menu->HideStartMenu();
  Mark();
  // Each frame is checked because a HUD fade restarted from 0 would be back at 1 by the end, and a
  // single late sample would miss it.
  for (int frame = 0; frame < 60; ++frame) {
    world.Tick(kFrame);
    ASSERT_FLOAT_EQ(hud.alpha(), 1) << "frame " << frame;
    ASSERT_FLOAT_EQ(start.alpha(), 0) << "frame " << frame;
  }
}

TEST_F(MenuTest, TheHudStaysAwayWhileTheStartScreenIsUp) {
  OpenOnStartScreen();
  menu->HUDMenuShow();
  // Twice as long as the HUD's 0.5 s fade, so a request merely held back for a moment would show
  // as well.
  RunUntil(1);
  EXPECT_FALSE(hud.active());
  EXPECT_FLOAT_EQ(hud.alpha(), 0);
}

TEST_F(MenuTest, TheCharacterScreenReplacesTheStartScreenOnlyWhileItIsUp) {
  menu->ShowCharacterHideStart();  // the start screen is down
  RunUntil(1);
  EXPECT_FALSE(character.active());

  OpenOnStartScreen();
  Mark();
  menu->ShowCharacterHideStart();
  // The two fades run one after the other: start screen out by 0.3 s, character screen in by 0.8
  // s.
  RunUntil(0.3 + Slack());
  EXPECT_FALSE(start.active());
  EXPECT_TRUE(character.active());
  RunUntil(0.8 + Slack());
  EXPECT_FLOAT_EQ(character.alpha(), 1);
}

// The start screen comes back whole beneath the closing screen: the game never shows
// between the two.
TEST_F(MenuTest, ClosingTheCharacterScreenPutsTheStartScreenBackBeneathItAtOnce) {
  OpenOnStartScreen();
  menu->ShowCharacterHideStart();
  RunUntil(0.8 + Slack());
  ASSERT_FALSE(start.active());
  ASSERT_FLOAT_EQ(character.alpha(), 1);
  Mark();
  menu->HideCharacterShowStart();
  EXPECT_TRUE(start.active());
  EXPECT_FLOAT_EQ(start.alpha(), 1);
  // Halfway through the 0.3 s fade-out, so the character's alpha should be near 0.5 while the
  // start screen beneath is already at 1.
  RunUntil(0.15);
  EXPECT_TRUE(character.active());
  EXPECT_GT(character.alpha(), 0.2f);
  EXPECT_LT(character.alpha(), 0.8f);
  EXPECT_FLOAT_EQ(start.alpha(), 1);
  // Runs far past the fade's end to catch a late routine that would switch or fade either screen
  // again.
  RunUntil(0.3 + 1.3 + Slack());
  EXPECT_FALSE(character.active());
  EXPECT_TRUE(start.active());
  EXPECT_FLOAT_EQ(start.alpha(), 1);
}

TEST_F(MenuTest, ClosingAHiddenCharacterScreenStillBringsTheStartScreenBack) {
  Mark();
  menu->HideCharacterShowStart();
  EXPECT_TRUE(start.active());
  EXPECT_FLOAT_EQ(start.alpha(), 1);
  RunUntil(0.3 + Slack());
  EXPECT_TRUE(start.active());
  EXPECT_FLOAT_EQ(start.alpha(), 1);
  EXPECT_FALSE(character.active());
}

TEST_F(MenuTest, ClosingTheSettingsLeavesTheStartScreenWholeBeneathThem) {
  OpenOnStartScreen();
  Mark();
  menu->ShowSettingsMenu();
  RunUntil(0.5 + Slack());
  EXPECT_TRUE(start.active());
  EXPECT_FLOAT_EQ(settings.alpha(), 1);
  Mark();
  menu->HideSettingsMenu();
  // One sample during the settings' fade, one just after it and two much later: closing them must
  // not start a fade of the start screen at any point.
  for (double t : {0.1, 0.3 + Slack(), 1.0, 2.0}) {
    RunUntil(t);
    EXPECT_TRUE(start.active()) << t;
    EXPECT_FLOAT_EQ(start.alpha(), 1) << t;
  }
  EXPECT_FALSE(settings.active());
}

TEST_F(MenuTest, ButtonsReachTheScreensByName) {
  // SendMessage looks the method up by its name, so renaming one breaks its callers without a
  // compile error. The result of 1 means that one handler took the message.
  EXPECT_EQ(menu->gameObject().SendMessage("HideReward"), 1);
  RunUntil(0.3 + Slack());
  EXPECT_FALSE(reward.active());
  EXPECT_EQ(menu->gameObject().SendMessage("ShowSettingsMenu"), 1);
  // The clock was not reset, so this leaves about 0.65 s for the settings' 0.5 s fade.
  RunUntil(1);
  EXPECT_TRUE(settings.active());
}

TEST_F(MenuTest, StartScreenTexts) {
  menu->SetTotalScoreStart(1250);
  menu->SetStartLevel(7);
  // Looked up beneath the start panel because the HUD has a text called "Level" too.
  EXPECT_EQ(start.root->transform().Find("Total")->GetComponent<Text>()->text, "TOTAL\n 1250");
  EXPECT_EQ(start.root->transform().Find("Level")->GetComponent<Text>()->text, "7");
}

TEST_F(MenuTest, AHudHideCanBringTheStartScreen) {
  floorLabel->gameObject().SetActive(false);  // as in play
  Mark();
  // A hide time of 0 switches the HUD off within the call, and the start screen is active at once,
  // with only its alpha left to fade.
  menu->HUDMenuHide(0, true);
  EXPECT_FALSE(hud.active());
  EXPECT_TRUE(start.active());
  EXPECT_TRUE(floorLabel->gameObject().activeSelf()) << "the floor label comes back with the start screen";
  // Half of the start screen's 1.3 s fade: 0.65 / 1.3 = 0.5.
  RunUntil(0.65);
  EXPECT_NEAR(start.alpha(), 0.5f, 0.05f);
}

// ---- HUD -------------------------------------------------------------------------------------

TEST_F(MenuTest, HudLevelTexts) {
  // One call feeds four texts; the last is the level after this one, so 4 gives "5".
  menu->HUDSetLevel(4);
  EXPECT_EQ(hudLevel->text, "Level 4");
  EXPECT_EQ(floorLabel->text, "Level 4");
  EXPECT_EQ(hudFrom->text, "4");
  EXPECT_EQ(hudTo->text, "5");
}

TEST_F(MenuTest, HudWidgetsThatAreNotSetAreSkippedOneByOne) {
  // Empties four references while the widgets themselves stay, so their texts can still be read to
  // show that nothing was written. The two level texts left in place must still get 9 and 10.
  Set("hudLevel", Ref<Text>());
  Set("floorLevelTxt", Ref<Text>());
  Set("hudScore", Ref<Text>());
  Set("hudLevelProgress", Ref<Slider>());
  menu->HUDSetLevel(9);
  menu->UpdateHudScore(10);
  menu->HUDSetLevelProgressMax(3);
  menu->HUDUpdateLevelProgress(2);
  EXPECT_EQ(hudFrom->text, "9");
  EXPECT_EQ(hudTo->text, "10");
  EXPECT_EQ(hudLevel->text, "");
  EXPECT_EQ(hudScore->text, "");
}

TEST_F(MenuTest, ScorePunchesOverlapAndEndAtScaleOne) {
  Mark();
  menu->UpdateHudScore(40);
  RunUntil(0.05);
  EXPECT_NE(hudScore->transform().localScale(), (Vec3{1, 1, 1}));
  // Comes while the first punch holds the scale away from 1. A punch that took the scale it finds
  // as its resting scale would end there, and the exact comparison at 0.3 s would fail.
  menu->UpdateHudScore(75);
  EXPECT_EQ(hudScore->text, "75");
  RunUntil(0.12);
  EXPECT_NE(hudScore->transform().localScale(), (Vec3{1, 1, 1}));  // the second punch runs on
  RunUntil(0.3);
  EXPECT_EQ(hudScore->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(MenuTest, LevelProgressIsKeptWithinTheMaximum) {
  menu->HUDSetLevelProgressMax(5);
  EXPECT_FLOAT_EQ(progress->maxValue(), 5);
  menu->HUDUpdateLevelProgress(2);
  EXPECT_FLOAT_EQ(progress->value(), 2);
  // Above the maximum of 5, so the slider stops at 5.
  menu->HUDUpdateLevelProgress(7);
  EXPECT_FLOAT_EQ(progress->value(), 5);
}

// ---- boss bar --------------------------------------------------------------------------------

TEST_F(MenuTest, BossLivesDropAtTheNextTweenUpdateWithAPunchAndStopAtTheMinimum) {
  menu->BossInitLives(3);
  EXPECT_FLOAT_EQ(bossBar->maxValue(), 3);
  EXPECT_FLOAT_EQ(bossBar->value(), 3);
  // The call itself leaves the bar at 3. The next tick drops it to 2, and the fill's punch is
  // visible one tick after that.
  menu->BossDecreaseCurLive(1);
  EXPECT_FLOAT_EQ(bossBar->value(), 3);
  world.Tick(kFrame);
  EXPECT_FLOAT_EQ(bossBar->value(), 2);
  world.Tick(kFrame);
  EXPECT_NE(bossFill->transform().localScale(), (Vec3{1, 1, 1}));
  Mark();
  RunUntil(0.6);
  EXPECT_EQ(bossFill->transform().localScale(), (Vec3{1, 1, 1}));

  menu->BossInitLives(1);
  menu->BossDecreaseCurLive(1);
  // Both hits are asked for before any tick, from a single life. The bar has to end at its minimum
  // instead of running below it.
  menu->BossDecreaseCurLive(1);  // on a bar that reads 0 by then
  RunUntil(0.7);
  EXPECT_FLOAT_EQ(bossBar->value(), bossBar->minValue());
}

TEST_F(MenuTest, BossBarTakesTurnsWithTheHud) {
  Mark();
  menu->BossCanvasShow(true);
  RunUntil(0.15);
  EXPECT_EQ(bossBar->transform().localScale(), (Vec3{1, 1, 1}));  // the punch waits for the fade
  RunUntil(0.2 + Slack());
  EXPECT_FLOAT_EQ(boss.alpha(), 1);
  EXPECT_NE(bossBar->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(hud.active());
  // The HUD starts to leave only once the boss bar is in at 0.2 s and is gone at 0.7, so 0.45 is
  // the middle of its fade.
  RunUntil(0.45);
  EXPECT_NEAR(hud.alpha(), 0.5f, 0.1f);
  RunUntil(0.7 + Slack());
  EXPECT_FALSE(hud.active());
  EXPECT_EQ(bossBar->transform().localScale(), (Vec3{1, 1, 1}));

  Mark();
  menu->BossCanvasShow(true);  // again while shown: from nothing, punched again
  RunUntil(0.1);
  EXPECT_NEAR(boss.alpha(), 0.5f, 0.1f);
  RunUntil(0.3);
  EXPECT_NE(bossBar->transform().localScale(), (Vec3{1, 1, 1}));

  // Lets the second showing finish first, so that none of its fades mixes with the hide measured
  // next.
  RunUntil(1.5);
  Mark();
  menu->BossCanvasShow(false);
  // The order is reversed here: the boss bar leaves in 0.3 s, then the HUD needs 0.5 s to come
  // back, 0.8 s in all.
  RunUntil(0.3 + Slack());
  EXPECT_FALSE(boss.active());
  EXPECT_TRUE(hud.active());
  RunUntil(0.8 + Slack());
  EXPECT_FLOAT_EQ(hud.alpha(), 1);
}

TEST_F(MenuTest, BossName) {
  menu->BossSetName("Melco Zak");
  EXPECT_EQ(bossName->text, "Melco Zak");
}

// ---- fever -----------------------------------------------------------------------------------

struct FeverCase {
  int pips;
  bool meterHidden;       // the pips' parent inactive
  int lit[5];             // pips lit after each of five calls
  int reached[5];         // events raised so far
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FeverCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FeverCase& c, std::ostream* os) {
  *os << c.pips << " pips" << (c.meterHidden ? " under a hidden parent" : "");
}

class FeverTest : public MenuTest {
 protected:
  // The controller receives the pips as Refs, the exact element type of its field, while the test
  // keeps plain pointers to look at them.
  std::vector<GameObject*> MakePips(int count, bool hidden) {
    GameObject& row = world.CreateObject("Fever", &canvas->transform());
    std::vector<Ref<GameObject>> refs;
    std::vector<GameObject*> pips;
    for (int i = 0; i < count; ++i) {
      GameObject& pip = world.CreateObject("Pip", &row.transform());
      pip.SetActive(false);
      refs.emplace_back(pip);
      pips.push_back(&pip);
    }
    // Hiding the row leaves each pip's own flag alone, so activeSelf() still tells which pips were
    // lit.
    row.SetActive(!hidden);
    Set("feverProgress", refs);
    return pips;
  }
};

class FeverMeter : public FeverTest, public ::testing::WithParamInterface<FeverCase> {};

TEST_P(FeverMeter, LightsOnePipPerCallAndReachesFeverOnceAtTheThird) {
  const FeverCase& c = GetParam();
  const std::vector<GameObject*> pips = MakePips(c.pips, c.meterHidden);
  FeverListener listener;
  // The number of calls has to match the length of the lit and reached arrays.
  for (int call = 0; call < 5; ++call) {
    menu->UpdateFever();
    int lit = 0;
    for (const GameObject* p : pips) lit += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(lit, c.lit[call]) << "call " << call + 1;
    EXPECT_EQ(listener.reached, c.reached[call]) << "call " << call + 1;
  }
}

// Two pips never get to a third, so no event comes. With four the event still comes at the third
// call, and the fourth pip lights without raising it again. A hidden meter counts just like a
// visible one.
INSTANTIATE_TEST_SUITE_P(Pips, FeverMeter,
                         ::testing::Values(FeverCase{3, false, {1, 2, 3, 3, 3}, {0, 0, 1, 1, 1}},
                                           FeverCase{2, false, {1, 2, 2, 2, 2}, {0, 0, 0, 0, 0}},
                                           FeverCase{4, false, {1, 2, 3, 4, 4}, {0, 0, 1, 1, 1}},
                                           FeverCase{3, true, {1, 2, 3, 3, 3}, {0, 0, 1, 1, 1}}));

TEST_F(FeverTest, TheCountJumpsToFourAtFeverAndAClearWaitsAtLeastOneFrame) {
  const std::vector<GameObject*> pips = MakePips(3, false);
  FeverListener listener;
  for (int i = 0; i < 3; ++i) menu->UpdateFever();
  EXPECT_EQ(MenuControllerProbe::numOfActive(*menu), 4);

  // Even with a time of 0 the pips are still lit when StartCoroutine returns and go out during the
  // next tick.
  menu->StartCoroutine(MenuControllerProbe::DisableFever(*menu, 0));
  EXPECT_TRUE(pips[0]->activeSelf());
  world.Tick(kFrame);
  for (const GameObject* p : pips) EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(MenuControllerProbe::numOfActive(*menu), 0);

  // The clear put the count back to 0, so three more calls reach fever a second time.
  for (int i = 0; i < 3; ++i) menu->UpdateFever();
  EXPECT_EQ(listener.reached, 2);
  menu->StartCoroutine(MenuControllerProbe::DisableFever(*menu, 0.5f));
  Mark();
  RunUntil(0.5 - Slack());
  EXPECT_TRUE(pips[2]->activeSelf());
  RunUntil(0.5 + Slack());
  EXPECT_FALSE(pips[2]->activeSelf());
}

// ---- combo texts ---------------------------------------------------------------------------

class ComboTexts : public MenuTest {
 protected:
  // The base fixture has already ticked, so these fields are set on a controller that has started;
  // ShowCombo has to read them when it is called.
  ComboTexts() {
    panel = &world.CreateObject("ComboPanel", &canvas->transform());
    RectTransform& r = panel->AddComponent<RectTransform>();
    r.sizeDelta = {240, 440};
    comboTemplate = &world.CreateTemplate("ComboText");
    // The depth of 2 is there to be recognised: a copy gets a new x and y but keeps this z.
    comboTemplate->transform().SetPosition({0, 0, 2});
    RectTransform& tr = comboTemplate->AddComponent<RectTransform>();
    tr.SetAnchoredPosition({30, 40});  // a copy must not keep it
    Text& t = comboTemplate->AddComponent<Text>();
    t.text = "NICE!";
    animator = &comboTemplate->AddComponent<Animator>();
    Set("ComboBoxPanel", Ref<GameObject>(panel));
    Set("prebafComboTxt", Ref<GameObject>(comboTemplate));
  }
  // Reads the panel's children afresh, since copies remove themselves when their time is over. Do
  // not keep the pointers across a tick that may end one.
  [[nodiscard]] std::vector<Transform*> Combos() const { return panel->transform().children(); }

  GameObject* panel = nullptr;
  GameObject* comboTemplate = nullptr;
  Animator* animator = nullptr;
};

TEST_F(ComboTexts, AnEmptyTextKeepsTheTemplatesButIsStillPlacedColouredAndTimed) {
  menu->ShowCombo("", 50);
  ASSERT_EQ(Combos().size(), 1u);
  Transform& combo = *Combos()[0];
  const Text& label = *combo.GetComponent<Text>();
  EXPECT_EQ(label.text, "NICE!");
  // In a hue, saturation and value colour the largest channel is the value and the smallest is
  // value * (1 - saturation), so a smallest channel of 0 means full saturation.
  const float hi = std::max({label.color.r, label.color.g, label.color.b});
  const float lo = std::min({label.color.r, label.color.g, label.color.b});
  EXPECT_GE(hi, 0.5f);
  EXPECT_NEAR(lo, 0, 1e-5f);  // full saturation
  EXPECT_FLOAT_EQ(label.color.a, 1);
  const Vec3 p = combo.localPosition();
  EXPECT_EQ(p.x, std::floor(p.x));
  EXPECT_EQ(p.y, std::floor(p.y));
  EXPECT_FLOAT_EQ(p.z, 2);

  Mark();
  // The template's animator has no controller here, so there is no clip to take a length from and
  // the copy lives 0.5 s.
  RunUntil(0.5 - Slack());
  EXPECT_EQ(Combos().size(), 1u);
  RunUntil(0.5 + Slack());
  EXPECT_TRUE(Combos().empty());
}

TEST_F(ComboTexts, TheCallersTextShowsForTheLengthOfTheAnimatorsClip) {
  AnimationClipDesc clip;
  clip.name = "Pop";
  // Different from the 0.5 s a copy lives without a clip, so the timing below can only come from
  // the clip.
  clip.length = 0.8f;
  auto built = BuildClip(clip);
  ASSERT_NE(built, nullptr);
  AnimatorControllerDesc controller;
  controller.name = "Combo";
  controller.states.push_back({});
  controller.states.back().name = "Pop";
  controller.states.back().clip = "Pop";
  // Set on the template before ShowCombo, because the copy takes its animator from there. The
  // lookup returns the one clip whatever name it is asked for.
  animator->controller = BuildController(controller, [&](std::string_view) { return built; });
  ASSERT_NE(animator->controller, nullptr);

  menu->ShowCombo("GREAT", 10);
  ASSERT_EQ(Combos().size(), 1u);
  EXPECT_EQ(Combos()[0]->GetComponent<Text>()->text, "GREAT");
  Mark();
  RunUntil(0.8 - Slack());
  EXPECT_EQ(Combos().size(), 1u);
  RunUntil(0.8 + Slack());
  EXPECT_TRUE(Combos().empty());
}

TEST_F(ComboTexts, CopiesSpreadOverThePanelAndHalfOfThemShake) {
  int negativeX = 0, positiveX = 0;
  for (int i = 0; i < 60; ++i) menu->ShowCombo("", 0);
  // The shake turns a copy only once a frame has run. One frame is far less than a copy's 0.5 s,
  // so all 60 are still there to be counted.
  world.Tick(kFrame);
  int shaken = 0;
  for (const Transform* c : Combos()) {
    const Vec3 p = c->localPosition();
    // The panel is 240 by 440, so whole-number places run from -120 to 119 across and from -220 to
    // 219 up.
    EXPECT_GE(p.x, -120);
    EXPECT_LE(p.x, 119);
    EXPECT_GE(p.y, -220);
    EXPECT_LE(p.y, 219);
    negativeX += p.x < 0 ? 1 : 0;
    positiveX += p.x > 0 ? 1 : 0;
    shaken += c->localRotation() != kIdentityRotation ? 1 : 0;
  }
  EXPECT_EQ(Combos().size(), 60u);
  EXPECT_GT(negativeX, 10);
  EXPECT_GT(positiveX, 10);
  // About 30 of the 60 are expected to shake; the wide bounds allow for chance, and the fixed seed
  // makes each run draw the same numbers.
  EXPECT_GT(shaken, 15);
  EXPECT_LT(shaken, 45);
}

TEST_F(ComboTexts, NothingIsMadeWithoutATemplateOrAPanel) {
  // An empty Ref is a template that was not assigned; the call must return without adding a child
  // to the panel.
  Set("prebafComboTxt", Ref<GameObject>());
  menu->ShowCombo("X", 0);
  EXPECT_TRUE(Combos().empty());
}

}  // namespace
}  // namespace qd

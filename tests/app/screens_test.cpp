// The screens around the game, played through the input state as a player would: the start
// screen's numbers and buttons, the character, settings and reward screens, the switches
// kept across a restart, the back key and the pause panel, and an advertisement that holds
// the game. Then the look of the start screen and the HUD at three phone sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/register_components.h"
#include "app/save_note.h"
#include "engine/audio/audio_listener.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/services/ads.h"
#include "engine/services/consent_dialog.h"
#include "engine/services/haptics.h"
#include "engine/services/interstitial_screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/audio/GameSettings.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerLook.h"
#include "game/services/GPDR.h"
#include "game/ui/MenuController.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/look_window.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;

// The game scene in a world of its own, with the saves in a folder of the test's.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    Prefs::Open(saves.path() / "prefs.sqlite");
  }
  void TearDown() override {
    world.reset();
    Haptics::Set(nullptr);
    Prefs::Close();
    Ads::Set(nullptr);
    AudioListener::SetVolume(1);
  }

  void StartGame(int width = 720, int height = 1280) {
    world = std::make_unique<World>();
    RenderSystem::Of(*world).SetScreenSize(width, height);
    LoadResult loaded = SceneManager::LoadScene("SampleScene");
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0].ToString());
    menu = MenuController::Instance();
    player = PlayerCtrl::Instance();
    ASSERT_TRUE(menu != nullptr && player != nullptr);
    Run(3);  // the runner reaches the first stop
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world->Tick(kFrame);
  }
  // The object at `path` under the root object `root`; the test stops where it is missing.
  GameObject& At(const char* path, const char* root = "GameCanvas") const {
    GameObject* top = world->Find(root);
    Transform* t = top != nullptr ? top->transform().Find(path) : nullptr;
    if (t == nullptr) {
      ADD_FAILURE() << "no " << root << "/" << path;
      std::abort();
    }
    return t->gameObject();
  }
  template <class T>
  T& Part(const char* path, const char* root = "GameCanvas") const {
    T* part = At(path, root).GetComponent<T>();
    if (part == nullptr) {
      ADD_FAILURE() << "nothing of the kind on " << path;
      std::abort();
    }
    return *part;
  }
  bool Up(const char* path, const char* root = "GameCanvas") const { return At(path, root).activeInHierarchy(); }
  const std::string& TextOf(const char* path) const { return Part<Text>(path).text; }
  // A press and its release on a point of the screen (pixels from the bottom-left).
  void Tap(Vec2 at) {
    world->input().PointerDown(at);
    world->Tick(kFrame);
    world->input().PointerUp(at);
    world->Tick(kFrame);
  }
  void TapOn(const char* path, const char* root = "GameCanvas") {
    Tap(Part<RectTransform>(path, root).screenRect().center());
  }
  void Key(qd::Key key) {
    world->input().KeyDown(key);
    world->Tick(kFrame);
    world->input().KeyUp(key);
    world->Tick(kFrame);
  }

  testsupport::TempFolder saves;
  std::unique_ptr<World> world;
  MenuController* menu = nullptr;
  PlayerCtrl* player = nullptr;
  static constexpr Vec2 kGameArea{360, 700};  // over the runner: no widget there
};

TEST_F(Screens, TheStartScreenShowsTheStoredProgressNumberedLikeTheHud) {
  StartGame();
  EXPECT_EQ(TextOf("StartMenu/TotalScore"), "TOTAL\n 0");
  EXPECT_EQ(TextOf("StartMenu/CurLevel"), "0");
  EXPECT_EQ(TextOf("HUD/Level"), "Level 0");
  EXPECT_FALSE(Up("Reward")) << "a fresh game has nothing to greet";

  // A returning player: the saved total and the level to play, on every screen alike.
  world.reset();
  Prefs::SetInt("GlobalScore", 730);
  Prefs::SetInt("MaxPassedLevel", 2);
  StartGame();
  EXPECT_EQ(TextOf("StartMenu/TotalScore"), "TOTAL\n 730");
  EXPECT_EQ(TextOf("StartMenu/CurLevel"), "2");
  EXPECT_EQ(TextOf("HUD/Level"), "Level 2");
  EXPECT_EQ(TextOf("HUD/Score"), "730");
  menu->ShowLevelPassMenu(2);
  EXPECT_EQ(TextOf("LevelPassed/Info"), "LEVEL 2 PASSED");

  // Nothing covers the numbers: no panel greets them, the start screen is whole at once.
  EXPECT_FALSE(Up("Reward"));
  EXPECT_FALSE(Up("Character"));
  EXPECT_FALSE(Up("Settings"));
  EXPECT_EQ(Part<CanvasGroup>("StartMenu").alpha, 1.0f);

  // A reward panel the scene shows takes every tap until it is closed.
  menu->ShowReward();
  Run(0.6f);
  ASSERT_TRUE(Up("Reward"));
  Tap(kGameArea);
  EXPECT_EQ(player->tapCount(), 0);
  TapOn("Reward/Panel/CloseButton");
  Run(0.5f);
  EXPECT_FALSE(Up("Reward"));
  EXPECT_EQ(player->tapCount(), 0);
}

TEST_F(Screens, StartScreenButtonsOpenTheirScreensWhoseCloseBringsItBackAndNoneStartsTheAim) {
  StartGame();
  ASSERT_TRUE(Up("StartMenu"));
  TapOn("StartMenu/CharacterButton");
  Run(1);
  EXPECT_TRUE(Up("Character"));
  EXPECT_FALSE(Up("StartMenu"));
  Tap(kGameArea);  // the character screen covers the game
  TapOn("Character/CloseButton");
  Run(1.7f);
  EXPECT_FALSE(Up("Character"));
  EXPECT_TRUE(Up("StartMenu"));

  TapOn("StartMenu/SettingsButton");
  Run(0.6f);
  EXPECT_TRUE(Up("Settings"));
  Tap({20, 20});  // beside the panel: still the settings screen's
  // The privacy entry shows the consent dialog again.
  const int shown = GPDR::consentDialog() != nullptr ? GPDR::consentDialog()->showCount() : 0;
  TapOn("Settings/Panel/PrivacyButton");
  ASSERT_NE(GPDR::consentDialog(), nullptr);
  EXPECT_EQ(GPDR::consentDialog()->showCount(), shown + 1);
  Run(1);  // with no dialog screen in this world the package answers by itself
  TapOn("Settings/Panel/CloseButton");
  Run(1.7f);
  EXPECT_FALSE(Up("Settings"));
  EXPECT_TRUE(Up("StartMenu"));
  EXPECT_FALSE(player->aiming);
  EXPECT_EQ(player->tapCount(), 0);

  // A tap on the game itself starts the aim and takes the start screen away.
  Tap(kGameArea);
  EXPECT_TRUE(player->aiming);
  EXPECT_EQ(player->tapCount(), 1);
  Run(0.5f);
  EXPECT_FALSE(Up("StartMenu"));
}

TEST_F(Screens, SwitchesAreKeptAcrossARestartAndObeyedAtOnce) {
  Haptics::Set(std::make_unique<RecordingHaptics>());  // a device that vibrates
  StartGame();
  TapOn("StartMenu/SettingsButton");
  Run(0.6f);
  EXPECT_TRUE(Part<Toggle>("Settings/Panel/Sound").isOn());
  EXPECT_TRUE(Part<Toggle>("Settings/Panel/Haptics").isOn());
  TapOn("Settings/Panel/Sound");
  TapOn("Settings/Panel/Haptics");
  EXPECT_FALSE(GameSettings::SoundOn());
  EXPECT_FALSE(GameSettings::HapticsOn());
  EXPECT_EQ(AudioListener::volume(), 0.0f);

  // A new run on the same saves.
  world.reset();
  Prefs::Close();
  AudioListener::SetVolume(1);
  Prefs::Open(saves.path() / "prefs.sqlite");
  StartGame();
  EXPECT_EQ(AudioListener::volume(), 0.0f) << "the game starts silent";
  TapOn("StartMenu/SettingsButton");
  Run(0.6f);
  EXPECT_FALSE(Part<Toggle>("Settings/Panel/Sound").isOn());
  EXPECT_FALSE(Part<Toggle>("Settings/Panel/Haptics").isOn());
  TapOn("Settings/Panel/Sound");
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

// The character screen: the roster unlocks by the stored total; the one shown is worn by
// the player's model behind the screen; a locked one says what it needs and cannot be
// chosen; the choice is kept and worn at the next start.
TEST_F(Screens, CharactersUnlockByTotalScoreAndTheChosenOneIsWornAndKept) {
  Prefs::SetInt("GlobalScore", 1000);
  StartGame();
  const PlayerLook* found = player->GetComponent<PlayerLook>();
  ASSERT_NE(found, nullptr);
  const PlayerLook& look = *found;
  ASSERT_GE(look.characters.size(), 3u);
  ASSERT_EQ(look.characters[0].unlockScore, 0);
  ASSERT_LE(look.characters[1].unlockScore, 1000);
  const CharacterLook& last = look.characters.back();
  ASSERT_GT(last.unlockScore, 1000);
  const auto shirt = [&] {
    for (const MeshRenderer* r : player->GetComponentsInChildren<MeshRenderer>()) {
      if (r->sharedMaterial() != nullptr && r->sharedMaterial()->name == "PlayerShirt") {
        return r->ResolveColor(0, Shader::kBaseColor);
      }
    }
    ADD_FAILURE() << "the player has no shirt";
    return Color::Black();
  };
  EXPECT_EQ(shirt(), look.characters[0].shirt) << "a new game runs as the first character";

  TapOn("StartMenu/CharacterButton");
  Run(1);
  ASSERT_TRUE(Up("Character"));
  EXPECT_EQ(TextOf("Character/Card/Name"), look.characters[0].name);
  EXPECT_EQ(TextOf("Character/ChooseButton/Label"), "CHOSEN");
  TapOn("Character/NextButton");
  EXPECT_EQ(TextOf("Character/Card/Name"), look.characters[1].name);
  EXPECT_EQ(shirt(), look.characters[1].shirt) << "the model shows the one on the screen";
  TapOn("Character/ChooseButton");
  EXPECT_EQ(Prefs::GetInt(PlayerLook::Character_PPK, -1), 1);
  EXPECT_EQ(TextOf("Character/ChooseButton/Label"), "CHOSEN");

  // Back past the first: the last one, locked, with the total it needs.
  TapOn("Character/PreviousButton");
  TapOn("Character/PreviousButton");
  EXPECT_EQ(TextOf("Character/Card/Name"), last.name);
  EXPECT_NE(TextOf("Character/Card/Status").find(std::to_string(last.unlockScore)), std::string::npos)
      << TextOf("Character/Card/Status");
  EXPECT_EQ(TextOf("Character/ChooseButton/Label"), "LOCKED");
  EXPECT_FALSE(Part<Button>("Character/ChooseButton").interactable);
  TapOn("Character/ChooseButton");
  EXPECT_EQ(Prefs::GetInt(PlayerLook::Character_PPK, -1), 1) << "a locked character was chosen";
  EXPECT_EQ(shirt(), last.shirt);
  TapOn("Character/CloseButton");
  Run(1);
  EXPECT_FALSE(Up("Character"));
  EXPECT_EQ(shirt(), look.characters[1].shirt) << "the preview outlived the screen";

  // The next start wears the choice; a total that no longer reaches it falls back.
  world.reset();
  StartGame();
  EXPECT_EQ(shirt(), player->GetComponent<PlayerLook>()->characters[1].shirt);
  world.reset();
  Prefs::SetInt("GlobalScore", 0);
  StartGame();
  EXPECT_EQ(shirt(), player->GetComponent<PlayerLook>()->characters[0].shirt);
}

// On a device with nothing to vibrate the haptics switches (settings and pause panel) say
// so and take no click; the stored choice waits for a device that can.
TEST_F(Screens, WithoutAHapticsDeviceTheHapticsSwitchesShowThemselvesUnavailable) {
  Haptics::Set(nullptr);  // the silent stand-in: no device
  StartGame();
  TapOn("StartMenu/SettingsButton");
  Run(0.6f);
  const Toggle& settingsSwitch = Part<Toggle>("Settings/Panel/Haptics");
  EXPECT_FALSE(settingsSwitch.interactable);
  EXPECT_FALSE(settingsSwitch.isOn());
  EXPECT_EQ(TextOf("Settings/Panel/Haptics/Label"), "NO HAPTICS");
  EXPECT_LT(Part<Text>("Settings/Panel/Haptics/Label").color.a, Part<Text>("Settings/Panel/Sound/Label").color.a);
  TapOn("Settings/Panel/Haptics");
  EXPECT_FALSE(settingsSwitch.isOn());
  EXPECT_TRUE(GameSettings::HapticsOn()) << "the stored choice changed";
  EXPECT_TRUE(Part<Toggle>("Settings/Panel/Sound").interactable);
  TapOn("Settings/Panel/CloseButton");
  Run(0.5f);
  Tap(kGameArea);  // play
  Run(0.5f);
  Key(Key::Escape);  // the pause panel's switch says the same
  ASSERT_TRUE(Up("Pause", "PauseCanvas"));
  GameObject& pausePanel = At("Pause/Panel/Haptics", "PauseCanvas");
  EXPECT_FALSE(pausePanel.GetComponent<Toggle>()->interactable);
  EXPECT_EQ(pausePanel.transform().Find("Label")->gameObject().GetComponent<Text>()->text, "NO HAPTICS");
}

TEST_F(Screens, TheBackKeyPausesPlayResumesAndQuitsFromTheStartScreen) {
  StartGame();
  Tap(kGameArea);  // the aim starts: slow motion
  Run(0.5f);
  ASSERT_TRUE(player->aiming);
  const float aimScale = world->time().timeScale;
  Key(Key::Escape);
  const PauseMenu* found = world->FindObjectOfType<PauseMenu>();
  ASSERT_NE(found, nullptr);
  const PauseMenu& pause = *found;
  EXPECT_TRUE(pause.isPaused());
  EXPECT_TRUE(Up("Pause", "PauseCanvas"));
  EXPECT_EQ(world->time().timeScale, 0.0f);
  const double pausedAt = world->time().time;
  const int taps = player->tapCount();
  Tap(kGameArea);  // the panel takes it
  Run(1);
  EXPECT_EQ(world->time().time, pausedAt);
  EXPECT_EQ(player->tapCount(), taps);

  TapOn("Pause/Panel/ResumeButton", "PauseCanvas");
  EXPECT_FALSE(pause.isPaused());
  EXPECT_FALSE(Up("Pause", "PauseCanvas"));
  EXPECT_EQ(world->time().timeScale, aimScale);
  Key(Key::Escape);
  Key(Key::Escape);  // back again resumes
  EXPECT_FALSE(pause.isPaused());
  EXPECT_FALSE(world->quitRequested());

  // Settings over the start screen: back closes them; back on the start screen quits.
  world.reset();
  StartGame();
  TapOn("StartMenu/SettingsButton");
  Run(0.6f);
  Key(Key::Escape);
  Run(1.7f);
  EXPECT_FALSE(Up("Settings"));
  EXPECT_FALSE(world->quitRequested());
  Key(Key::Escape);
  EXPECT_TRUE(world->quitRequested());
}

TEST_F(Screens, ComingBackFromTheBackgroundPausesPlayButNotTheStartScreen) {
  StartGame();
  const PauseMenu* pause = world->FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(menu->StartMenuUp());
  world->input().ReturnedFromBackground();
  world->Tick(kFrame);
  EXPECT_FALSE(pause->isPaused()) << "the start screen waits as it was";

  // Mid-aim, the finger down on the second press when the game went away; the start
  // screen is still fading out.
  Tap(kGameArea);
  world->Tick(kFrame);
  ASSERT_TRUE(player->aiming);
  ASSERT_TRUE(menu->StartMenuUp());
  world->input().PointerDown(kGameArea);
  world->Tick(kFrame);
  const int taps = player->tapCount();
  world->input().ReturnedFromBackground();
  world->Tick(kFrame);
  EXPECT_TRUE(pause->isPaused());
  EXPECT_TRUE(Up("Pause", "PauseCanvas"));
  EXPECT_EQ(world->time().timeScale, 0.0f);
  world->input().PointerUp(kGameArea);
  world->Tick(kFrame);
  EXPECT_FALSE(world->input().returnedFromBackground()) << "for one frame only";
  Tap(kGameArea);  // the panel takes it
  Run(0.5f);
  EXPECT_EQ(player->tapCount(), taps);
  EXPECT_TRUE(pause->isPaused());
}

// The screen rectangles of two widgets share some area.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(Screens, TheUnsavedProgressNoteCoversNeitherPauseNorScoreAndATapHidesIt) {
  for (const Vec2 screen : {Vec2{720, 1280}, Vec2{1170, 2532}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    world.reset();
    Prefs::Close();
    Prefs::OpenInMemory();  // nothing lasts beyond the run
    StartGame(static_cast<int>(screen.x), static_cast<int>(screen.y));
    app::AddSaveProblemNote(*world);
    Tap(kGameArea);  // into play: the HUD and the pause button come up
    Run(2);
    const GameObject& band = At("Band", "Save Problem Note");
    ASSERT_TRUE(band.activeInHierarchy());
    ASSERT_TRUE(Up("PauseButton", "PauseCanvas"));
    ASSERT_TRUE(Up("HUD/Score"));
    const Rect note = Part<RectTransform>("Band", "Save Problem Note").screenRect();
    EXPECT_GT(note.width * note.height, 0.0f);
    EXPECT_FALSE(Overlap(note, Part<RectTransform>("PauseButton", "PauseCanvas").screenRect()));
    EXPECT_FALSE(Overlap(note, Part<RectTransform>("HUD/Score").screenRect()));

    const int taps = player->tapCount();
    TapOn("Band", "Save Problem Note");
    Run(0.5f);
    EXPECT_FALSE(band.activeInHierarchy()) << "a tap hides it";
    EXPECT_EQ(player->tapCount(), taps) << "the tap was the note's";
    Run(1);
    EXPECT_FALSE(band.activeInHierarchy()) << "and it stays hidden";
  }
}

TEST_F(Screens, AnAdvertisementHoldsTheGameAndItsCloseIsNoPress) {
  StartGame();
  GameObject& services = world->CreateObject("Services");
  services.AddComponent<InterstitialScreen>();
  Ads::Get().LoadInterstitialAd();
  Run(1.5f);
  ASSERT_TRUE(Ads::Get().IsInterstitialAdReady());
  Ads::Get().ShowInterstitialAd();
  world->Tick(kFrame);
  const double shownAt = world->time().time;
  Tap(kGameArea);
  Key(Key::Escape);  // the back key leaves the advertisement to its own close
  Run(1);
  EXPECT_EQ(world->time().time, shownAt);
  EXPECT_EQ(player->tapCount(), 0);
  EXPECT_TRUE(Up("StartMenu"));
  EXPECT_FALSE(world->quitRequested());
  EXPECT_TRUE(Ads::Get().isShowingInterstitial());

  const Button* close = services.GetComponent<InterstitialScreen>()->closeButton();
  ASSERT_NE(close, nullptr);
  const RectTransform* closeRect = close->GetComponent<RectTransform>();
  ASSERT_NE(closeRect, nullptr);
  Tap(closeRect->screenRect().center());
  EXPECT_FALSE(Ads::Get().isShowingInterstitial());
  EXPECT_EQ(player->tapCount(), 0) << "the close counted as the first press";
  Run(0.5f);
  EXPECT_GT(world->time().time, shownAt);
  Tap(kGameArea);
  EXPECT_EQ(player->tapCount(), 1);
}

// ---- the look at three phone sizes ---------------------------------------------------

class ScreensLook : public Screens {
 protected:
  static constexpr int kMaxWidth = 1080, kMaxHeight = 2340;

  static void SetUpTestSuite() { window_ = testsupport::OpenLookWindow(kMaxWidth, kMaxHeight, why_); }
  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
    Screens::SetUp();
  }
  void TearDown() override {
    if (world != nullptr && window_ != nullptr) RenderSystem::Of(*world).SetBackend(nullptr);
    Screens::TearDown();
  }
  PixelImage Shot(int width, int height, const std::string& name) {
    RenderSystem& rs = RenderSystem::Of(*world);
    rs.SetScreenSize(width, height);
    Run(0.1f);
    PixelImage img;
    EXPECT_TRUE(rs.backend().ReadPixels(img));
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }
  // The share of a widget's screen rectangle drawn in about its own face colour.
  double FaceShare(const PixelImage& img, const char* path, Color face) const {
    const Rect r = Part<RectTransform>(path).screenRect();
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; ++y) {
      for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; ++x) {
        ++all;
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        const Color c = img.At(x, y);
        hits += std::abs(c.r - face.r) + std::abs(c.g - face.g) + std::abs(c.b - face.b) < 0.12f ? 1 : 0;
      }
    }
    return all > 0 ? static_cast<double>(hits) / all : 0;
  }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
};

TEST_F(ScreensLook, StartScreenAndHudAreWholeOnSmallMiddleAndTallPhones) {
  StartGame(360, 640);
  testsupport::DrawOnWindow(*world, *window_);
  const Color buttonFace{0x2e / 255.0f, 0x3a / 255.0f, 0x5c / 255.0f, 1};
  struct Size {
    int width, height;
  } sizes[] = {{360, 640}, {720, 1280}, {1080, 2340}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const PixelImage start = Shot(s.width, s.height, "start-" + std::to_string(s.width));
    ASSERT_EQ(start.width, s.width);
    // The buttons stand whole on the screen, drawn in their face colour (their labels aside),
    // big enough for a thumb: at least 40 px tall.
    for (const char* button : {"StartMenu/CharacterButton", "StartMenu/SettingsButton"}) {
      const Rect r = Part<RectTransform>(button).screenRect();
      EXPECT_GE(r.x, 0) << button;
      EXPECT_LE(r.x + r.width, s.width) << button;
      EXPECT_GE(r.y, 0) << button;
      EXPECT_GE(r.height, 40) << button;
      EXPECT_GT(FaceShare(start, button, buttonFace), 0.5) << button;
    }
  }
  // The HUD after the first tap: the level boxes at both ends of the progress bar are whole.
  Tap(kGameArea);
  Run(1.5f);
  ASSERT_TRUE(Up("HUD"));
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const PixelImage hud = Shot(s.width, s.height, "hud-" + std::to_string(s.width));
    for (const char* box : {"HUD/FromLevel", "HUD/ToLevel"}) {
      const Rect r = Part<RectTransform>(box).screenRect();
      EXPECT_GE(r.x, 0) << box;
      EXPECT_LE(r.x + r.width, s.width) << box;
      const Color face = Part<Image>(box).color;
      EXPECT_GT(FaceShare(hud, box, face), 0.3) << box;
    }
  }
}

// Closing the character screen or the settings leaves the start screen on the screen the
// whole time: its buttons are drawn in their own face all through the close and after it.
TEST_F(ScreensLook, TheStartScreenStaysUpWhileAScreenClosesOverIt) {
  StartGame(360, 640);
  testsupport::DrawOnWindow(*world, *window_);
  RenderSystem::Of(*world).SetScreenSize(360, 640);
  Run(0.1f);
  const Color buttonFace{0x2e / 255.0f, 0x3a / 255.0f, 0x5c / 255.0f, 1};
  struct Screen {
    const char* open;
    const char* close;
    const char* name;
  } screens[] = {{"StartMenu/CharacterButton", "Character/CloseButton", "character"},
                 {"StartMenu/SettingsButton", "Settings/Panel/CloseButton", "settings"}};
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    TapOn(screen.open);
    Run(1);
    TapOn(screen.close);
    // From the end of the panel's fade-out (0.3 s) on, the start screen is whole.
    float since = 2 * kFrame;  // the tap's two frames
    for (float after : {0.35f, 0.6f, 1.0f, 1.6f}) {
      Run(after - since);
      since = after;
      PixelImage img;
      ASSERT_TRUE(RenderSystem::Of(*world).backend().ReadPixels(img));
      EXPECT_GT(FaceShare(img, "StartMenu/CharacterButton", buttonFace), 0.5) << after << " s after the close";
    }
    EXPECT_TRUE(Up("StartMenu"));
  }
}

}  // namespace
}  // namespace qd

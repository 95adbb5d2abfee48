// The game's first and second start, headless, as a player sees them: the loading scene
// opens, the consent dialog waits for its answer (clicked through the input state), then
// the game scene comes in; the next start on the same saves goes straight to the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/register_components.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/analytics.h"
#include "engine/services/consent_dialog_screen.h"
#include "engine/services/services.h"
#include "engine/services/social.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/services/GPDR.h"
#include "game/ui/ChangeSceneAsyncImg.h"
#include "tests/support/content_root.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;

class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    ASSERT_FALSE(data.path().empty());
  }
  void TearDown() override { Prefs::Close(); }

  // What the app does before its first scene: saves and the event queue in the data folder
  // (the saves of a run before closed first, as when the game quit).
  void OpenSaves() {
    Prefs::Close();
    Prefs::Open(data.path() / "prefs.sqlite");
    Services::OpenEventQueue(Services::EventQueueFile(data.path()));
  }

  // Opens the loading scene; it will load the test's small game scene.
  void StartLoading(World& world) {
    RenderSystem::Of(world).SetScreenSize(360, 640);
    ASSERT_TRUE(SceneManager::LoadScene("Loading").ok);
    ChangeSceneAsyncImg* screen = world.FindObjectOfType<ChangeSceneAsyncImg>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->sceneName, "SampleScene");
    screen->sceneName = "ConsentGame";
  }

  // A start of the game: the loading scene opened and `frames` frames run. Returns the
  // consent dialog of the loading scene, open or not; null when there is none.
  ConsentDialogScreen* StartGame(World& world, int frames = 1) {
    StartLoading(world);
    for (int i = 0; i < frames; ++i) world.Tick(kFrame);
    return world.FindObjectOfType<ConsentDialogScreen>();
  }

  static void Click(World& world, const Clickable& widget) {
    const RectTransform* rect = widget.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    const Vec2 at = rect->screenRect().center();
    world.input().PointerDown(at);
    world.Tick(kFrame);
    world.input().PointerUp(at);
    world.Tick(kFrame);
  }

  static bool TickUntilGame(World& world, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      world.Tick(kFrame);
      if (SceneManager::ActiveSceneName() == "ConsentGame") return true;
    }
    return false;
  }

  testsupport::TempFolder data;
  testsupport::ContentRoot content{"services"};
};

TEST_F(FirstStart, AsksForConsentOnceThenOpensTheGame) {
  OpenSaves();
  int shownAtFirstStart = 0;
  {
    World world;
    ConsentDialogScreen* dialog = StartGame(world, 2);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isOpen());
    ASSERT_NE(GPDR::consentDialog(), nullptr);
    shownAtFirstStart = GPDR::consentDialog()->showCount();
    Button* accept = dialog->button("accept");
    Toggle* analytics = dialog->toggle("ANAL");
    ASSERT_TRUE(accept != nullptr && analytics != nullptr && dialog->toggle("ADS") != nullptr);
    const Button* close = dialog->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isActiveAndEnabled()) << "shown dismissible at start";

    // The loading screen waits as long as the dialog is open.
    EXPECT_FALSE(TickUntilGame(world, 6));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Loading");
    EXPECT_FALSE(GPDR::CheckConsent());

    Click(world, *analytics);
    EXPECT_TRUE(analytics->isOn());
    Click(world, *accept);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_TRUE(GPDR::CheckConsent());
    EXPECT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 1);
    EXPECT_EQ(Prefs::GetInt(GPDR::AdsKey, -1), 0);

    // The next poll (within 2 s) sees it, 1 s later the load runs.
    ASSERT_TRUE(TickUntilGame(world, 3.5f));
    // The game scene's social manager started its SDK, which queued the activation.
    EXPECT_TRUE(Social::Get().isInitialized());
    EXPECT_TRUE(Analytics::Get().isInitialized());
    ASSERT_EQ(Social::Get().QueuedEvents().size(), 1u);
    EXPECT_EQ(Social::Get().QueuedEvents()[0].name, SocialSdk::kActivateAppEvent);
  }

  // The second start: a fresh run on the same saves.
  OpenSaves();
  World world;
  ConsentDialogScreen* dialog = StartGame(world);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isOpen());
  EXPECT_EQ(GPDR::consentDialog()->showCount(), shownAtFirstStart);
  // Consent is there: the load begins 1 s after the start.
  EXPECT_FALSE(TickUntilGame(world, 0.9f));
  ASSERT_TRUE(TickUntilGame(world, 0.5f));
  EXPECT_EQ(GPDR::consentDialog()->showCount(), shownAtFirstStart);
  // The activation of the first run is still in the queue file; this run's came after.
  ASSERT_EQ(Social::Get().QueuedEvents().size(), 2u);
}

// A player who allowed analytics opens the dialog again from the game (its privacy entry)
// to check: it shows their answers, and an Accept without a change keeps them.
TEST_F(FirstStart, TheDialogReopensOnTheStoredAnswersAndAnAcceptKeepsThem) {
  OpenSaves();
  World world;
  ConsentDialogScreen* dialog = StartGame(world, 2);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isOpen());
  Click(world, *dialog->toggle("ANAL"));
  Click(world, *dialog->button("accept"));
  ASSERT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 1);
  ASSERT_TRUE(TickUntilGame(world, 3.5f));
  ASSERT_TRUE(Analytics::Get().dataUseAllowed());

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    GPDR* privacy = world.FindObjectOfType<GPDR>();
    ASSERT_NE(privacy, nullptr);
    // What the privacy entry's button calls.
    ASSERT_EQ(privacy->gameObject().SendMessage("PreviewDefaultConsentDialog"), 1);
    world.Tick(kFrame);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_TRUE(dialog->toggle("ANAL")->isOn()) << "the dialog forgot the player's yes";
    EXPECT_FALSE(dialog->toggle("ADS")->isOn());
    Click(world, *dialog->button("accept"));
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 1);
    EXPECT_EQ(Prefs::GetInt(GPDR::AdsKey, -1), 0);
    EXPECT_TRUE(Analytics::Get().dataUseAllowed());
  }
  // A change made in the reopened dialog is kept as well.
  world.FindObjectOfType<GPDR>()->PreviewDefaultConsentDialog(true);
  world.Tick(kFrame);
  Click(world, *dialog->toggle("ANAL"));
  Click(world, *dialog->button("accept"));
  EXPECT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 0);
  EXPECT_FALSE(Analytics::Get().dataUseAllowed());
}

// Closing the dialog with its X: the game goes on without consent, nothing is kept or
// queued, and the next start asks again.
TEST_F(FirstStart, ADismissedDialogLetsTheGameOnWithoutConsentAndAsksAgainNextTime) {
  OpenSaves();
  {
    World world;
    ConsentDialogScreen* dialog = StartGame(world);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isOpen());
    Click(world, *dialog->closeButton());
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_TRUE(GPDR::ConsentDismissed());
    ASSERT_TRUE(TickUntilGame(world, 3.5f)) << "the player was left on the loading screen";
    EXPECT_FALSE(GPDR::CheckConsent());
    EXPECT_FALSE(Prefs::HasKey(GPDR::AnalyticsKey));
    EXPECT_FALSE(Prefs::HasKey(GPDR::AdsKey));
    for (float t = 0; t < 1; t += kFrame) world.Tick(kFrame);
    EXPECT_TRUE(Social::Get().QueuedEvents().empty());
    EXPECT_TRUE(Analytics::Get().QueuedEvents().empty());
  }
  OpenSaves();
  World world;
  ConsentDialogScreen* dialog = StartGame(world);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isOpen()) << "asked again at the next start";
  EXPECT_FALSE(GPDR::ConsentDismissed());
  EXPECT_FALSE(TickUntilGame(world, 5));
}

}  // namespace
}  // namespace qd

// The service screens: the consent dialog drawn with screen widgets and answered by clicks,
// and the full-screen advertisement panel that the player closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "engine/services/consent_dialog_screen.h"
#include "engine/services/interstitial_screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;

// Gives each test its own in-memory preferences, ad service and world. The service is installed
// before the world because the screens register with the one that Ads::Get returns.
class ServiceScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::OpenInMemory();
    AdsSettings settings;
    // With no load time an advertisement is ready as soon as it is requested, without a tick.
    settings.interstitialLoadSec = 0;
    Ads::Set(std::make_unique<AdService>(settings));
    world = std::make_unique<World>();
    // The fixed size gives the literal click positions their meaning: {180, 320} is the centre of
    // 360 by 640.
    RenderSystem::Of(*world).SetScreenSize(360, 640);
  }
  void TearDown() override {
    // The world goes first: its screens detach from the ad service as they are destroyed, so the
    // service must still exist.
    world.reset();
    Ads::Set(nullptr);
  }

  // Aims at the centre of the widget's rectangle on the screen. A failed ASSERT leaves only this
  // helper, so with a null widget the test records the failure and goes on without a click.
  void Click(const Component* widget) {
    ASSERT_NE(widget, nullptr);
    const RectTransform* rect = widget->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    ClickAt(rect->screenRect().center());
  }
  void ClickAt(Vec2 at) {
    // Press and release get a frame each, so the widgets meet them as two separate steps.
    world->input().PointerDown(at);
    world->Tick(kFrame);
    world->input().PointerUp(at);
    world->Tick(kFrame);
  }

  std::unique_ptr<World> world;
};

TEST_F(ServiceScreens, ConsentDialogIsAnsweredByClicks) {
  ConsentDialogScreen& screen = world->CreateObject("Services").AddComponent<ConsentDialogScreen>();
  std::shared_ptr<ConsentDialog> dialog = Ads::Get().DefaultConsentDialog();
  // Adding the component was enough to make it the presenter; the test does not register it.
  EXPECT_EQ(dialog->presenter(), &screen);
  std::vector<std::pair<std::string, bool>> toggled;
  std::vector<ConsentDialogResult> completed;
  int dismissed = 0;
  dialog->toggleStateUpdated.Subscribe([&](std::string_view id, bool on) { toggled.emplace_back(id, on); });
  dialog->completed.Subscribe([&](const ConsentDialogResult& r) { completed.push_back(r); });
  dialog->dismissed.Subscribe([&] { ++dismissed; });

  dialog->Show(true);
  // A frame runs between opening and the first click, which aims at a rectangle on the screen.
  world->Tick(kFrame);
  ASSERT_TRUE(screen.isOpen());
  Click(screen.toggle("ADS"));
  EXPECT_EQ(toggled, (std::vector<std::pair<std::string, bool>>{{"ADS", true}}));
  ClickAt({5, 5});  // on the backdrop: nothing
  EXPECT_TRUE(dialog->isShowing());
  // Closing counts as a dismissal, so the ADS switch turned on above is not reported in a
  // completion.
  Click(screen.closeButton());
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(screen.isOpen());
  EXPECT_TRUE(completed.empty());

  // Not dismissible: no close button; the switches open off again.
  dialog->Show(false);
  world->Tick(kFrame);
  const Button* close = screen.closeButton();
  const Toggle* ads = screen.toggle("ADS");
  // The close button still exists when dismissal is not permitted. It is inactive, not null, so
  // both pointers are required before their state is read.
  ASSERT_TRUE(close != nullptr && ads != nullptr);
  EXPECT_FALSE(close->isActiveAndEnabled());
  EXPECT_FALSE(ads->isOn());
  Click(screen.toggle("ANAL"));
  Click(screen.button("accept"));
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].buttonId, "accept");
  EXPECT_EQ(completed[0].toggles, (std::vector<ConsentToggleState>{{"ADS", false}, {"ANAL", true}}));
  EXPECT_FALSE(screen.isOpen());

  // The screen going away with the dialog open is no answer.
  dialog->Show(true);
  // Destroys the screen, so the screen reference dangles from here on. The dialog lives on through
  // the shared pointer.
  world.reset();
  EXPECT_EQ(dialog->presenter(), nullptr);
  EXPECT_EQ(Ads::Get().consentDialogPresenter(), nullptr);
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_EQ(completed.size(), 1u);
  // The dialog can still be answered without a presenter, and this showing allowed dismissal.
  EXPECT_TRUE(dialog->Dismiss());
}

TEST_F(ServiceScreens, AdvertisementPanelStaysUntilItsCloseButton) {
  InterstitialScreen& screen = world->CreateObject("Services").AddComponent<InterstitialScreen>();
  AdService& ads = Ads::Get();
  EXPECT_EQ(ads.interstitialPresenter(), &screen);
  ads.LoadInterstitialAd();
  ASSERT_TRUE(ads.IsInterstitialAdReady());
  ads.ShowInterstitialAd();
  EXPECT_TRUE(screen.isOpen());
  // 120 frames of 1/60 s are two seconds of game time.
  for (int i = 0; i < 120; ++i) world->Tick(kFrame);
  EXPECT_TRUE(ads.isShowingInterstitial()) << "no timer closes a panel on the screen";
  ClickAt({180, 320});  // the middle of the panel
  EXPECT_TRUE(ads.isShowingInterstitial());
  Click(screen.closeButton());
  EXPECT_FALSE(ads.isShowingInterstitial());
  EXPECT_FALSE(screen.isOpen());
  EXPECT_EQ(ads.interstitialsShown(), 1);

  // The screen clears its own registration when it is destroyed. TearDown resets the world again,
  // which does nothing on an empty pointer.
  world.reset();
  EXPECT_EQ(ads.interstitialPresenter(), nullptr);
}

}  // namespace
}  // namespace qd

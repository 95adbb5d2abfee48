// Asking for privacy consent: when the dialog is shown at start, what each answer stores,
// what a dismissal or no answer leaves, and the one dialog object kept for the process.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/social.h"
#include "game/services/GPDR.h"

namespace qd {
namespace {

class GPDRTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::OpenInMemory(); }
  void TearDown() override {
    // Leave the process's dialog closed for the next test.
    ConsentDialog& dialog = Dialog();
    if (dialog.isShowing()) dialog.Dismiss();
    Prefs::Close();
  }

  // The dialog the game shows: the one GPDR keeps, or the one it will take.
  static ConsentDialog& Dialog() {
    if (ConsentDialog* kept = GPDR::consentDialog()) return *kept;
    return *Ads::Get().DefaultConsentDialog();
  }
  static void Answer(ConsentAutoAnswer answer) {
    Dialog().SetPresenter(nullptr);
    Dialog().SetAutoAnswer(std::move(answer));
  }

  // A fresh start of the loading scene's consent component.
  GPDR& Start(World& world, bool shouldRequest = true) {
    GPDR& gpdr = world.CreateObject("Consent").AddComponent<GPDR>();
    gpdr.shouldRequestConsent = shouldRequest;
    world.Tick(1.0f / 60);
    return gpdr;
  }
};

TEST_F(GPDRTest, CompletedAnswersAreStoredAndPassedToTheAdNetwork) {
  struct Case {
    const char* what;
    ConsentAutoAnswer answer;
    int ads, anal;  // -1: not stored
    ConsentStatus network;
  } cases[] = {
      {"ads off, analytics on", ConsentAutoAnswer::Accept({{"ADS", false}, {"ANAL", true}}), 0, 1,
       ConsentStatus::Revoked},
      {"ads on, analytics off", ConsentAutoAnswer::Accept({{"ADS", true}, {"ANAL", false}}), 1, 0,
       ConsentStatus::Granted},
      {"no toggle values", ConsentAutoAnswer::AcceptWithoutToggles(), -1, -1, ConsentStatus::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::OpenInMemory();
    Answer(c.answer);
    World world;
    EXPECT_FALSE(GPDR::CheckConsent());
    Start(world);
    EXPECT_EQ(Prefs::GetString(GPDR::ConsentStorageKey), "SAVED");
    EXPECT_TRUE(GPDR::CheckConsent());
    EXPECT_EQ(Prefs::GetInt(GPDR::AdsKey, -1), c.ads);
    EXPECT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), c.anal);
    EXPECT_EQ(Ads::Get().dataPrivacyConsent(AdNetwork::AdMob), c.network);
    EXPECT_FALSE(Dialog().isShowing());
  }
}

TEST_F(GPDRTest, NeverAnsweredOrDismissedStoresNothingAndAsksAgainAtTheNextStart) {
  Answer(ConsentAutoAnswer::WaitForHand());
  const int shownBefore = Dialog().showCount();
  {
    World world;
    Start(world);
    EXPECT_TRUE(Dialog().isShowing());
    EXPECT_TRUE(Dialog().dismissible());
    world.Tick(5.0f);
    EXPECT_FALSE(GPDR::CheckConsent());

    LogCapture log;
    EXPECT_TRUE(Dialog().Dismiss());
    EXPECT_EQ(log.Count("The preview consent dialog was dismissed."), 1);
  }
  EXPECT_FALSE(Prefs::HasKey(GPDR::ConsentStorageKey));
  EXPECT_FALSE(Prefs::HasKey(GPDR::AdsKey));
  EXPECT_FALSE(Prefs::HasKey(GPDR::AnalyticsKey));
  EXPECT_EQ(Ads::Get().dataPrivacyConsent(AdNetwork::AdMob), ConsentStatus::Unknown);

  // The next start shows it again; a dismissal by the auto-answer stores nothing either.
  Answer(ConsentAutoAnswer::DismissDialog());
  World again;
  Start(again);
  EXPECT_EQ(Dialog().showCount(), shownBefore + 2);
  EXPECT_FALSE(GPDR::CheckConsent());
}

TEST_F(GPDRTest, NoDialogWhenConsentIsStoredOrNotToBeAsked) {
  Answer(ConsentAutoAnswer::Accept());
  const int shownBefore = Dialog().showCount();
  {
    World world;
    Start(world, false);
    world.Tick(3.0f);
  }
  EXPECT_EQ(Dialog().showCount(), shownBefore);
  EXPECT_FALSE(GPDR::CheckConsent()) << "nothing asked, nothing completed";

  Prefs::SetString(GPDR::ConsentStorageKey, "SAVED");
  World world;
  Start(world);
  EXPECT_EQ(Dialog().showCount(), shownBefore);
  // An empty string is no consent.
  Prefs::SetString(GPDR::ConsentStorageKey, "");
  EXPECT_FALSE(GPDR::CheckConsent());
}

TEST_F(GPDRTest, ASecondShowingReusesTheDialogAndItsHandlers) {
  Answer(ConsentAutoAnswer::WaitForHand());
  World world;
  GPDR& gpdr = Start(world);
  ConsentDialog* first = GPDR::consentDialog();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->isShowing());
  EXPECT_EQ(first->completed.subscriberCount(), 1u);
  EXPECT_EQ(first->dismissed.subscriberCount(), 1u);
  EXPECT_EQ(first->toggleStateUpdated.subscriberCount(), 1u);

  LogCapture log;
  first->SetToggle("ANAL", true);
  first->SetToggle("ADS", true);
  first->SetToggle("ADS", false);
  EXPECT_EQ(log.Count("ToggleStateUpdated. ID: ANAL; new value: True"), 1);
  EXPECT_EQ(log.Count("ToggleStateUpdated. ID: ADS; new value: True"), 1);
  EXPECT_EQ(log.Count("ToggleStateUpdated. ID: ADS; new value: False"), 1);
  ASSERT_TRUE(first->Complete("accept"));
  EXPECT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 1);
  EXPECT_EQ(Prefs::GetInt(GPDR::AdsKey, -1), 0);
  EXPECT_TRUE(Analytics::Get().dataUseAllowed());

  // Shown again from the scene's privacy button, not dismissible this time: a completion
  // stores the answers anew.
  gpdr.PreviewDefaultConsentDialog(false);
  EXPECT_EQ(GPDR::consentDialog(), first);
  EXPECT_TRUE(first->isShowing());
  EXPECT_FALSE(first->Dismiss());
  EXPECT_EQ(first->completed.subscriberCount(), 1u);
  // It opens on the stored answers; the player turns ads on and analytics off.
  const std::vector<ConsentToggleState> opened{{"ADS", false}, {"ANAL", true}};
  EXPECT_EQ(first->toggleStates(), opened);
  first->SetToggle("ADS", true);
  first->SetToggle("ANAL", false);
  ASSERT_TRUE(first->Complete("accept"));
  EXPECT_EQ(Prefs::GetInt(GPDR::AdsKey, -1), 1);
  EXPECT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 0);
  // Taking analytics back holds at once, not only from the next start.
  EXPECT_FALSE(Analytics::Get().dataUseAllowed());
  EXPECT_FALSE(Social::Get().dataUseAllowed());
  EXPECT_EQ(Ads::Get().dataPrivacyConsent(AdNetwork::AdMob), ConsentStatus::Granted);
}

TEST_F(GPDRTest, RegionAnswerComesLaterAndDecidesNothing) {
  for (bool inEEA : {true, false}) {
    SCOPED_TRACE(inEEA);
    AdsSettings settings;
    settings.inEEARegion = inEEA;
    Ads::Set(std::make_unique<AdService>(settings));
    Answer(ConsentAutoAnswer::WaitForHand());
    World world;
    GPDR& gpdr = world.CreateObject("Consent").AddComponent<GPDR>();
    gpdr.shouldRequestConsent = false;
    world.Tick(1.0f / 60);  // starts; the region is asked
    world.Tick(1.0f / 60);  // the package answers in a later frame
    EXPECT_EQ(GPDR::isInEEARegion(), inEEA);
    EXPECT_FALSE(Dialog().isShowing());
  }
  Ads::Set(nullptr);
}

}  // namespace
}  // namespace qd

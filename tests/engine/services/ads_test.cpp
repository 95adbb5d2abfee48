/*
 * Drives the ad service through loading, showing and closing an interstitial, and through its
 * consent and region answers, with time passed in by hand instead of waited for. A show needs a
 * completed load; it then lasts until its presenter asks the service to close it or, without a
 * presenter, until a set time has run out. Tests that use a World put the service in the global
 * Ads slot first and clear it once the world is gone. Consent is kept in Prefs, which those tests
 * open in memory.
 */
#include "engine/services/ads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/ads_system.h"

namespace qd {
namespace {

// Records the panel going up and down; the test plays the player who closes it.
class RecordingPanel final : public InterstitialPresenter {
 public:
  void Open(AdService& ads) override {
    ++opened;
    shownBy = &ads;
  }
  void Close(AdService&) override { ++closed; }
  // Needs an earlier Open(), which stores the service. The call goes to the service, which ends
  // the show and in turn calls Close() on this panel.
  void PressClose() { shownBy->CloseInterstitial(); }

  int opened = 0;
  int closed = 0;
  AdService* shownBy = nullptr;
};

// Zero means at once for both times: a load is ready inside the call that asks for it, and a show
// without a presenter ends inside the call that starts it.
AdsSettings Timed(float loadSec, float unpresentedCloseSec = 0) {
  AdsSettings settings;
  settings.interstitialLoadSec = loadSec;
  settings.unpresentedCloseSec = unpresentedCloseSec;
  return settings;
}

TEST(AdInterstitial, ReadyOnlyOnceALoadHasCompleted) {
  AdService ads(Timed(1.0f));
  // Time that passes before a request must not count towards a later load: five seconds go by
  // here, and the one-second load still starts from zero.
  ads.Update(5.0f);
  EXPECT_FALSE(ads.IsInterstitialAdReady()) << "nothing was asked for";

  ads.LoadInterstitialAd();
  EXPECT_FALSE(ads.IsInterstitialAdReady());
  ads.Update(0.6f);
  ads.LoadInterstitialAd();  // asking again while loading does not start over
  EXPECT_FALSE(ads.IsInterstitialAdReady());
  // 0.6 + 0.5 = 1.1 seconds, past the load time of 1. Had the second request started over, only
  // 0.5 would have run and the ad would not be ready.
  ads.Update(0.5f);
  EXPECT_TRUE(ads.IsInterstitialAdReady());
  // Both requests are counted, though the second one joined a load already under way.
  EXPECT_EQ(ads.loadRequests(), 2);

  AdsSettings noFill = Timed(0);
  // A failed load leaves nothing to show, however much time passes.
  noFill.loadsFail = true;
  AdService empty(noFill);
  empty.LoadInterstitialAd();
  empty.Update(1.0f);
  EXPECT_FALSE(empty.IsInterstitialAdReady());
}

TEST(AdInterstitial, ShowsOnlyWhenReadyAndLastsUntilThePanelIsClosed) {
  AdService ads(Timed(0));
  RecordingPanel panel;
  ads.SetInterstitialPresenter(&panel);

  LogCapture log;
  // Without a ready ad the call leaves the panel and the count alone and just logs.
  ads.ShowInterstitialAd();
  EXPECT_EQ(panel.opened, 0);
  EXPECT_EQ(ads.interstitialsShown(), 0);
  EXPECT_TRUE(log.Contains("none is ready"));

  ads.LoadInterstitialAd();
  ASSERT_TRUE(ads.IsInterstitialAdReady());
  ads.ShowInterstitialAd();
  EXPECT_EQ(panel.opened, 1);
  EXPECT_TRUE(ads.isShowingInterstitial());

  // As the game does: ask for the next one at once; it is not offered during the show.
  ads.LoadInterstitialAd();
  // Long enough for any timeout, and for the new load to finish, yet neither may end the show or
  // offer the next ad.
  ads.Update(60.0f);
  EXPECT_TRUE(ads.isShowingInterstitial()) << "a presented show ends only by its close button";
  EXPECT_FALSE(ads.IsInterstitialAdReady());
  ads.ShowInterstitialAd();
  EXPECT_EQ(panel.opened, 1);

  panel.PressClose();
  EXPECT_FALSE(ads.isShowingInterstitial());
  EXPECT_EQ(panel.closed, 1);
  EXPECT_TRUE(ads.IsInterstitialAdReady()) << "the load asked for during the show";
  // A late press after the show has ended must not close the panel a second time.
  panel.PressClose();
  EXPECT_EQ(panel.closed, 1);
  EXPECT_EQ(ads.interstitialsShown(), 1);
}

TEST(AdInterstitial, WithoutAPresenterTheShowEndsByItself) {
  struct Case {
    float closeSec;
    float firstUpdateSec;
    bool showingAfterShow;
    bool showingAfterFirstUpdate;
  };
  // Zero seconds ends the show within the call. With 0.5 seconds it outlasts an update of 0.3 but
  // not one of 0.6.
  const Case cases[] = {
      {0, 0, false, false},
      {0.5f, 0.3f, true, true},
      {0.5f, 0.6f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeSec);
    AdService ads(Timed(0, c.closeSec));
    ads.LoadInterstitialAd();
    ads.ShowInterstitialAd();
    EXPECT_EQ(ads.isShowingInterstitial(), c.showingAfterShow);
    ads.Update(c.firstUpdateSec);
    EXPECT_EQ(ads.isShowingInterstitial(), c.showingAfterFirstUpdate);
    // A show counts even when it ended inside the call that began it.
    EXPECT_EQ(ads.interstitialsShown(), 1);
  }
}

TEST(AdInterstitial, AdsSystemGivesTheServiceRealTime) {
  // The inner block makes the world go first, while the service it uses is still installed; only
  // then is the slot cleared.
  Ads::Set(std::make_unique<AdService>(Timed(0.1f)));
  {
    World world;
    AdsSystem& system = AdsSystem::Of(world);
    EXPECT_EQ(&AdsSystem::Of(world), &system);
    // The two ticks add up to 0.11 real seconds, past the load time of 0.1, but to only 0.0011
    // seconds of game time. A load fed with game time would not be ready.
    Time::SetTimeScale(0.01f);  // slow motion must not slow the load
    Ads::Get().LoadInterstitialAd();
    world.Tick(0.05f);
    EXPECT_FALSE(Ads::Get().IsInterstitialAdReady());
    world.Tick(0.06f);
    EXPECT_TRUE(Ads::Get().IsInterstitialAdReady());
  }
  Ads::Set(nullptr);
}

TEST(AdInterstitial, AShowStopsGameTimeAndTakesEveryPress) {
  Ads::Set(std::make_unique<AdService>(Timed(0)));
  {
    World world;
    AdsSystem& system = AdsSystem::Of(world);
    RecordingPanel panel;
    Ads::Get().SetInterstitialPresenter(&panel);
    Time::SetTimeScale(0.5f);  // slow motion when the show begins
    Ads::Get().LoadInterstitialAd();
    world.Tick(0.02f);
    Ads::Get().ShowInterstitialAd();
    // The hold on game time is checked after a tick, so the time noted below is that of a world
    // already stopped.
    world.Tick(0.02f);
    EXPECT_TRUE(system.holdingTime());
    const double stoppedAt = world.time().time;
    world.input().PointerDown({10, 10});
    world.Tick(0.1f);
    // A tick of 0.1 seconds moves game time by nothing at all, and the press made during it does
    // not reach the game.
    EXPECT_EQ(world.time().time, stoppedAt);
    EXPECT_FALSE(world.input().GetMouseButton(0));
    panel.PressClose();  // the press that began on the advertisement stays its own
    world.Tick(0.02f);
    // The scale from before the show comes back, 0.5, and not a plain 1.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // The release belongs to a press the game never saw, so it must not be reported as a button
    // going up.
    world.input().PointerUp({10, 10});
    EXPECT_FALSE(world.input().GetMouseButtonUp(0));
    world.Tick(0.02f);
    EXPECT_GT(world.time().time, stoppedAt);
    world.input().PointerDown({10, 10});  // after the show the game has its presses again
    world.Tick(0.02f);
    EXPECT_TRUE(world.input().GetMouseButton(0));
    // The panel is destroyed at the end of this block, before the service, so the service has to
    // let go of its pointer first.
    Ads::Get().SetInterstitialPresenter(nullptr);
  }
  Ads::Set(nullptr);
}

class AdConsentTest : public ::testing::Test {
 protected:
  // Each test starts with an empty store that leaves no file behind, which is why the first status
  // read is Unknown.
  void SetUp() override { Prefs::OpenInMemory(); }
  void TearDown() override { Prefs::Close(); }
};

TEST_F(AdConsentTest, GrantAndRevokeAreRecordedAndOutliveTheService) {
  {
    AdService ads;
    EXPECT_EQ(ads.dataPrivacyConsent(AdNetwork::AdMob), ConsentStatus::Unknown);
    ads.GrantDataPrivacyConsent(AdNetwork::AdMob);
    EXPECT_EQ(ads.dataPrivacyConsent(AdNetwork::AdMob), ConsentStatus::Granted);
  }
  // A new service with no memory of the first one: the granted status can only have come from
  // Prefs.
  AdService next;
  EXPECT_EQ(next.dataPrivacyConsent(AdNetwork::AdMob), ConsentStatus::Granted);
  next.RevokeDataPrivacyConsent(AdNetwork::AdMob);
  EXPECT_EQ(next.dataPrivacyConsent(AdNetwork::AdMob), ConsentStatus::Revoked);
}

TEST(AdRegion, AnswerComesOnceAtTheNextUpdateFromTheSetting) {
  for (bool inEEA : {false, true}) {
    AdsSettings settings;
    settings.inEEARegion = inEEA;
    AdService ads(settings);
    std::vector<EEARegionStatus> answers;
    ads.CheckEEARegionStatus([&](EEARegionStatus status) { answers.push_back(status); });
    EXPECT_TRUE(answers.empty()) << "the answer never comes inside the call";
    ads.Update(0);
    // The second update would expose an answer that is delivered twice.
    ads.Update(0);
    EXPECT_EQ(answers, std::vector<EEARegionStatus>{inEEA ? EEARegionStatus::InEEA
                                                          : EEARegionStatus::NotInEEA});
  }
  EXPECT_FALSE(AdsSettings{}.inEEARegion);
}

TEST(AdRegion, OverrideFromTextAndEnvironment) {
  struct Case {
    const char* text;
    std::optional<bool> expected;
  };
  // Upper and lower case both work, but spaces are not trimmed: "1 " gives no value, just like
  // empty or unknown text.
  const Case cases[] = {{"1", true},      {"EEA", true}, {"Yes", true}, {"on", true},
                        {"0", false},     {"FALSE", false}, {"off", false},
                        {"", std::nullopt}, {"maybe", std::nullopt}, {"1 ", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseEEARegion(c.text), c.expected) << c.text;

  ASSERT_EQ(setenv("QD_EEA_REGION", "true", 1), 0);
  EXPECT_TRUE(AdsSettingsFromEnvironment().inEEARegion);
  // Text that cannot be read falls back to the default, outside the region, and is named in the
  // log.
  ASSERT_EQ(setenv("QD_EEA_REGION", "maybe", 1), 0);
  LogCapture log;
  EXPECT_FALSE(AdsSettingsFromEnvironment().inEEARegion);
  EXPECT_TRUE(log.Contains("QD_EEA_REGION='maybe'"));
  // The variable belongs to the whole process, so it is removed before later tests can read it.
  ASSERT_EQ(unsetenv("QD_EEA_REGION"), 0);
  EXPECT_FALSE(AdsSettingsFromEnvironment().inEEARegion);
}

}  // namespace
}  // namespace qd

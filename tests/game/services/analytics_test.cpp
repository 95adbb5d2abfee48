// Level progression reported to the analytics SDK and the social SDK's app events, both
// only once the player allowed analytics in the consent dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"
#include "engine/services/social.h"
#include "game/enemies/EnemyScript.h"
#include "game/services/FaceBookMgr.h"
#include "game/services/GPDR.h"
#include "game/services/GameAnal.h"
#include "tests/game/flow/flow_scene.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {

using flowtest::FlowScene;

// Plays levels and starts the consent and SDK components, then reads which events wait in the
// analytics and social queues. Deaths are raised on the static enemy event, so no particular enemy
// has to be hit, and the world's clock is run to just before and just after each expected report.
// Consent is an integer in Prefs that has to be stored before the components that act on it start.
// The SDK objects are shared by the whole process, so tests install their own and clear them
// afterwards.
void Kill(int n) {
  for (int i = 0; i < n; ++i) EnemyScript::OnEnemyDead.Raise(false);
}

// Level 2 of one ordinary section of five enemies and a boss: six kills score 300.
class LevelAnalytics : public ::testing::Test {
 protected:
  void SetUp() override {
    // New SDK objects start with empty queues, so the event counts in a test begin at zero. The
    // saves are already in memory here, because the scene member is constructed before SetUp runs.
    Analytics::Set(std::make_unique<AnalyticsSdk>());
    Social::Set(std::make_unique<SocialSdk>());
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, 2);
  }
  void TearDown() override {
    Analytics::Set(nullptr);
    Social::Set(nullptr);
  }

  // The scene starts; `anal` is the stored analytics answer (-1: never answered).
  void Start(int anal) {
    // With -1 the key stays absent, which is a different case from a stored 0.
    if (anal >= 0) Prefs::SetInt(GPDR::AnalyticsKey, anal);
    GameObject& s = scene.SectionWithEnemies("S", 5);
    GameObject& boss = scene.SectionWithEnemies("Boss", 1);
    player = &scene.Player();
    mgr = &scene.Manager({scene.Level(boss, {&s})});
    scene.world.CreateObject("Analytics").AddComponent<GameAnal>();
    scene.world.Tick(0.02f);
    // The first section is made active and current by hand, without having the player run to it.
    auto* first = scene.Sections()[0]->GetComponent<SectionData>();
    first->SectionActive = true;
    GameMgr::CurrentSectionData = first;
  }

  // Returns a copy, so a test has to fetch the events again after running the scene further.
  static std::vector<ProgressionEvent> Events() { return Analytics::Get().QueuedEvents(); }

  FlowScene scene;  // in-memory saves
  PlayerCtrl* player = nullptr;
  GameMgr* mgr = nullptr;
};

TEST_F(LevelAnalytics, SolvedLevelTwoReportsItsScoreThenTheResetStartsItAgainAtZero) {
  Start(1);
  EXPECT_TRUE(Analytics::Get().isInitialized());
  EXPECT_TRUE(Events().empty()) << "the game's start is not a reset";

  // A death first: 3 s later the level starts again, its score already cleared.
  Kill(2);
  player->Ragdoll(true);
  // Just past the 3 s delay. The two kills made before the death must not show in the score of the
  // start event.
  scene.Run(3.02f);
  std::vector<ProgressionEvent> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].status, ProgressionStatus::Start);
  EXPECT_EQ(events[0].progression, "Level 2");
  EXPECT_EQ(events[0].score, 0);
  EXPECT_GT(events[0].timeUnixMs, 0);

  // All six are needed again, since the reset cleared the two earlier kills.
  Kill(6);
  ASSERT_EQ(mgr->curScore, 400) << "300 and the level bonus";
  // The completion is due 3 s after the last kill: at 2.98 s there is still one event, at 3.02 s
  // there are two.
  scene.Run(2.98f);
  EXPECT_EQ(Events().size(), 1u);
  scene.Run(0.04f);
  events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].status, ProgressionStatus::Complete);
  EXPECT_EQ(events[1].progression, "Level 2");
  EXPECT_EQ(events[1].score, 400);

  // The same bracket around 4 s: 3.02 + 0.96 = 3.98 s shows no new event, and 0.04 s later the
  // start is there.
  scene.Run(0.96f);
  EXPECT_EQ(Events().size(), 2u);
  scene.Run(0.04f);
  events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].status, ProgressionStatus::Start);
  EXPECT_EQ(events[2].progression, "Level 2") << "the next level is built half a second later";
  EXPECT_EQ(events[2].score, 0);

  // Runs past the building of level 3, which must not send an event of its own.
  scene.Run(1);
  EXPECT_EQ(GameMgr::CurrentLevelNum(), 3);
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(LevelAnalytics, WithoutAnalyticsConsentNothingIsQueued) {
  for (int anal : {-1, 0}) {
    SCOPED_TRACE(anal);
    // The fixture's own set-up ran once for the whole test, so each answer renews the SDK objects
    // by hand.
    LevelAnalytics::TearDown();
    LevelAnalytics::SetUp();
    FlowScene fresh;
    // Written again because SetUp stored it before this scene opened its own in-memory saves.
    Prefs::SetInt(GameMgr::MaxPassedLevel_PPK, 2);
    if (anal >= 0) Prefs::SetInt(GPDR::AnalyticsKey, anal);
    GameObject& s = fresh.SectionWithEnemies("S", 1);
    GameObject& boss = fresh.SectionWithEnemies("Boss", 1);
    PlayerCtrl& runner = fresh.Player();
    fresh.Manager({fresh.Level(boss, {&s})});
    fresh.world.CreateObject("Analytics").AddComponent<GameAnal>();
    fresh.world.CreateObject("Social").AddComponent<FaceBookMgr>();
    fresh.world.Tick(0.02f);
    GameMgr::CurrentSectionData = fresh.Sections()[0]->GetComponent<SectionData>();

    LogCapture log;
    runner.Ragdoll(true);
    fresh.Run(3.1f);
    // One enemy in the section and one in the boss section, so two kills solve the level.
    Kill(2);
    // Long enough for both the completion at 3 s and the start at 4 s.
    fresh.Run(5);
    // The game still sends each event (a start after the death, the completion and the
    // start after it); the SDK that was never started drops them.
    EXPECT_EQ(log.CountContaining("analytics: dropped"), 3);
    // A direct call past the level flow must not reach the queue either.
    FaceBookMgr::Instance()->PostLevelEvent("level", "solved", true);
    EXPECT_FALSE(Analytics::Get().isInitialized());
    EXPECT_FALSE(Social::Get().isInitialized());
    EXPECT_TRUE(Analytics::Get().queue().progressionEvents().empty());
    EXPECT_TRUE(Social::Get().queue().appEvents().empty());
  }
}

// Taking analytics consent back deletes the events queued while it was given, in the dialog
// during a run or found stored at the next start (the run that took it back ended first).
TEST(ConsentTakenBack, DeletesWhatWasQueuedUnderIt) {
  struct Case {
    const char* name;
    bool inTheDialog;
  };
  for (const Case& c : {Case{"answered in the dialog", true}, Case{"stored at the next start", false}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    // The queue lives in a file, so opening it again stands for a new run that finds what the last
    // one left.
    const auto file = Services::EventQueueFile(folder.path());
    Prefs::OpenInMemory();
    Prefs::SetInt(GPDR::AnalyticsKey, 1);
    Services::OpenEventQueue(file);
    Analytics::Get().Initialize();
    Social::Get().Init([] {}, [](bool) {});
    for (int i = 0; i < 6; ++i) Analytics::Get().NewProgressionEvent(ProgressionStatus::Start, "Level 1", 0);
    Social::Get().ActivateApp();
    // Without these counts the empty queues checked at the end would prove nothing.
    ASSERT_EQ(Analytics::Get().QueuedEvents().size(), 6u);
    ASSERT_EQ(Social::Get().QueuedEvents().size(), 1u);

    if (c.inTheDialog) {
      // GPDR keeps one dialog for the process. If an earlier test already made it take one, the
      // answer must be set on that one, otherwise on the default it will take.
      ConsentDialog* kept = GPDR::consentDialog();
      ConsentDialog& dialog = kept != nullptr ? *kept : *Ads::Get().DefaultConsentDialog();
      dialog.SetPresenter(nullptr);
      dialog.SetAutoAnswer(ConsentAutoAnswer::Accept({{"ADS", true}, {"ANAL", false}}));
      World world;
      world.CreateObject("Consent").AddComponent<GPDR>().shouldRequestConsent = true;
      world.Tick(1.0f / 60);
      // Shows that the dialog really stored the refusal, so the emptied queues follow from it.
      ASSERT_EQ(Prefs::GetInt(GPDR::AnalyticsKey, -1), 0);
    } else {
      Prefs::SetInt(GPDR::AnalyticsKey, 0);
      Services::OpenEventQueue(file);  // the next run
      World world;
      // No dialog here: the two components find the stored 0 as they start, and that has to clear
      // the events read from the file.
      world.CreateObject("Analytics").AddComponent<GameAnal>();
      world.CreateObject("Social").AddComponent<FaceBookMgr>();
      world.Tick(0.02f);
    }
    EXPECT_TRUE(Analytics::Get().QueuedEvents().empty());
    EXPECT_TRUE(Social::Get().QueuedEvents().empty());
    // Read from the file once more: events removed only from memory would come back here.
    Services::OpenEventQueue(file);
    EXPECT_TRUE(Analytics::Get().QueuedEvents().empty());
    EXPECT_TRUE(Social::Get().QueuedEvents().empty());
    Analytics::Set(nullptr);
    Social::Set(nullptr);
  }
}

class SocialEvents : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::OpenInMemory(); }
  void TearDown() override { Social::Set(nullptr); }
  World world;
};

TEST_F(SocialEvents, ActivationOnceStartedAndTheLevelAchievedEventWithItsParameters) {
  Social::Set(std::make_unique<SocialSdk>());
  // Stored before the component is added, because the SDK starts during AddComponent; the checks
  // below pass without a tick.
  Prefs::SetInt(GPDR::AnalyticsKey, 1);
  FaceBookMgr& first = world.CreateObject("Social").AddComponent<FaceBookMgr>();
  EXPECT_TRUE(Social::Get().isInitialized());
  ASSERT_EQ(Social::Get().QueuedEvents().size(), 1u);
  EXPECT_EQ(Social::Get().QueuedEvents()[0].name, SocialSdk::kActivateAppEvent);

  // Made again with the SDK already started: the activation goes out at once.
  world.CreateObject("Social 2").AddComponent<FaceBookMgr>();
  EXPECT_EQ(Social::Get().QueuedEvents().size(), 2u);

  first.PostLevelEvent("Level 4", "boss down", true);
  first.PostLevelEvent("Level 5", "", false);
  // Indexes 0 and 1 are the two activations, so the level events are at 2 and 3.
  const std::vector<AppEvent> events = Social::Get().QueuedEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].name, "fb_mobile_level_achieved");
  EXPECT_FALSE(events[2].valueToSum.has_value());
  EXPECT_EQ(events[2].parameters, (AppEventParameters{{"fb_content_id", "Level 4"},
                                                      {"fb_description", "boss down"},
                                                      {"fb_success", "1"}}));
  EXPECT_EQ(events[3].parameters.at("fb_success"), "0");
  // An empty description is still sent as a parameter; at() would throw if it were left out.
  EXPECT_EQ(events[3].parameters.at("fb_description"), "");
}

TEST_F(SocialEvents, AFailedStartIsLoggedAndSendsNothing) {
  Social::Set(std::make_unique<SocialSdk>(nullptr, true));
  // Consent is given, so the empty queue below comes from the failed start and not from a refusal.
  Prefs::SetInt(GPDR::AnalyticsKey, 1);
  // Capturing has to begin before the component is added, since the failure is logged during that
  // call.
  LogCapture log;
  world.CreateObject("Social").AddComponent<FaceBookMgr>();
  EXPECT_EQ(log.Count("Failed to Initialize the Facebook SDK"), 1);
  EXPECT_TRUE(Social::Get().QueuedEvents().empty());
}

}  // namespace
}  // namespace qd

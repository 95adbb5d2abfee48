/*
 * Checks which progression events the analytics SDK puts in its queue and that a queue file shared
 * with the social SDK keeps both kinds across a restart. An event is stored only once the SDK is
 * initialized and while data use is allowed. The second test goes through the global SDK
 * instances, so it resets them at the end.
 */
#include "engine/services/analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/services/event_queue.h"
#include "engine/services/services.h"
#include "engine/services/social.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {

TEST(Analytics, DropsEventsUntilStartedOrWhileDataUseIsRefused) {
  // Declared before the SDK and so destroyed after it, when the queue no longer needs the file.
  qd::testsupport::TempFolder folder;
  AnalyticsSdk sdk(std::make_shared<EventQueue>(folder.path() / "events.sqlite"));
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Level 1", 0);
  EXPECT_TRUE(sdk.QueuedEvents().empty());

  sdk.Initialize();
  sdk.SetDataUseAllowed(false);
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Level 1", 0);
  EXPECT_TRUE(sdk.QueuedEvents().empty());

  sdk.SetDataUseAllowed(true);
  // The two clock readings enclose the calls, so each event's own time must fall between them.
  const std::int64_t before = NowUnixMs();
  sdk.NewProgressionEvent(ProgressionStatus::Complete, "Level 2", 400);
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Level 2", 0);
  const std::int64_t after = NowUnixMs();

  std::vector<ProgressionEvent> queued = sdk.QueuedEvents();
  // Exactly two, in the order sent: the events refused earlier were dropped, not held back until
  // data use was allowed.
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].status, ProgressionStatus::Complete);
  EXPECT_EQ(queued[0].progression, "Level 2");
  EXPECT_EQ(queued[0].score, 400);
  EXPECT_EQ(queued[1].status, ProgressionStatus::Start);
  EXPECT_EQ(queued[1].score, 0);
  for (const ProgressionEvent& event : queued) {
    EXPECT_GE(event.timeUnixMs, before);
    EXPECT_LE(event.timeUnixMs, after);
  }
}

// The app's wiring: both SDKs in one file in the data folder, kept across runs.
TEST(Analytics, BothSdksShareTheDataFolderQueueAcrossRuns) {
  qd::testsupport::TempFolder folder;
  const auto file = Services::EventQueueFile(folder.path());
  EXPECT_EQ(file, folder.path() / "events.sqlite");

  Services::OpenEventQueue(file);
  Analytics::Get().Initialize();
  Analytics::Get().NewProgressionEvent(ProgressionStatus::Complete, "Level 4", 450);
  Social::Get().Init([] {}, [](bool) {});
  Social::Get().ActivateApp();
  const std::vector<ProgressionEvent> progressions = Analytics::Get().QueuedEvents();
  const std::vector<AppEvent> appEvents = Social::Get().QueuedEvents();
  // One event each, though both queues are in one file: neither SDK sees the other's events.
  ASSERT_EQ(progressions.size(), 1u);
  ASSERT_EQ(appEvents.size(), 1u);

  // Opening the file again gives both SDKs a fresh, uninitialized state, while the stored events
  // can be read even before Initialize().
  Services::OpenEventQueue(file);  // the next run
  EXPECT_FALSE(Analytics::Get().isInitialized());
  EXPECT_FALSE(Social::Get().isInitialized());
  EXPECT_EQ(Analytics::Get().QueuedEvents(), progressions);
  EXPECT_EQ(Social::Get().QueuedEvents(), appEvents);
  EXPECT_TRUE(Analytics::Get().queue().persistent());

  // Clearing the instances takes them off the file before its folder goes. The next Get() has an
  // empty queue that is not persistent.
  Analytics::Set(nullptr);
  Social::Set(nullptr);
  EXPECT_FALSE(Analytics::Get().queue().persistent());
  EXPECT_TRUE(Analytics::Get().QueuedEvents().empty());
}

}  // namespace
}  // namespace qd

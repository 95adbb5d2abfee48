/*
 * Checks when the social SDK accepts app events and that its queue survives in a file. Events are
 * logged through the SDK and read back with QueuedEvents, first with no queue given and then
 * through several SDK objects opened one after another on the same file. Init has to come before
 * any event is logged.
 */
#include "engine/services/social.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/services/event_queue.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {

TEST(Social, InitReportsBackAndOnlyThenActivationIsQueued) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "initialisation fails" : "initialisation works");
    SocialSdk sdk(nullptr, fails);
    sdk.ActivateApp();
    EXPECT_TRUE(sdk.QueuedEvents().empty()) << "not initialised yet";

    int calls = 0;
    bool initialisedInCallback = false;
    // The callback runs on failure as well, and by then isInitialized must already give the final
    // answer.
    sdk.Init(
        [&] {
          ++calls;
          initialisedInCallback = sdk.isInitialized();
        },
        [](bool) {});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(initialisedInCallback, !fails);

    sdk.ActivateApp();
    std::vector<AppEvent> queued = sdk.QueuedEvents();
    if (fails) {
      EXPECT_TRUE(queued.empty());
      continue;
    }
    // One event, not two: the activation made before Init was dropped rather than held back.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].name, SocialSdk::kActivateAppEvent);
    EXPECT_FALSE(queued[0].valueToSum.has_value());
    EXPECT_TRUE(queued[0].parameters.empty());
  }
}

TEST(Social, AppEventsKeepNameValueParametersAndTimeAcrossAReopen) {
  qd::testsupport::TempFolder folder;
  const auto file = folder.path() / "events.sqlite";
  const AppEventParameters level = {
      {"fb_content_id", "Level 2"}, {"fb_description", "boss down"}, {"fb_success", "1"}};
  // Declared outside the block so that it outlives the first SDK and can be compared after the
  // reopen.
  std::vector<AppEvent> sent;
  {
    SocialSdk sdk(std::make_shared<EventQueue>(file));
    sdk.Init({}, {});
    const std::int64_t before = NowUnixMs();
    sdk.LogAppEvent("fb_mobile_level_achieved", std::nullopt, level);
    sdk.LogAppEvent("coins", 0.1, {});
    sent = sdk.QueuedEvents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "fb_mobile_level_achieved");
    EXPECT_FALSE(sent[0].valueToSum.has_value());
    EXPECT_EQ(sent[0].parameters, level);
    EXPECT_EQ(sent[1].valueToSum, 0.1);
    EXPECT_GE(sent[0].timeUnixMs, before);
    EXPECT_LE(sent[1].timeUnixMs, NowUnixMs());
  }
  {
    SocialSdk reopened(std::make_shared<EventQueue>(file));
    EXPECT_EQ(reopened.QueuedEvents(), sent);
    // Each SDK object starts uninitialised, even on a file that already holds events.
    reopened.Init({}, {});
    // Consent taken back: what was queued goes, and nothing more is queued.
    reopened.SetDataUseAllowed(false);
    reopened.LogAppEvent("dropped", std::nullopt, level);
    EXPECT_TRUE(reopened.QueuedEvents().empty());
  }
  // A third opening shows that the removal reached the file and not just memory.
  EXPECT_TRUE(SocialSdk(std::make_shared<EventQueue>(file)).QueuedEvents().empty());
}

}  // namespace
}  // namespace qd

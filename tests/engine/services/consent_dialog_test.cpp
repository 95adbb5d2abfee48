/*
 * Exercises a consent dialog that an AdService makes and hands out as a shared pointer. Each test
 * builds a service, decides who answers (a configured auto-answer, the test itself or a presenter
 * panel), subscribes to the dialog's events and then calls Show. The answer comes from Complete,
 * Dismiss or the service's own auto-answer, and the recorded events are compared with what
 * subscribers should have heard. Showing has to come first, since Complete on a dialog that is not
 * open returns false. Presenters are passed as raw pointers to locals, so a test that gives one to
 * the service sets it back to null before it ends.
 */
#include "engine/services/consent_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/ads.h"

namespace qd {
namespace {

using Toggles = std::vector<ConsentToggleState>;

// Everything the dialog told its subscribers.
struct Heard {
  std::vector<ConsentDialogResult> completions;
  int dismissals = 0;
  // One entry per notice, in order. The id is copied into a string because the handler receives it
  // as a string_view.
  std::vector<std::pair<std::string, bool>> toggleChanges;

  // The handlers capture this and are not unsubscribed, so a Heard must stay where it was built
  // and the dialog must not fire once it is gone.
  explicit Heard(ConsentDialog& dialog) {
    dialog.completed.Subscribe([this](const ConsentDialogResult& r) { completions.push_back(r); });
    dialog.dismissed.Subscribe([this] { ++dismissals; });
    dialog.toggleStateUpdated.Subscribe(
        [this](std::string_view id, bool isOn) { toggleChanges.emplace_back(id, isOn); });
  }
};

AdService WithAutoAnswer(ConsentAutoAnswer answer) {
  AdsSettings settings;
  settings.consentAutoAnswer = std::move(answer);
  // Returning a prvalue builds the service straight into the caller's variable, with no move or
  // copy.
  return AdService(settings);
}

TEST(ConsentDialog, DefaultDialogIsMadeOnceAndReusedAcrossShowings) {
  // WaitForHand keeps the service from answering, so the completions counted below come from the
  // test's own calls.
  AdService ads = WithAutoAnswer(ConsentAutoAnswer::WaitForHand());
  std::shared_ptr<ConsentDialog> dialog = ads.DefaultConsentDialog();
  EXPECT_EQ(ads.DefaultConsentDialog(), dialog);
  int completions = 0;
  SubscriptionId id = dialog->completed.Subscribe([&](const ConsentDialogResult&) { ++completions; });

  dialog->Show(true);
  EXPECT_TRUE(dialog->SetToggle("ADS", true));
  EXPECT_TRUE(dialog->Complete("accept"));
  dialog->Show(true);
  // The comparison is ordered: ADS comes before ANAL, so a change in toggle order fails here too.
  EXPECT_EQ(dialog->toggleStates(), (Toggles{{"ADS", false}, {"ANAL", false}}))
      << "each showing opens with the toggles off";
  EXPECT_TRUE(dialog->Complete("accept"));
  EXPECT_EQ(completions, 2) << "one subscription, one call per completion";
  EXPECT_EQ(dialog->showCount(), 2);

  dialog->completed.Unsubscribe(id);
  // A third showing is completed after the unsubscribe; the count staying at 2 shows that the id
  // removed the handler.
  dialog->Show(true);
  dialog->Complete("accept");
  EXPECT_EQ(completions, 2);
}

TEST(ConsentDialog, AutoAnswerCompletesOrDismisses) {
  struct Case {
    const char* name;
    ConsentAutoAnswer answer;
    bool dismissible;
    int completions;
    // nullopt means the completion carried no toggle values, which is different from a list with
    // both toggles off. Rows without a completion leave it empty and it is not compared.
    std::optional<Toggles> toggles;  // of the completion
    std::vector<std::pair<std::string, bool>> toggleChanges;
    int dismissals;
    bool stillShowing;
  };
  // The first row names ANAL before ADS, yet the result comes back in the dialog's own order, and
  // ANAL alone is reported as changed because ADS was already off. The fourth row shows that a
  // dismissing auto-answer has no effect on a dialog that may not be dismissed: nothing is heard
  // and it stays open.
  const Case cases[] = {
      {"chosen toggles", ConsentAutoAnswer::Accept({{"ANAL", true}, {"ADS", false}}), true, 1,
       Toggles{{"ADS", false}, {"ANAL", true}}, {{"ANAL", true}}, 0, false},
      {"no toggle values", ConsentAutoAnswer::AcceptWithoutToggles(), false, 1, std::nullopt,
       {}, 0, false},
      {"dismiss", ConsentAutoAnswer::DismissDialog(), true, 0, std::nullopt, {}, 1, false},
      {"dismiss, not dismissible", ConsentAutoAnswer::DismissDialog(), false, 0, std::nullopt,
       {}, 0, true},
      {"wait", ConsentAutoAnswer::WaitForHand(), true, 0, std::nullopt, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdService ads = WithAutoAnswer(c.answer);
    std::shared_ptr<ConsentDialog> dialog = ads.DefaultConsentDialog();
    // Subscribe before Show: without a delay the auto-answer arrives inside the Show call, and a
    // later subscriber would miss it.
    Heard heard(*dialog);
    dialog->Show(c.dismissible);
    // A fatal check, because the first completion is indexed below.
    ASSERT_EQ(static_cast<int>(heard.completions.size()), c.completions);
    if (c.completions > 0) {
      EXPECT_EQ(heard.completions[0].buttonId, "accept");
      EXPECT_EQ(heard.completions[0].toggles, c.toggles);
    }
    EXPECT_EQ(heard.toggleChanges, c.toggleChanges);
    EXPECT_EQ(heard.dismissals, c.dismissals);
    EXPECT_EQ(dialog->isShowing(), c.stillShowing);
  }
}

TEST(ConsentDialog, DelayedAutoAnswerWaitsForTheServicesRealTime) {
  ConsentAutoAnswer answer = ConsentAutoAnswer::Accept({{"ADS", true}});
  answer.delaySec = 1.0f;
  AdService ads = WithAutoAnswer(answer);
  std::shared_ptr<ConsentDialog> dialog = ads.DefaultConsentDialog();
  Heard heard(*dialog);
  dialog->Show(true);
  // Time adds up across updates: 0.6 s is short of the 1.0 s delay, and the next 0.5 s brings the
  // total to 1.1 s and passes it.
  ads.Update(0.6f);
  EXPECT_TRUE(heard.completions.empty());
  ads.Update(0.5f);
  ASSERT_EQ(heard.completions.size(), 1u);
  // The configured answer names ADS alone; ANAL is filled in as off.
  EXPECT_EQ(heard.completions[0].toggles, (Toggles{{"ADS", true}, {"ANAL", false}}));
}

// The app's panel: draws the dialog and is driven by the test as the player.
class RecordingDialogPanel final : public ConsentDialogPresenter {
 public:
  void Open(ConsentDialog& dialog) override {
    ++opened;
    sawDismissible = dialog.dismissible();
  }
  void Close(ConsentDialog&) override { ++closed; }
  // The counters run over all the dialogs this panel serves, which the last test uses when two
  // dialogs share one panel.
  int opened = 0;
  int closed = 0;
  bool sawDismissible = true;
};

TEST(ConsentDialog, PresenterShowsItAndThePlayersActionsAnswerIt) {
  AdService ads;  // the default auto-answer would complete at once: the presenter wins
  RecordingDialogPanel panel;
  ads.SetConsentDialogPresenter(&panel);
  std::shared_ptr<ConsentDialog> dialog = ads.DefaultConsentDialog();
  Heard heard(*dialog);
  // Evaluated inside the handler, because once Complete has returned both conditions would hold
  // whatever the order had been.
  bool closedBeforeNotice = false;
  dialog->completed.Subscribe(
      [&](const ConsentDialogResult&) { closedBeforeNotice = !dialog->isShowing() && panel.closed == 1; });

  EXPECT_FALSE(dialog->Complete("accept")) << "not open yet";
  dialog->Show(false);
  EXPECT_EQ(panel.opened, 1);
  EXPECT_FALSE(panel.sawDismissible);
  EXPECT_TRUE(heard.completions.empty());

  EXPECT_TRUE(dialog->SetToggle("ADS", true));
  EXPECT_TRUE(dialog->SetToggle("ADS", true));  // no change: no notice
  // An unknown toggle, an unknown button and a dismissal this showing does not permit are refused
  // with false, and the dialog stays open.
  EXPECT_FALSE(dialog->SetToggle("PUSH", true));
  EXPECT_FALSE(dialog->Complete("decline"));
  EXPECT_FALSE(dialog->Dismiss());
  EXPECT_TRUE(dialog->isShowing());
  LogCapture log;
  // Showing an open dialog again is logged and otherwise ignored: the panel is not opened twice,
  // and ADS keeps the value set above, as the completion below shows.
  dialog->Show(false);
  EXPECT_TRUE(log.Contains("already open"));
  EXPECT_EQ(panel.opened, 1);

  EXPECT_TRUE(dialog->Complete("accept"));
  EXPECT_EQ(panel.closed, 1);
  EXPECT_TRUE(closedBeforeNotice);
  ASSERT_EQ(heard.completions.size(), 1u);
  EXPECT_EQ(heard.completions[0].toggles, (Toggles{{"ADS", true}, {"ANAL", false}}));
  EXPECT_EQ(heard.toggleChanges, (std::vector<std::pair<std::string, bool>>{{"ADS", true}}));
  // Detach while the panel is alive: ads was declared first, so it is destroyed after the panel
  // and would be left with a dangling pointer.
  ads.SetConsentDialogPresenter(nullptr);
}

TEST(ConsentDialog, APresenterGoingAwayIsNoAnswer) {
  AdService ads;  // its auto-answer would accept at once
  RecordingDialogPanel first;
  RecordingDialogPanel second;
  ads.SetConsentDialogPresenter(&first);
  std::shared_ptr<ConsentDialog> dialog = ads.DefaultConsentDialog();
  Heard heard(*dialog);
  dialog->Show(true);
  // Removing the presenter closes the panel but leaves the dialog open, and the auto-answer does
  // not step in during the update that follows.
  ads.SetConsentDialogPresenter(nullptr);
  EXPECT_EQ(first.closed, 1);
  EXPECT_TRUE(dialog->isShowing());
  ads.Update(1.0f);
  EXPECT_TRUE(heard.completions.empty());
  EXPECT_EQ(heard.dismissals, 0);

  // A presenter attached while the dialog is showing is opened at once, with the dismissible flag
  // of the original Show.
  ads.SetConsentDialogPresenter(&second);
  EXPECT_EQ(second.opened, 1);
  EXPECT_TRUE(second.sawDismissible);
  {
    // An open dialog that goes away takes itself off the screen.
    ConsentDialog alone;
    alone.SetPresenter(&first);
    alone.Show(false);
    // The panel was opened once for the service's dialog and once for this one. Leaving the scope
    // destroys the open dialog, which takes the closed count from 1 to 2.
    EXPECT_EQ(first.opened, 2);
  }
  EXPECT_EQ(first.closed, 2);
  EXPECT_TRUE(dialog->Dismiss());
  ads.SetConsentDialogPresenter(nullptr);
}

}  // namespace
}  // namespace qd

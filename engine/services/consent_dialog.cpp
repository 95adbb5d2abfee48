/*
 * Holds the consent dialog's state and turns a presenter's calls or an automatic answer into
 * notifications. Show resets the toggles and goes through OpenOnScreen, which either hands over to
 * the presenter or answers now, later or not at all. Both routes end in Finish or Dismiss, which
 * close the dialog before raising their notification. A delayed answer needs Update to be called.
 */
#include "engine/services/consent_dialog.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"

namespace qd {
namespace {

std::vector<ConsentToggleState> OpeningStates(const ConsentDialogContent& content) {
  std::vector<ConsentToggleState> states;
  states.reserve(content.toggles.size());
  for (const ConsentToggle& toggle : content.toggles) states.push_back({toggle.id, toggle.isOn});
  return states;
}

}  // namespace

ConsentDialogContent DefaultConsentDialogContent() {
  ConsentDialogContent content;
  content.title = "Your data, your choice";
  content.body =
      "Quickdraw is free because it shows ads. Choose what we may do with data from this "
      "device; your answer is kept on it.";
  content.toggles = {
      {"ADS", "Personalised ads",
       "Our ad partner may use data from this device to choose the ads you see.", false},
      {"ANAL", "Analytics", "Level starts and results help us tune the game.", false},
  };
  content.buttons = {{"accept", "Accept"}};
  return content;
}

ConsentDialogPresenter::~ConsentDialogPresenter() = default;

// The factories change only what differs from the defaults, so this one keeps the Complete action
// and the "accept" button.
ConsentAutoAnswer ConsentAutoAnswer::Accept(std::vector<ConsentToggleState> toggles) {
  ConsentAutoAnswer answer;
  answer.toggles = std::move(toggles);
  return answer;
}

ConsentAutoAnswer ConsentAutoAnswer::AcceptWithoutToggles() {
  ConsentAutoAnswer answer;
  answer.reportToggles = false;
  return answer;
}

ConsentAutoAnswer ConsentAutoAnswer::DismissDialog() {
  ConsentAutoAnswer answer;
  answer.action = Action::Dismiss;
  return answer;
}

ConsentAutoAnswer ConsentAutoAnswer::WaitForHand() {
  ConsentAutoAnswer answer;
  answer.action = Action::Wait;
  return answer;
}

// states_ is built from content_, not from the moved-from parameter; this relies on content_ being
// declared first in the class.
ConsentDialog::ConsentDialog(ConsentDialogContent content)
    : content_(std::move(content)), states_(OpeningStates(content_)) {}

// Only the presenter is told; neither completed nor dismissed is raised.
ConsentDialog::~ConsentDialog() {
  if (showing_ && presenter_ != nullptr) presenter_->Close(*this);
}

void ConsentDialog::Show(bool dismissible) {
  if (showing_) {
    Log::Warning("The consent dialog is already open; it was not shown again.");
    return;
  }
  states_ = OpeningStates(content_);
  dismissible_ = dismissible;
  // Must be set before OpenOnScreen, which may answer at once: SetToggle, Finish and Dismiss all
  // refuse while it is false.
  showing_ = true;
  ++showCount_;
  OpenOnScreen();
}

bool ConsentDialog::SetOpeningState(std::string_view toggleId, bool isOn) {
  auto it = std::find_if(content_.toggles.begin(), content_.toggles.end(),
                         [&](const ConsentToggle& t) { return t.id == toggleId; });
  if (it == content_.toggles.end()) return false;
  // Changes the content, not states_, so a dialog that is already open keeps its current toggle.
  it->isOn = isOn;
  return true;
}

void ConsentDialog::OpenOnScreen() {
  // Drops any countdown left from before, so a presenter taking over an open dialog is not
  // overtaken by a delayed automatic answer.
  answerInSec_ = -1;
  if (presenter_ != nullptr) {
    presenter_->Open(*this);
    return;
  }
  if (autoAnswer_.action == ConsentAutoAnswer::Action::Wait) return;
  if (autoAnswer_.delaySec > 0) {
    answerInSec_ = autoAnswer_.delaySec;
  } else {
    Answer();
  }
}

void ConsentDialog::Answer() {
  if (autoAnswer_.action == ConsentAutoAnswer::Action::Dismiss) {
    if (!Dismiss()) Log::Warning("The consent dialog cannot be dismissed; it stays open.");
    return;
  }
  // Toggles go first because Finish copies their states into the result. An unknown id only logs a
  // warning; the remaining toggles and the button are still tried.
  for (const ConsentToggleState& toggle : autoAnswer_.toggles) {
    if (!SetToggle(toggle.id, toggle.isOn)) {
      Log::Warning("The consent dialog's automatic answer names a toggle '" + toggle.id +
                   "' that the dialog does not have.");
    }
  }
  if (!Finish(autoAnswer_.buttonId, autoAnswer_.reportToggles)) {
    Log::Warning("The consent dialog's automatic answer names a button '" +
                 autoAnswer_.buttonId + "' that the dialog does not have; it stays open.");
  }
}

bool ConsentDialog::SetToggle(std::string_view toggleId, bool isOn) {
  if (!showing_) return false;
  auto it = std::find_if(states_.begin(), states_.end(),
                         [&](const ConsentToggleState& s) { return s.id == toggleId; });
  if (it == states_.end()) return false;
  // Setting the state it already has counts as success but raises nothing.
  if (it->isOn == isOn) return true;
  it->isOn = isOn;
  toggleStateUpdated.Raise(it->id, isOn);
  return true;
}

bool ConsentDialog::Complete(std::string_view buttonId) { return Finish(buttonId, true); }

bool ConsentDialog::Finish(std::string_view buttonId, bool reportToggles) {
  if (!showing_) return false;
  bool known = std::any_of(content_.buttons.begin(), content_.buttons.end(),
                           [&](const ConsentButton& b) { return b.id == buttonId; });
  if (!known) return false;
  ConsentDialogResult result;
  result.buttonId = std::string(buttonId);
  if (reportToggles && !states_.empty()) result.toggles = states_;
  // The result already has its own copy of the toggles, and the dialog is closed before the
  // handlers run. A handler can therefore call Show, which resets states_, without disturbing the
  // result.
  CloseOnScreen();
  completed.Raise(result);
  return true;
}

bool ConsentDialog::Dismiss() {
  if (!showing_ || !dismissible_) return false;
  CloseOnScreen();
  dismissed.Raise();
  return true;
}

void ConsentDialog::CloseOnScreen() {
  // Cleared first, so player actions reported from inside the presenter's Close are refused.
  showing_ = false;
  answerInSec_ = -1;
  if (presenter_ != nullptr) presenter_->Close(*this);
}

void ConsentDialog::SetPresenter(ConsentDialogPresenter* presenter) {
  if (presenter == presenter_) return;
  // Calls Close directly rather than CloseOnScreen, as the dialog itself stays open. states_ is
  // untouched, so a new presenter sees the toggles as the player left them.
  if (showing_ && presenter_ != nullptr) presenter_->Close(*this);
  presenter_ = presenter;
  if (!showing_) return;
  // Only a new presenter opens it again; with none it waits (see the header).
  if (presenter_ != nullptr) OpenOnScreen();
}

// During a running delay the countdown keeps its length, but Answer reads the new settings when it
// ends.
void ConsentDialog::SetAutoAnswer(ConsentAutoAnswer answer) { autoAnswer_ = std::move(answer); }

void ConsentDialog::Update(float realDeltaSec) {
  if (answerInSec_ < 0) return;
  answerInSec_ -= realDeltaSec;
  if (answerInSec_ > 0) return;
  // Reset before Answer, because a handler may show the dialog again and start a new countdown
  // that a later reset would wipe out. With a 1 second delay and 0.5 second frames, the answer
  // comes in the second update.
  answerInSec_ = -1;
  Answer();
}

}  // namespace qd

#pragma once
// The privacy consent dialog: what it asks (its content), its showing, the player's answer
// and the notifications the game subscribes to.
//
// The dialog draws nothing itself. A presenter set by the app puts it on screen and passes
// the player's actions back (SetToggle, Complete, Dismiss). With no presenter (headless
// runs, bots, tests) the dialog answers itself as its auto-answer says.
//
// Notifications come on the main thread, after the dialog has closed, so a handler may show
// it again. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/notification.h"

namespace qd {

struct ConsentToggle {
  std::string id;  // what the answer reports, e.g. "ADS"
  std::string title;
  std::string description;
  bool isOn = false;  // its state each time the dialog opens
};

struct ConsentButton {
  std::string id;  // what the answer reports, e.g. "accept"
  std::string title;
};

struct ConsentDialogContent {
  std::string title;
  std::string body;
  std::vector<ConsentToggle> toggles;
  std::vector<ConsentButton> buttons;  // each completes the dialog
};

// The game's dialog: toggles "ADS" (advertising data) and "ANAL" (analytics), both off
// when it opens, and one "accept" button.
[[nodiscard]] ConsentDialogContent DefaultConsentDialogContent();

struct ConsentToggleState {
  std::string id;
  bool isOn = false;
  friend bool operator==(const ConsentToggleState&, const ConsentToggleState&) = default;
};

struct ConsentDialogResult {
  std::string buttonId;
  // Every toggle of the dialog with its final state, in the content's order; none when the
  // dialog has no toggles or reported no values.
  std::optional<std::vector<ConsentToggleState>> toggles;
};

class ConsentDialog;

class ConsentDialogPresenter {
 public:
  ConsentDialogPresenter() = default;
  ConsentDialogPresenter(const ConsentDialogPresenter&) = delete;
  ConsentDialogPresenter& operator=(const ConsentDialogPresenter&) = delete;
  virtual ~ConsentDialogPresenter();

  // The dialog opened: draw content() with toggleStates(), and report the player's actions
  // through SetToggle, Complete and Dismiss (offer Dismiss only when dismissible()).
  virtual void Open(ConsentDialog& dialog) = 0;
  // The dialog closed, answered or dismissed: take it off the screen.
  virtual void Close(ConsentDialog& dialog) = 0;
};

// How a dialog with no presenter answers.
struct ConsentAutoAnswer {
  enum class Action {
    Complete,  // set `toggles`, then press `buttonId`
    Dismiss,   // close without answering (a dialog that is not dismissible stays open)
    Wait,      // stay open until SetToggle/Complete/Dismiss are called by hand
  };
  Action action = Action::Complete;
  std::string buttonId = "accept";
  std::vector<ConsentToggleState> toggles;  // the others keep their opening state
  bool reportToggles = true;                // false: the answer carries no toggle values
  float delaySec = 0;                       // real seconds after opening; 0 answers at once

  [[nodiscard]] static ConsentAutoAnswer Accept(std::vector<ConsentToggleState> toggles = {});
  [[nodiscard]] static ConsentAutoAnswer AcceptWithoutToggles();
  [[nodiscard]] static ConsentAutoAnswer DismissDialog();
  [[nodiscard]] static ConsentAutoAnswer WaitForHand();
};

class ConsentDialog {
 public:
  explicit ConsentDialog(ConsentDialogContent content = DefaultConsentDialogContent());
  ConsentDialog(const ConsentDialog&) = delete;
  ConsentDialog& operator=(const ConsentDialog&) = delete;
  // An open dialog is taken off its presenter's screen first.
  ~ConsentDialog();

  Notification<const ConsentDialogResult&> completed;
  Notification<> dismissed;
  Notification<std::string_view, bool> toggleStateUpdated;  // toggle id, new state

  // Opens the dialog with every toggle in its opening state. Ignored, with a warning, while
  // the dialog is open.
  void Show(bool dismissible);
  // The state a toggle opens in from the next Show on (for example the player's earlier
  // answer). False, and nothing changes, for an id that is not one of its toggles.
  bool SetOpeningState(std::string_view toggleId, bool isOn);
  [[nodiscard]] bool isShowing() const { return showing_; }
  [[nodiscard]] bool dismissible() const { return dismissible_; }
  [[nodiscard]] int showCount() const { return showCount_; }
  [[nodiscard]] const ConsentDialogContent& content() const { return content_; }
  [[nodiscard]] const std::vector<ConsentToggleState>& toggleStates() const { return states_; }

  // The player's actions; each returns false (and changes nothing) when the dialog is closed
  // or the id is not one of its toggles or buttons. SetToggle notifies only a real change.
  bool SetToggle(std::string_view toggleId, bool isOn);
  bool Complete(std::string_view buttonId);
  bool Dismiss();  // false too when the dialog is not dismissible

  // Not owned; must outlive its use or be replaced first. Null: answer by the auto-answer.
  // Swapping while the dialog is open moves it to the new presenter; taking the presenter
  // away while it is open leaves it open, waiting for a presenter or the player's actions
  // by hand (a dialog going off the screen is not an answer).
  void SetPresenter(ConsentDialogPresenter* presenter);
  [[nodiscard]] ConsentDialogPresenter* presenter() const { return presenter_; }
  void SetAutoAnswer(ConsentAutoAnswer answer);
  [[nodiscard]] const ConsentAutoAnswer& autoAnswer() const { return autoAnswer_; }

  // Gives a delayed auto-answer its time (real seconds).
  void Update(float realDeltaSec);

 private:
  void OpenOnScreen();
  void Answer();
  bool Finish(std::string_view buttonId, bool reportToggles);
  void CloseOnScreen();

  ConsentDialogContent content_;
  std::vector<ConsentToggleState> states_;
  ConsentDialogPresenter* presenter_ = nullptr;
  ConsentAutoAnswer autoAnswer_;
  float answerInSec_ = -1;  // < 0: no auto-answer pending
  int showCount_ = 0;
  bool showing_ = false;
  bool dismissible_ = false;
};

}  // namespace qd

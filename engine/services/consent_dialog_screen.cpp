/*
 * Builds a canvas of widgets for a consent dialog and carries presses back to that dialog while it
 * is open. Awake registers the screen as the ad service's presenter; Open then builds or reuses
 * the widgets, copies the switch states in and shows the canvas, and Close hides it. Widget
 * callbacks reach the dialog through open_, so presses while it is null do nothing. Detach undoes
 * the registration and is called from both OnDestroy and the destructor.
 */
#include "engine/services/consent_dialog_screen.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "engine/services/screen_widgets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace qd {

using namespace screen_widgets;

namespace {

constexpr Color kBackdrop{0, 0, 0, 0.65f};
constexpr Color kPanel{0.13f, 0.14f, 0.17f, 1};
constexpr Color kBox{0.3f, 0.32f, 0.36f, 1};
constexpr Color kCheck{0.35f, 0.8f, 0.45f, 1};
constexpr Color kAccept{0.2f, 0.55f, 0.95f, 1};
constexpr Color kFaint{0.75f, 0.77f, 0.8f, 1};

constexpr float kPanelWidth = 620;
constexpr float kPanelHeight = 860;

}  // namespace

ConsentDialogScreen::~ConsentDialogScreen() { Detach(); }

void ConsentDialogScreen::Awake() {
  if (gameObject().transform().parent() == nullptr) world().DontDestroyOnLoad(gameObject());
  AdService& ads = Ads::Get();
  // Kept as a weak reference so that Detach can clear this presenter from the service's own dialog
  // even when that dialog is not open, without keeping it alive.
  registered_ = ads.DefaultConsentDialog();
  ads.SetConsentDialogPresenter(this);
  attached_ = true;
}

void ConsentDialogScreen::OnDestroy() { Detach(); }

// Takes effect once per Awake, since attached_ is cleared first; the destructor's call after
// OnDestroy then does nothing. Each presenter is cleared only if it is still this screen, so
// another screen that has taken over stays registered.
void ConsentDialogScreen::Detach() {
  if (!attached_) return;
  attached_ = false;
  // A dialog open right now stays open, waiting for a presenter: going off the screen is
  // not an answer.
  if (open_ != nullptr && open_->presenter() == this) open_->SetPresenter(nullptr);
  open_ = nullptr;
  if (auto dialog = registered_.lock(); dialog != nullptr && dialog->presenter() == this) dialog->SetPresenter(nullptr);
  if (AdService* ads = Ads::TryGet(); ads != nullptr && ads->consentDialogPresenter() == this) {
    ads->SetConsentDialogPresenter(nullptr);
  }
}

void ConsentDialogScreen::Open(ConsentDialog& dialog) {
  // The same dialog reopened keeps its widgets as long as the canvas still exists; a different
  // dialog, or a destroyed canvas, forces a rebuild.
  if (builtFor_ != &dialog || !canvas_) Build(dialog.content());
  builtFor_ = &dialog;
  open_ = &dialog;
  for (const ConsentToggleState& state : dialog.toggleStates()) {
    // A notifying setter would run onValueChanged, and with open_ already set that would call
    // SetToggle on the dialog whose states this loop is reading.
    if (Toggle* t = toggle(state.id)) t->SetIsOnWithoutNotify(state.isOn);
  }
  if (Button* close = close_.Get()) close->gameObject().SetActive(dialog.dismissible());
  if (GameObject* canvas = canvas_.Get()) canvas->SetActive(true);
}

void ConsentDialogScreen::Close(ConsentDialog& dialog) {
  // A late Close for another dialog must not hide the one now shown.
  if (open_ != &dialog) return;
  open_ = nullptr;
  if (GameObject* canvas = canvas_.Get()) canvas->SetActive(false);
}

Button* ConsentDialogScreen::button(std::string_view buttonId) const {
  for (const Labeled& b : buttons_) {
    if (b.id == buttonId) return b.button.Get();
  }
  return nullptr;
}

Toggle* ConsentDialogScreen::toggle(std::string_view toggleId) const {
  for (const Labeled& t : toggles_) {
    if (t.id == toggleId) return t.toggle.Get();
  }
  return nullptr;
}

void ConsentDialogScreen::Build(const ConsentDialogContent& content) {
  if (GameObject* old = canvas_.Get()) world().DestroyImmediate(*old);
  buttons_.clear();
  toggles_.clear();

  GameObject& root = world().CreateObject("ConsentDialogCanvas", &transform());
  root.SetActive(false);
  MakeCanvas(root, kSortingOrder);
  canvas_ = root;

  // The backdrop takes every press that misses the dialog, so nothing below it reacts.
  Image& backdrop = MakeImage(root, "Backdrop", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, kBackdrop);
  backdrop.gameObject().AddComponent<Button>().interactable = false;

  GameObject& panel = MakeImage(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, kPanelHeight}}, kPanel)
                          .gameObject();
  const float left = 40;
  // y moves down by fixed steps, not by the measured text: the title starts at -40, the body at
  // -120 and the first toggle at -320.
  float y = -40;  // from the panel's top edge
  MakeText(panel, "Title", {{0, 1}, {1, 1}, {left, y}, {-2 * left, 60}, {0, 1}}, content.title, 40,
           TextAnchor::UpperLeft);
  y -= 80;
  const std::string body = WrapLines(content.body, 44);
  MakeText(panel, "Body", {{0, 1}, {1, 1}, {left, y}, {-2 * left, 200}, {0, 1}}, body, 22, TextAnchor::UpperLeft,
           kFaint);
  y -= 200;

  for (const ConsentToggle& item : content.toggles) {
    GameObject& row = MakeWidget(panel, "Toggle " + item.id, {{0, 1}, {1, 1}, {left, y}, {-2 * left, 130}, {0, 1}});
    Image& box = MakeImage(row, "Box", {{0, 1}, {0, 1}, {0, 0}, {64, 64}, {0, 1}}, kBox);
    Image& check = MakeImage(box.gameObject(), "Check", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}}, kCheck);
    Toggle& t = box.gameObject().AddComponent<Toggle>();
    t.graphic = check;
    // The callback outlives this loop and must not depend on content staying alive, so it holds
    // its own copy of the id.
    const std::string id = item.id;
    t.onValueChanged = [this, id](bool isOn) {
      if (open_ != nullptr) open_->SetToggle(id, isOn);
    };
    MakeText(row, "Title", {{0, 1}, {1, 1}, {90, 0}, {-90, 40}, {0, 1}}, item.title, 30, TextAnchor::UpperLeft);
    MakeText(row, "Description", {{0, 1}, {1, 1}, {90, -44}, {-90, 80}, {0, 1}}, WrapLines(item.description, 38), 20,
             TextAnchor::UpperLeft, kFaint);
    toggles_.push_back({item.id, {}, t});
    // A row is 130 high plus a gap of 20, so two toggles sit at -320 and -470.
    y -= 150;
  }

  float buttonY = 50;  // from the panel's bottom edge, the first button lowest
  for (const ConsentButton& item : content.buttons) {
    Image& face = MakeImage(panel, "Button " + item.id, {{0.5f, 0}, {0.5f, 0}, {0, buttonY}, {360, 96}, {0.5f, 0}},
                            kAccept);
    MakeText(face.gameObject(), "Label", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, item.title, 34, TextAnchor::MiddleCenter);
    Button& b = face.gameObject().AddComponent<Button>();
    const std::string id = item.id;
    b.onClick = [this, id] {
      if (open_ != nullptr) open_->Complete(id);
    };
    buttons_.push_back({item.id, b, {}});
    buttonY += 120;
  }

  // Built for every dialog; Open hides it when the dialog is not dismissible.
  Image& closeFace = MakeImage(panel, "Close", {{1, 1}, {1, 1}, {-16, -16}, {72, 72}, {1, 1}}, kBox);
  MakeText(closeFace.gameObject(), "Label", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, "X", 36, TextAnchor::MiddleCenter);
  Button& close = closeFace.gameObject().AddComponent<Button>();
  close.onClick = [this] {
    if (open_ != nullptr) open_->Dismiss();
  };
  close_ = close;
}

}  // namespace qd

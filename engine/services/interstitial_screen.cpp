/*
 * Shows a full-screen panel while an advertising service presents an interstitial, and turns a
 * press on its close button into a request to end that show. Awake builds the panel hidden and
 * registers the component as presenter; after that the service drives it through Open and Close.
 * The button doesn't hide anything itself: it asks the service, and hiding is left to Close.
 */
#include "engine/services/interstitial_screen.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/services/screen_widgets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace qd {

using namespace screen_widgets;

namespace {
constexpr Color kBackground{0.08f, 0.09f, 0.12f, 1};
constexpr Color kPoster{0.95f, 0.75f, 0.2f, 1};
constexpr Color kCloseFace{0.3f, 0.32f, 0.36f, 1};
}  // namespace

InterstitialScreen::~InterstitialScreen() { Detach(); }

void InterstitialScreen::Awake() {
  if (gameObject().transform().parent() == nullptr) world().DontDestroyOnLoad(gameObject());
  Build();
  // The panel is built before this registration, so an Open finds its canvas from the first
  // moment.
  Ads::Get().SetInterstitialPresenter(this);
  attached_ = true;
}

void InterstitialScreen::OnDestroy() { Detach(); }

// Reached from both OnDestroy and the destructor; attached_ makes the second call, or one without
// an Awake, do nothing.
void InterstitialScreen::Detach() {
  if (!attached_) return;
  attached_ = false;
  showing_ = nullptr;
  // The slot is emptied only while it still holds this screen, so a presenter registered later
  // stays in place.
  if (AdService* ads = Ads::TryGet(); ads != nullptr && ads->interstitialPresenter() == this) {
    ads->SetInterstitialPresenter(nullptr);
  }
}

void InterstitialScreen::Open(AdService& ads) {
  showing_ = &ads;
  if (GameObject* canvas = canvas_.Get()) canvas->SetActive(true);
}

void InterstitialScreen::Close(AdService& ads) {
  // A service that did not open the current show cannot hide it.
  if (showing_ != &ads) return;
  showing_ = nullptr;
  if (GameObject* canvas = canvas_.Get()) canvas->SetActive(false);
}

void InterstitialScreen::Build() {
  GameObject& root = world().CreateObject("InterstitialCanvas", &transform());
  root.SetActive(false);
  MakeCanvas(root, kSortingOrder);
  canvas_ = root;

  // The full-screen face takes every press but the close button's.
  Image& face = MakeImage(root, "Panel", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, kBackground);
  face.gameObject().AddComponent<Button>().interactable = false;
  Image& poster = MakeImage(face.gameObject(), "Poster", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {560, 640}}, kPoster);
  MakeText(poster.gameObject(), "Label", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, "ADVERTISEMENT", 48,
           TextAnchor::MiddleCenter, kBackground);
  // Anchor and pivot are both (1, 1), so the button spans from 24 to 112 units in from that corner
  // on each axis.
  Image& closeFace = MakeImage(face.gameObject(), "Close", {{1, 1}, {1, 1}, {-24, -24}, {88, 88}, {1, 1}}, kCloseFace);
  MakeText(closeFace.gameObject(), "Label", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, "X", 44, TextAnchor::MiddleCenter);
  Button& close = closeFace.gameObject().AddComponent<Button>();
  close.onClick = [this] {
    // The service that opened the panel may have been replaced since.
    if (showing_ != nullptr && showing_ == Ads::TryGet()) showing_->CloseInterstitial();
  };
  close_ = close;
}

}  // namespace qd

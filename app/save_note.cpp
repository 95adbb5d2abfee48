#include "app/save_note.h"

#include "engine/core/component.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qd::app {
namespace {

constexpr int kOverEverything = 30000;  // canvas order: above the game's and the services' screens
constexpr float kBandHeight = 84;       // reference pixels, at the bottom: clear of the HUD's top row

// Shows its band while progress is not being kept (one int compare a frame), until the
// player taps it away; a save that fails after that brings it back.
class SaveProblemNote final : public Component {
  QD_COMPONENT(SaveProblemNote)

 public:
  Ref<GameObject> band;
  void Dismiss() {
    dismissed_ = true;
    failedWhenDismissed_ = Prefs::Store().failedSaves();
  }
  void Update() override {
    const PreferenceStore& store = Prefs::Store();
    const int failed = store.failedSaves();
    const bool problem = !store.persistent() || failed > 0;
    if (dismissed_ && failed > failedWhenDismissed_) dismissed_ = false;  // a new failure shows it again
    const bool shown = problem && !dismissed_;
    if (GameObject* b = band.Get(); b != nullptr && b->activeSelf() != shown) b->SetActive(shown);
  }

 private:
  bool dismissed_ = false;
  int failedWhenDismissed_ = 0;
};

// With no extra size and no offset, the rectangle covers exactly the area between its anchors.
RectTransform& Stretch(GameObject& o, Vec2 anchorMin, Vec2 anchorMax) {
  RectTransform& r = o.AddComponent<RectTransform>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.sizeDelta = {0, 0};
  r.SetAnchoredPosition({0, 0});
  return r;
}

}  // namespace

void AddSaveProblemNote(World& world) {
  GameObject& root = world.CreateObject("Save Problem Note");
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = {720, 1280};
  canvas.expand = true;  // as the game's own canvases: the band keeps its size beside theirs
  canvas.sortingOrder = kOverEverything;
  GameObject& band = world.CreateObject("Band", &root.transform());
  RectTransform& place = band.AddComponent<RectTransform>();
  place.anchorMin = {0, 0};
  place.anchorMax = {1, 0};
  place.pivot = {0.5f, 0};
  place.sizeDelta = {0, kBandHeight};
  place.SetAnchoredPosition({0, 0});
  Image& background = band.AddComponent<Image>();
  background.color = Color{0.55f, 0.05f, 0.05f, 0.9f};
  GameObject& label = world.CreateObject("Text", &band.transform());
  Stretch(label, {0, 0}, {1, 1});
  Text& text = label.AddComponent<Text>();
  text.text = "Progress is not being saved (see the log)\nTap here to hide this note";
  text.fontSize = 26;
  text.alignment = TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  band.SetActive(false);
  SaveProblemNote& note = root.AddComponent<SaveProblemNote>();
  note.band = &band;
  band.AddComponent<Button>().onClick = [&note] { note.Dismiss(); };
  world.DontDestroyOnLoad(root);
}

}  // namespace qd::app

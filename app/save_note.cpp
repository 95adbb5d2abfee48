/*
 * Builds a warning band on its own canvas and shows it whenever the preference store is not
 * persistent or has failed saves. AddSaveProblemNote creates the objects once, and SaveProblemNote
 * then checks the store on each Update and switches the band.
 */
#include "app/save_note.h"

#include "engine/core/component.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qd::app {
namespace {

constexpr int kOverEverything = 30000;  // canvas order: above the game's and the services' screens

// Shows its children while progress is not being kept (one int compare a frame).
class SaveProblemNote final : public Component {
  QD_COMPONENT(SaveProblemNote)

 public:
  Ref<GameObject> band;
  void Update() override {
    const PreferenceStore& store = Prefs::Store();
    const bool problem = !store.persistent() || store.failedSaves() > 0;
    // SetActive is called only when the state has to change.
    if (GameObject* b = band.Get(); b != nullptr && b->activeSelf() != problem) b->SetActive(problem);
  }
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
  canvas.sortingOrder = kOverEverything;
  GameObject& band = world.CreateObject("Band", &root.transform());
  // From 0.955 to 1 is 4.5% of the height, about 58 of the 1280 reference units.
  Stretch(band, {0, 0.955f}, {1, 1});
  Image& background = band.AddComponent<Image>();
  background.color = Color{0.55f, 0.05f, 0.05f, 0.9f};
  background.raycastTarget = false;
  GameObject& label = world.CreateObject("Text", &band.transform());
  Stretch(label, {0, 0}, {1, 1});
  Text& text = label.AddComponent<Text>();
  text.text = "Progress is not being saved (see the log)";
  text.fontSize = 26;
  text.alignment = TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  band.SetActive(false);
  // The component sits on the root, which stays active while the band is off, so it can switch the
  // band back on.
  root.AddComponent<SaveProblemNote>().band = &band;
  world.DontDestroyOnLoad(root);
}

}  // namespace qd::app

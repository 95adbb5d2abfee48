/*
 * Shows short texts over the game from pools of reusable objects, one pool per text type. Start
 * builds the holders and then fills the pools, so a request made before it finds no types and is
 * only logged. A request, by event or direct call, is checked, takes an inactive text or makes
 * one, places it by its style and then lifts it clear of the texts already showing. A text's own
 * animation deactivates it at the end, and that inactive state is what marks it as free. The index
 * of a pool is also the index of its style.
 */
#include "game/ui/FloatingText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/FloatingTextComponent.h"
#include "game/ui/ScriptableTextTypeList.h"

namespace qd {

void FloatingText::DescribeFields(FieldList<FloatingText>& f) {
  f.Add("targetCamera", &FloatingText::targetCamera)
      .Add("poolSize", &FloatingText::poolSize)
      .Limit(0, 200)
      .Add("objectToPool", &FloatingText::objectToPool)
      .Add("textTypeList", &FloatingText::textTypeList);
}

void FloatingText::Start() {
  if (!instance) instance = this;
  FloatingTextEvents::OnTextAsked.Add<&FloatingText::TextAsked>(this);
  CreateParent();
  InitializePools();
}

void FloatingText::OnDestroy() { FloatingTextEvents::OnTextAsked.Remove<&FloatingText::TextAsked>(this); }

// Each manager that has started listens to the event, so this test keeps a second one from showing
// the same text twice.
void FloatingText::TextAsked(int listPosition, Vec3 pos, std::string_view msg) {
  if (instance.Get() == this) InitializeScriptableText(listPosition, pos, msg);
}

void FloatingText::OnEnable() {
  // Back from a deactivation from above: the texts that were showing lost their
  // animations with it and would otherwise stay on screen, in use, for good.
  for (const ObjectPool& pool : objectPool) {
    for (std::size_t i = 0; i < pool.gameObject.size(); ++i) {
      GameObject* text = pool.gameObject[i].Get();
      const FloatingTextComponent* c = pool.component[i].Get();
      // An active text whose animation is no longer running is a leftover; one started since then
      // is animating and stays. Before the pools are built the loops have nothing to visit.
      if (text != nullptr && text->activeSelf() && (c == nullptr || !c->animating())) text->SetActive(false);
    }
  }
}

// Without a style list objectPool stays empty, so InitializePools makes nothing and later requests
// end at the range check in InitializeScriptableText.
void FloatingText::CreateParent() {
  objectPool.clear();
  if (textTypeList == nullptr) {
    Log::Error(ContentPlaceOf(*this, "textTypeList") + "FloatingText on '" + gameObject().name + "' has no textTypeList: it can show no texts");
    return;
  }
  // Sized in one go before any text is made: AddToPool works out a pool's type from its position
  // in this vector, so a pool passed to it must be an element of it.
  objectPool.resize(static_cast<std::size_t>(textTypeList->listSize()));
  for (int i = 0; i < textTypeList->listSize(); ++i) {
    GameObject& holder = world().CreateObject(textTypeList->GetName(i) + "Parent");
    RectTransform& rect = holder.AddComponent<RectTransform>();
    holder.transform().SetParent(&transform(), true);
    rect.Sync();  // settle its layout now, before any text is placed under it
    objectPool[static_cast<std::size_t>(i)].poolHolder = holder.transform();
  }
}

void FloatingText::InitializePools() {
  for (ObjectPool& pool : objectPool) {
    // A negative poolSize must not reach the cast, where it would become an enormous size; the
    // loop below simply does not run for it.
    pool.gameObject.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
    pool.component.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
    for (int n = 0; n < poolSize; ++n) {
      GameObject* text = AddToPool(pool);
      // The template is shared by all types, so once a copy fails there is no point in trying the
      // remaining pools.
      if (text == nullptr) return;
      text->SetActive(false);
    }
  }
}

// Template and style list are checked separately, so a single load can report problems with both.
// The component is looked for on the template's root because AddToPool looks for it there on the
// copy.
void FloatingText::CheckContent(const FloatingText& self, ContentProblems& problems) {
  const GameObject* original = self.objectToPool.Get();
  if (original == nullptr) {
    problems.Report("objectToPool", "objectToPool: no text template, so the manager could show no texts");
  } else if (original->GetComponent<FloatingTextComponent>() == nullptr) {
    problems.Report("objectToPool", "objectToPool: '" + original->name + "' has no FloatingTextComponent on its root");
  }
  if (self.textTypeList == nullptr) {
    problems.Report("textTypeList", "textTypeList: no text styles, so the manager could show no texts");
  } else if (self.textTypeList->listSize() < kTypesUsed) {
    problems.Report("textTypeList", "textTypeList: " + std::to_string(self.textTypeList->listSize()) +
                                        " styles, but the game shows texts of " + std::to_string(kTypesUsed) +
                                        " types (0 gains, 1 hits, 2 strong hits, 3 misses, 4 losses)");
  }
}

GameObject* FloatingText::AddToPool(ObjectPool& pool) {
  const GameObject* original = objectToPool.Get();
  if (original == nullptr) {
    // One flag covers both template faults, since this runs again for each request that finds no
    // free text and would otherwise fill the log.
    if (!reportedTemplate_) {
      Log::Error(ContentPlaceOf(*this, "objectToPool") + "FloatingText on '" + gameObject().name + "' has no objectToPool: it can make no texts");
    }
    reportedTemplate_ = true;
    return nullptr;
  }
  GameObject& copy = world().Instantiate(*original, pool.poolHolder.Get());
  FloatingTextComponent* component = copy.GetComponent<FloatingTextComponent>();
  if (component == nullptr) {
    if (!reportedTemplate_) {
      Log::Error(ContentPlaceOf(*this, "objectToPool") + "FloatingText on '" + gameObject().name + "': objectToPool '" + original->name +
                 "' has no FloatingTextComponent: it can make no texts");
    }
    reportedTemplate_ = true;
    // The copy already hangs under the holder but is in no pool, so nothing else would ever remove
    // it.
    world().Destroy(copy);
    return nullptr;
  }
  // Both lists grow together, which keeps a text and its component at the same index.
  pool.gameObject.emplace_back(copy);
  pool.component.emplace_back(component);
  // The label grows as it shows, in its style's font: the interface readies those sizes
  // while loading rather than at the first text of the kind.
  const auto type = static_cast<std::size_t>(&pool - objectPool.data());
  if (Text* label = component->text.Get();
      label != nullptr && textTypeList != nullptr && type < textTypeList->scriptableText.size()) {
    const ScriptableText& style = textTypeList->scriptableText[type];
    // A style with font size 40 and increase 20 announces 40 and 60, the two ends Animate
    // interpolates between.
    label->AlsoShows(style._font(), style._fontSize(), style._fontSize() + style._increaseAmount());
  }
  return &copy;
}

int FloatingText::GetIndex(int index) {
  ObjectPool& pool = objectPool[static_cast<std::size_t>(index)];
  for (std::size_t i = 0; i < pool.gameObject.size(); ++i) {
    GameObject* text = pool.gameObject[i].Get();
    // Slots whose object or component is gone are passed over, because the caller dereferences the
    // component at the returned index. Activating the text here also takes it out of the free ones
    // for the next search.
    if (text != nullptr && pool.component[i] && !text->activeInHierarchy()) {
      text->SetActive(true);
      return static_cast<int>(i);
    }
  }
  GameObject* made = AddToPool(pool);
  if (made == nullptr) return -1;
  made->SetActive(true);
  return static_cast<int>(pool.gameObject.size()) - 1;
}

Camera* FloatingText::PlacingCamera() const {
  if (Camera* camera = targetCamera.Get()) return camera;
  return Camera::main();
}

// Everything that can refuse the request comes before GetIndex, which activates a text: a return
// after that would leave it showing without an animation to end it.
void FloatingText::InitializeScriptableText(int listPosition, Vec3 pos, std::string_view msg) {
  if (listPosition < 0 || static_cast<std::size_t>(listPosition) >= objectPool.size()) {
    Log::Error(ContentPlaceOf(*this, "textTypeList") + "FloatingText on '" + gameObject().name + "': no text type " + std::to_string(listPosition) + " (" +
               std::to_string(objectPool.size()) + " types, made when the manager starts); '" + std::string(msg) +
               "' not shown");
    return;
  }
  // Under an inactive manager no text is active in the hierarchy, so GetIndex would take texts in
  // use for free ones.
  if (!gameObject().activeInHierarchy()) {
    Log::Warning("FloatingText on '" + gameObject().name + "' is inactive: '" + std::string(msg) + "' not shown");
    return;
  }
  const ScriptableText& style = textTypeList->scriptableText[static_cast<std::size_t>(listPosition)];
  Camera* camera = PlacingCamera();
  // An on-screen style brings its own screen position and needs no camera.
  if (camera == nullptr && !style._onScreen()) {
    Log::Error(ContentPlaceOf(*this, "targetCamera") + "FloatingText on '" + gameObject().name + "': no camera to place '" + std::string(msg) +
               "' (set targetCamera or tag a camera MainCamera)");
    return;
  }
  const int k = GetIndex(listPosition);
  if (k < 0) return;
  Vec3 p = pos + Vec3{style._offset(), 0};
  // The scatter is added to the offset: with pos.x 2, offset 0.5 and a range of -1 to 1, the text
  // lands between 1.5 and 3.5.
  p.x += Random::Range(style._min().x, style._max().x);
  p.y += Random::Range(style._min().y, style._max().y);
  FloatingTextComponent& shown = *objectPool[static_cast<std::size_t>(listPosition)].component[static_cast<std::size_t>(k)];
  // Must come before the lift: it sets the string and font sizes the text's box is computed from,
  // and it resets stackOffset, which would wipe out an earlier lift.
  shown.Initialize(style, p, msg, camera);
  KeepClearOfOthers(shown);
}

void FloatingText::DisableAll() {
  for (ObjectPool& pool : objectPool) {
    // Written as i + 1 < size() so that an empty pool does not wrap around, as size() - 1 would.
    for (std::size_t i = 0; i + 1 < pool.gameObject.size(); ++i) {
      if (GameObject* text = pool.gameObject[i].Get()) text->SetActive(false);
    }
  }
}

void FloatingText::KeepClearOfOthers(FloatingTextComponent& fresh) const {
  if (!fresh.animating()) return;  // freed at once (behind the camera): nothing to clear
  // Each pass lifts the text above the first one it covers; a lift only ever goes up, so
  // it passes each text at most once and there are at most as many passes as texts.
  const Vec2 start = fresh.ScreenCentre(), size = fresh.ScreenSize();
  float lift = 0;
  std::size_t passes = 0;
  for (const ObjectPool& pool : objectPool) passes += pool.gameObject.size();
  for (bool moved = true; moved && passes > 0; --passes) {
    moved = false;
    const Vec2 at{start.x, start.y + lift};
    for (const ObjectPool& pool : objectPool) {
      for (std::size_t i = 0; i < pool.gameObject.size() && !moved; ++i) {
        const FloatingTextComponent* other = pool.component[i].Get();
        const GameObject* object = pool.gameObject[i].Get();
        // The fresh text is already in its pool and active, so without the test against itself it
        // would be found covering itself.
        if (other == nullptr || other == &fresh || object == nullptr || !object->activeInHierarchy() || !other->animating()) {
          continue;
        }
        const Vec2 otherAt = other->ScreenCentre(), otherSize = other->ScreenSize();
        const bool coversX = std::abs(at.x - otherAt.x) < (size.x + otherSize.x) / 2;
        const bool coversY = std::abs(at.y - otherAt.y) < (size.y + otherSize.y) / 2;
        if (!coversX || !coversY) continue;
        // Measured from the start, not added to the previous lift. With boxes 48 high, a start at
        // 100 and another text at 90, the lift is 90 + 48 - 100 = 38. The text then stands at 138,
        // exactly 48 away, and the strict comparison above counts touching boxes as clear.
        lift = otherAt.y + (size.y + otherSize.y) / 2 - start.y;
        // Ends the scan of all pools, and the next pass starts over from the new height, where the
        // text may cover one that was clear before.
        moved = true;
      }
    }
  }
  if (lift > 0) fresh.Lift({0, lift});
}

}  // namespace qd

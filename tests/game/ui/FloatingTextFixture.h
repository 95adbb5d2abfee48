#pragma once
// Floating-text test scene: a 360×640 screen, a main camera at the origin looking along
// +Z, and a FloatingText manager on a pixel canvas (one canvas unit per pixel) whose texts
// are copies of a small template: a root with a FloatingTextComponent, and children
// "Icon" (Image), "Label" (Text + Outline).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/FloatingText.h"
#include "game/ui/FloatingTextComponent.h"
#include "game/ui/ScriptableTextTypeList.h"

namespace qd::floating_test {

// A described setting by name, as content fills it (the private ones included).
template <class T, class Owner>
T& Setting(Owner& owner, std::string_view name) {
  const std::vector<FieldDesc>* fields = nullptr;
  void* base = nullptr;
  if constexpr (std::is_base_of_v<Component, Owner>) {
    const ComponentType& type = ComponentTypeOf<Owner>();
    fields = &type.fields;
    base = type.fieldOwner(owner);
  } else {
    fields = &TypeOf<Owner>().fields;
    base = &owner;
  }
  for (const FieldDesc& f : *fields) {
    if (f.name != name) continue;
    if (f.type != &TypeOf<T>()) throw std::invalid_argument("setting '" + std::string(name) + "' has another type");
    return *static_cast<T*>(f.access(base));
  }
  throw std::invalid_argument("no described setting '" + std::string(name) + "'");
}

// A style with no drift, scatter or growth that lasts `lifetimeSec`.
inline ScriptableText PlainStyle(std::string name, float lifetimeSec = 1.0f) {
  ScriptableText s;
  s.textTypeName = std::move(name);
  Setting<AnimationCurve>(s, "animCurveX") = AnimationCurve::Linear(0, 0, lifetimeSec, 1);
  Setting<AnimationCurve>(s, "animCurveY") = AnimationCurve::Linear(0, 0, lifetimeSec, 1);
  Setting<int>(s, "increaseAmount") = 0;
  return s;
}

class FloatingTextTest : public ::testing::Test {
 protected:
  static constexpr float kFrameSec = 0.125f;  // exact in binary, so lifetimes end on a frame

  FloatingTextTest() {
    RenderSystem::Of(world).SetScreenSize(360, 640);
    GameObject& eye = world.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    camera = &eye.AddComponent<Camera>();

    textTemplate = &world.CreateTemplate("Floating");
    textTemplate->AddComponent<RectTransform>();
    textTemplate->AddComponent<FloatingTextComponent>();
    GameObject& icon = world.CreateObject("Icon", &textTemplate->transform());
    icon.AddComponent<Image>().SetEnabled(false);
    GameObject& label = world.CreateObject("Label", &textTemplate->transform());
    label.AddComponent<Text>();
    label.AddComponent<Outline>();

    styles = std::make_shared<ScriptableTextTypeList>();
    styles->scriptableText = {PlainStyle("Gain"), PlainStyle("Hit")};
  }

  // A manager (not started: it starts in the next frame) on a canvas of its own.
  FloatingText& MakeManager(const std::string& name = "FloatingText", int poolSize = 2) {
    GameObject& o = world.CreateObject(name);
    o.AddComponent<Canvas>().referenceResolution = {0, 0};
    FloatingText& m = o.AddComponent<FloatingText>();
    Setting<int>(m, "poolSize") = poolSize;
    Setting<Ref<GameObject>>(m, "objectToPool") = textTemplate;
    Setting<std::shared_ptr<const ScriptableTextTypeList>>(m, "textTypeList") = styles;
    return m;
  }
  // The fixture's manager, started.
  FloatingText& StartManager(int poolSize = 2) {
    manager = &MakeManager("FloatingText", poolSize);
    world.Tick(kFrameSec);
    return *manager;
  }

  ScriptableText& Style(int type) { return styles->scriptableText[static_cast<size_t>(type)]; }
  Transform& Holder(int type, const FloatingText* m = nullptr) {
    const FloatingText& owner = m != nullptr ? *m : *manager;
    Transform* h = owner.transform().Find(styles->GetName(type) + "Parent");
    if (h == nullptr) throw std::invalid_argument("no holder for type " + std::to_string(type));
    return *h;
  }
  GameObject& TextObject(int type, int index) {
    Transform& holder = Holder(type);
    if (index < 0 || index >= holder.childCount()) throw std::out_of_range("no text " + std::to_string(index));
    return holder.GetChild(index).gameObject();
  }
  FloatingTextComponent& TextOf(int type, int index) { return *TextObject(type, index).GetComponent<FloatingTextComponent>(); }
  Text& LabelOf(int type, int index) { return *TextObject(type, index).GetComponentInChildren<Text>(true); }
  int PoolCount(int type) { return Holder(type).childCount(); }
  int ShownCount(int type) {
    int n = 0;
    for (const Transform* t : Holder(type).children()) n += t->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  void Advance(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrameSec) world.Tick(kFrameSec);
  }

  World world;
  Camera* camera = nullptr;
  GameObject* textTemplate = nullptr;
  std::shared_ptr<ScriptableTextTypeList> styles;
  FloatingText* manager = nullptr;
};

}  // namespace qd::floating_test

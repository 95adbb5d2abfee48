#pragma once
// Components: the behaviour attached to scene objects.
//
// A component class names itself with QD_COMPONENT(Name), may describe its settings with
// `static void DescribeFields(FieldList<Name>&)`, and overrides the lifecycle hooks it
// needs. The world calls them in the order of the frame (see world.h):
//   Awake once when the object is first active; OnEnable / OnDisable as the component and
//   its object become active and enabled or stop being so; Start once before the first
//   frame step; FixedUpdate each physics step; Update each frame; LateUpdate after the
//   animation; OnDestroy when the object or component is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_check.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace qd {

class Collider;
class Transform;
class World;
struct ComponentType;

#define QD_COMPONENT(Name)                                              \
 public:                                                                \
  static constexpr std::string_view TypeName() { return #Name; }        \
  const ::qd::ComponentType& componentType() const override {           \
    return ::qd::ComponentTypeOf<Name>();                               \
  }                                                                     \
                                                                        \
 private:

// Which of the per-frame steps a component class has of its own (a bit each).
enum ComponentSteps : uint8_t { kStepFixed = 1, kStepFrame = 2, kStepLate = 4, kStepAll = 7 };

class Component : public Object {
 public:
  ~Component() override;

  [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] World& world() const;
  [[nodiscard]] virtual const ComponentType& componentType() const = 0;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and its OnEnable has run.
  [[nodiscard]] bool isActiveAndEnabled() const { return enabledState_; }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
  // Where its settings came from (set by the content loader, kept by copies); null for a
  // component made in code.
  [[nodiscard]] const ContentPlace* contentPlace() const { return contentPlace_.get(); }
  void SetContentPlace(std::shared_ptr<const ContentPlace> place) { contentPlace_ = std::move(place); }

  template <class T>
  [[nodiscard]] T* GetComponent() const { return gameObject_->GetComponent<T>(); }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
  }
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

  // Timed routines owned by this component. The routine runs at once up to its first
  // wait; deactivating or destroying the object ends it.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Lifecycle hooks, called by the world.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;

  GameObject* gameObject_ = nullptr;
  std::shared_ptr<const ContentPlace> contentPlace_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;
  bool destroyed_ = false;  // destruction requested
  int routineCount_ = 0;
  size_t worldIndex_ = 0;  // slot in the world's component list
  // The world's list of enabled components that have a step (FixedUpdate, Update or
  // LateUpdate of their own): where this one is in it, or whether it waits to join.
  static constexpr size_t kNotStepping = SIZE_MAX;
  size_t stepSlot_ = kNotStepping;
  bool stepPending_ = false;
  uint8_t steps_ = kStepAll;  // the class's own steps (ComponentType::steps)
};

// What the engine knows of a component class: its name, how to add one, its settings
// and its callable methods.
struct ComponentType {
  std::string name;
  uint8_t steps = kStepAll;  // the steps the world calls on this class
  Component& (*add)(GameObject&) = nullptr;
  // The address that the fields' accessors take: the component as its own class.
  void* (*fieldOwner)(Component&) = nullptr;
  std::vector<FieldDesc> fields;
  std::vector<std::pair<std::string, std::function<void(void*)>>> methods;
  // The class's own check of its loaded settings (T::CheckContent), or empty.
  void (*checkContent)(const Component&, ContentProblems&) = nullptr;
  // Calls the named method on `c` when this class has one.
  bool Invoke(Component& c, std::string_view method) const;
  [[nodiscard]] const FieldDesc* FindField(std::string_view field) const;
};

namespace detail {
// True when T takes the step from Component itself (nothing to call each frame). A step
// that cannot be named from here (private, overloaded) counts as one of T's own.
template <class T, class = void>
struct InheritsFixedUpdate : std::false_type {};
template <class T>
struct InheritsFixedUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>>>
    : std::true_type {};
template <class T, class = void>
struct InheritsUpdate : std::false_type {};
template <class T>
struct InheritsUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::Update), void (Component::*)()>>>
    : std::true_type {};
template <class T, class = void>
struct InheritsLateUpdate : std::false_type {};
template <class T>
struct InheritsLateUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>>>
    : std::true_type {};
template <class T>
constexpr uint8_t OwnSteps() {
  return static_cast<uint8_t>((InheritsFixedUpdate<T>::value ? 0 : kStepFixed) |
                              (InheritsUpdate<T>::value ? 0 : kStepFrame) |
                              (InheritsLateUpdate<T>::value ? 0 : kStepLate));
}

template <class T, class = void>
struct HasOwnFields : std::false_type {};
template <class T>
struct HasOwnFields<T, std::void_t<decltype(T::DescribeFields(std::declval<FieldList<T>&>()))>>
    : std::true_type {};
template <class T, class = void>
struct HasContentCheck : std::false_type {};
template <class T>
struct HasContentCheck<T, std::void_t<decltype(T::CheckContent(std::declval<const T&>(), std::declval<ContentProblems&>()))>>
    : std::true_type {};
void RegisterComponentType(const ComponentType& type);
}  // namespace detail

template <class T>
const ComponentType& ComponentTypeOf() {
  static const ComponentType type = [] {
    ComponentType t;
    t.name = std::string(T::TypeName());
    t.steps = detail::OwnSteps<T>();
    t.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
    t.fieldOwner = [](Component& c) -> void* { return static_cast<T*>(&c); };
    if constexpr (detail::HasOwnFields<T>::value) {
      FieldList<T> list;
      T::DescribeFields(list);
      t.fields = std::move(list.fields_);
      t.methods = std::move(list.methods_);
    }
    if constexpr (detail::HasContentCheck<T>::value) {
      t.checkContent = [](const Component& c, ContentProblems& problems) { T::CheckContent(static_cast<const T&>(c), problems); };
    }
    return t;
  }();
  return type;
}

// Makes a component class known by name to the content loader.
template <class T>
void RegisterComponent() {
  detail::RegisterComponentType(ComponentTypeOf<T>());
}
[[nodiscard]] const ComponentType* FindComponentType(std::string_view name);
// Every class registered so far, by name.
[[nodiscard]] std::vector<const ComponentType*> RegisteredComponentTypes();

// ---- GameObject templates that need Component complete ---------------------------

template <class T>
T& GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component class");
  auto owned = std::make_unique<T>();
  T& ref = *owned;
  AttachComponent(std::move(owned));
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) out.push_back(t);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitTree(includeInactive, [&found](const GameObject& o) {
    if (found == nullptr) found = o.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  VisitTree(includeInactive, [&out](const GameObject& o) {
    o.GetComponents<T>(out);
    return true;
  });
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  GetComponentsInChildren<T>(out, includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace qd

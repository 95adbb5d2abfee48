#pragma once
// Field descriptions: each component class and each settings record states its settings
// once, as a list of (name, member). The content loader fills them from files, and
// copying a template object copies them, re-pointing references inside the copied tree.
//
//   static void DescribeFields(FieldList<GameMgr>& f) {
//     f.Add("testingLevel", &GameMgr::testingLevel);
//     f.Add("levelsData", &GameMgr::levelsData).MaxCount(1000);
//   }
//
// Limit(min, max) bounds a number field and MaxCount(n) a list field; the loader refuses
// values outside them, so no count or size read from content can run away.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math_fwd.h"

namespace qd {

class Component;
class GameObject;

enum class FieldKind : uint8_t {
  Bool, Int, Float, String, Vector2, Vector3, Rotation, Color, LayerMask,
  ObjectRef,     // Ref<GameObject>: an object in the scene or a template
  ComponentRef,  // Ref<SomeComponent>
  Asset,         // std::shared_ptr<const A> where A names its kind in A::kAssetKind
  Array,         // std::vector<E>
  Record,        // a struct with its own DescribeFields
};

struct TypeDesc;

struct FieldDesc {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void*(void*)> access;  // owner -> field
  // Numbers: the values a file may give. Lists: the most elements (0: the loader's default).
  double minValue = -std::numeric_limits<double>::infinity();
  double maxValue = std::numeric_limits<double>::infinity();
  size_t maxCount = 0;
};

struct TypeDesc {
  FieldKind kind{};
  std::string name;  // "int", the target component class, the asset kind, the record name

  // Leaf kinds: copy a value of this type.
  void (*copy)(void* dst, const void* src) = nullptr;

  // ComponentRef: read and write the field; `set` returns false when the component is not
  // of the target class.
  Component* (*getComponent)(const void* field) = nullptr;
  bool (*setComponent)(void* field, Component* c) = nullptr;

  // Asset: read and write the shared pointer.
  std::shared_ptr<const void> (*getAsset)(const void* field) = nullptr;
  void (*setAsset)(void* field, std::shared_ptr<const void> asset) = nullptr;

  // Array: element type and access.
  const TypeDesc* element = nullptr;
  size_t (*size)(const void* array) = nullptr;
  void (*resize)(void* array, size_t n) = nullptr;
  void* (*at)(void* array, size_t i) = nullptr;

  // Record: its fields.
  std::vector<FieldDesc> fields;
};

template <class T>
const TypeDesc& TypeOf();

template <class Owner>
class FieldList {
 public:
  template <class M>
  FieldList& Add(std::string name, M Owner::*member) {
    fields_.push_back(FieldDesc{std::move(name), &TypeOf<M>(),
                                [member](void* o) -> void* { return &(static_cast<Owner*>(o)->*member); }});
    return *this;
  }
  // The values a file may give the number field added last.
  FieldList& Limit(double minValue, double maxValue) {
    fields_.back().minValue = minValue;
    fields_.back().maxValue = maxValue;
    return *this;
  }
  // The most elements a file may give the list field added last.
  FieldList& MaxCount(size_t count) {
    fields_.back().maxCount = count;
    return *this;
  }
  // Fields of a base class, described by the base itself.
  template <class Base>
  FieldList& AddBase() {
    static_assert(std::is_base_of_v<Base, Owner>, "AddBase needs a base class of the owner");
    FieldList<Base> base;
    Base::DescribeFields(base);
    for (FieldDesc& f : base.fields_) {
      auto inner = f.access;
      FieldDesc own = f;
      own.access = [inner](void* o) -> void* { return inner(static_cast<Base*>(static_cast<Owner*>(o))); };
      fields_.push_back(std::move(own));
    }
    return *this;
  }
  // A method with no arguments that animation events and SendMessage can call by name.
  FieldList& Method(std::string name, void (Owner::*method)()) {
    methods_.push_back({std::move(name), [method](void* o) { (static_cast<Owner*>(o)->*method)(); }});
    return *this;
  }

  std::vector<FieldDesc> fields_;
  std::vector<std::pair<std::string, std::function<void(void*)>>> methods_;
};

namespace detail {

template <class T>
void CopyValue(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
TypeDesc MakeLeaf(FieldKind kind, std::string name) {
  TypeDesc d;
  d.kind = kind;
  d.name = std::move(name);
  d.copy = &CopyValue<T>;
  return d;
}

template <class T, class = void>
struct HasDescribeFields : std::false_type {};
template <class T>
struct HasDescribeFields<T, std::void_t<decltype(T::DescribeFields(std::declval<FieldList<T>&>()))>>
    : std::true_type {};

template <class T, class = void>
struct HasAssetKind : std::false_type {};
template <class T>
struct HasAssetKind<T, std::void_t<decltype(T::kAssetKind)>> : std::true_type {};

template <class T>
struct TypeDescFor;

template <> struct TypeDescFor<bool> { static TypeDesc Make() { return MakeLeaf<bool>(FieldKind::Bool, "bool"); } };
template <> struct TypeDescFor<int> { static TypeDesc Make() { return MakeLeaf<int>(FieldKind::Int, "int"); } };
template <> struct TypeDescFor<float> { static TypeDesc Make() { return MakeLeaf<float>(FieldKind::Float, "float"); } };
template <> struct TypeDescFor<std::string> { static TypeDesc Make() { return MakeLeaf<std::string>(FieldKind::String, "string"); } };
// The maths kinds are made in reflect.cpp, so that describing a field needs no glm here.
template <> struct TypeDescFor<Vec2> { static TypeDesc Make(); };
template <> struct TypeDescFor<Vec3> { static TypeDesc Make(); };
template <> struct TypeDescFor<Quat> { static TypeDesc Make(); };
template <> struct TypeDescFor<Color> { static TypeDesc Make(); };
template <> struct TypeDescFor<LayerMask> { static TypeDesc Make(); };

template <class T>
struct TypeDescFor<Ref<T>> {
  static TypeDesc Make() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return MakeLeaf<Ref<T>>(FieldKind::ObjectRef, "GameObject");
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Ref fields name a GameObject or a component class");
      TypeDesc d = MakeLeaf<Ref<T>>(FieldKind::ComponentRef, std::string(T::TypeName()));
      d.getComponent = [](const void* f) -> Component* { return static_cast<const Ref<T>*>(f)->Get(); };
      d.setComponent = [](void* f, Component* c) -> bool {
        if (c == nullptr) {
          *static_cast<Ref<T>*>(f) = nullptr;
          return true;
        }
        T* typed = dynamic_cast<T*>(c);
        if (typed == nullptr) return false;
        *static_cast<Ref<T>*>(f) = typed;
        return true;
      };
      return d;
    }
  }
};

template <class A>
struct TypeDescFor<std::shared_ptr<const A>> {
  static TypeDesc Make() {
    static_assert(HasAssetKind<A>::value, "asset fields need A::kAssetKind");
    TypeDesc d = MakeLeaf<std::shared_ptr<const A>>(FieldKind::Asset, std::string(A::kAssetKind));
    d.getAsset = [](const void* f) -> std::shared_ptr<const void> {
      return *static_cast<const std::shared_ptr<const A>*>(f);
    };
    d.setAsset = [](void* f, std::shared_ptr<const void> a) {
      *static_cast<std::shared_ptr<const A>*>(f) = std::static_pointer_cast<const A>(a);
    };
    return d;
  }
};

template <class E>
struct TypeDescFor<std::vector<E>> {
  static TypeDesc Make() {
    TypeDesc d;
    d.kind = FieldKind::Array;
    d.element = &TypeOf<E>();
    d.name = "array of " + d.element->name;
    d.size = [](const void* a) { return static_cast<const std::vector<E>*>(a)->size(); };
    d.resize = [](void* a, size_t n) { static_cast<std::vector<E>*>(a)->resize(n); };
    d.at = [](void* a, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(a))[i]; };
    return d;
  }
};

template <class R>
TypeDesc MakeRecord() {
  static_assert(HasDescribeFields<R>::value, "a record field type needs static DescribeFields(FieldList<R>&)");
  TypeDesc d;
  d.kind = FieldKind::Record;
  d.name = std::string(R::TypeName());
  FieldList<R> list;
  R::DescribeFields(list);
  d.fields = std::move(list.fields_);
  return d;
}

}  // namespace detail

template <class T>
const TypeDesc& TypeOf() {
  if constexpr (detail::HasDescribeFields<T>::value && !std::is_base_of_v<Component, T>) {
    static const TypeDesc desc = detail::MakeRecord<T>();
    return desc;
  } else {
    static const TypeDesc desc = detail::TypeDescFor<T>::Make();
    return desc;
  }
}

}  // namespace qd

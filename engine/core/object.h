#pragma once
// Object identity and safe references.
//
// Every engine object (scene objects, components) holds a slot in a process-wide table.
// A Ref<T> remembers the slot and its generation; once the object is gone the slot's
// generation moves on and the reference reads as empty. No Ref can reach freed memory.
#include <cstdint>
#include <type_traits>

#include "engine/core/check.h"

namespace qd {

struct ObjectId {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  friend constexpr bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

namespace detail {
// True while the object that took this id still exists.
[[nodiscard]] bool IsAlive(ObjectId id);
}  // namespace detail

// A reference to an engine object that reads as empty once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) : ptr_(object), id_(object ? AsObject(object)->id() : ObjectId{}) {}  // NOLINT
  Ref(T& object) : Ref(&object) {}                                                    // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  // The object, or null when the reference is empty or the object is gone.
  [[nodiscard]] T* Get() const { return detail::IsAlive(id_) ? ptr_ : nullptr; }
  // Reaching through an empty reference is a fault of the caller (test `if (ref)` first):
  // it stops the program, naming this line, instead of reading through null.
  T* operator->() const {
    T* p = Get();
    QD_CHECK_OR_STOP(p != nullptr, "reached through an empty Ref (the object is gone or was never set)");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  [[nodiscard]] ObjectId id() const { return id_; }
  void Reset() { *this = Ref(); }

  // Two references are equal when both are empty or both name the same live object.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  static const Object* AsObject(const T* p) {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from qd::Object");
    return p;
  }
  T* ptr_ = nullptr;
  ObjectId id_;
};

// Live objects right now (for leak checks in tests).
[[nodiscard]] uint32_t LiveObjectCount();

}  // namespace qd

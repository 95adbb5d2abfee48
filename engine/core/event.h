#pragma once
// Game events: static multicast notifications of (object, method) handlers.
//
//   static inline GameEvent<bool> OnPlayerDead;            // declared on the raiser
//   PlayerCtrl::OnPlayerDead.Add<&GameMgr::PlayerDied>(this);  // in OnEnable
//   PlayerCtrl::OnPlayerDead.Remove<&GameMgr::PlayerDied>(this);  // in OnDisable
//   OnPlayerDead.Raise(true);
//
// Every event starts with one empty handler. A raise walks the handler list as it stood
// when the raise began: handlers added or removed meanwhile count from the next raise.
// The list only grows: once it has held as many handlers as play needs, neither adding,
// removing nor raising allocates (components subscribe and unsubscribe as sections
// are shown and hidden).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qd {

template <class... Args>
class GameEvent {
 public:
  GameEvent() { handlers_.push_back(Handler{nullptr, &Empty, nullptr, 0, kNever}); }
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  template <auto Method, class T>
  void Add(T* object) {
    handlers_.push_back(Handler{object, &Call<Method, T>, &MethodKey<Method>::key, raiseSerial_, kNever});
  }

  // Takes out the first subscription of exactly this (object, method); no-op when absent.
  template <auto Method, class T>
  void Remove(T* object) {
    const void* key = &MethodKey<Method>::key;
    for (size_t i = 0; i < handlers_.size(); ++i) {
      Handler& h = handlers_[i];
      if (h.object != object || h.key != key || h.removedAfter != kNever) continue;
      if (raising_ > 0) {
        h.removedAfter = raiseSerial_;  // raises under way still call it
      } else {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }

  void Raise(Args... args) const {
    const uint64_t serial = ++raiseSerial_;
    const size_t count = handlers_.size();  // added from here on: not this raise
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      const Handler h = handlers_[i];  // a copy: a handler may add and grow the list
      if (h.addedAt < serial && serial <= h.removedAfter) h.call(h.object, args...);
    }
    if (--raising_ == 0) DropRemoved();
  }

  // Handlers including the initial empty one.
  [[nodiscard]] size_t HandlerCount() const {
    size_t n = 0;
    for (const Handler& h : handlers_) n += h.removedAfter == kNever ? 1 : 0;
    return n;
  }

 private:
  static constexpr uint64_t kNever = UINT64_MAX;
  struct Handler {
    void* object;
    void (*call)(void*, Args...);
    const void* key;        // identifies the method
    uint64_t addedAt;       // the raise serial when it was added: later raises call it
    uint64_t removedAfter;  // raises up to this serial still call it; kNever while subscribed
  };

  template <auto Method>
  struct MethodKey {
    static inline const char key = 0;
  };

  static void Empty(void*, Args...) {}

  template <auto Method, class T>
  static void Call(void* object, Args... args) {
    (static_cast<T*>(object)->*Method)(args...);
  }

  void DropRemoved() const {
    size_t keep = 0;
    for (const Handler& h : handlers_) {
      if (h.removedAfter == kNever) handlers_[keep++] = h;
    }
    handlers_.resize(keep);
  }

  mutable std::vector<Handler> handlers_;  // in subscription order
  mutable uint64_t raiseSerial_ = 0;
  mutable int raising_ = 0;
};

}  // namespace qd

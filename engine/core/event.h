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
// Adding and removing replace the list (they allocate); raising never allocates.
#include <memory>
#include <vector>

namespace qd {

template <class... Args>
class GameEvent {
 public:
  GameEvent() : handlers_(std::make_shared<const List>(List{Handler{nullptr, &Empty, nullptr}})) {}
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  template <auto Method, class T>
  void Add(T* object) {
    auto next = std::make_shared<List>(*handlers_);
    next->push_back(Handler{object, &Call<Method, T>, &MethodKey<Method>::key});
    handlers_ = std::move(next);
  }

  // Takes out the first subscription of exactly this (object, method); no-op when absent.
  template <auto Method, class T>
  void Remove(T* object) {
    const void* key = &MethodKey<Method>::key;
    for (size_t i = 0; i < handlers_->size(); ++i) {
      const Handler& h = (*handlers_)[i];
      if (h.object == object && h.key == key) {
        auto next = std::make_shared<List>(*handlers_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        handlers_ = std::move(next);
        return;
      }
    }
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot = handlers_;
    for (const Handler& h : *snapshot) h.call(h.object, args...);
  }

  // Handlers including the initial empty one.
  [[nodiscard]] size_t HandlerCount() const { return handlers_->size(); }

 private:
  struct Handler {
    void* object;
    void (*call)(void*, Args...);
    const void* key;  // identifies the method
  };
  using List = std::vector<Handler>;

  template <auto Method>
  struct MethodKey {
    static inline const char key = 0;
  };

  static void Empty(void*, Args...) {}

  template <auto Method, class T>
  static void Call(void* object, Args... args) {
    (static_cast<T*>(object)->*Method)(args...);
  }

  std::shared_ptr<const List> handlers_;
};

}  // namespace qd

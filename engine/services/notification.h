#pragma once
// A package's notification: any callable may subscribe (free functions, static handlers,
// lambdas), unlike a game event, which holds (object, method) pairs.
//
//   SubscriptionId id = dialog.completed.Subscribe(&OnCompleted);
//   dialog.completed.Unsubscribe(id);
//
// A raise calls the subscribers as they stood when it began: subscribing or unsubscribing
// from inside a handler counts from the next raise. Subscribing allocates; raising does not.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qd {

using SubscriptionId = std::uint64_t;  // 0 is never handed out

template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(Args...)>;

  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  // An empty handler is not subscribed and gets id 0.
  SubscriptionId Subscribe(Handler handler) {
    if (!handler) return 0;
    auto next = std::make_shared<List>(*entries_);
    next->push_back({++lastId_, std::move(handler)});
    entries_ = std::move(next);
    return lastId_;
  }

  // No-op for an id that is not subscribed (any more).
  void Unsubscribe(SubscriptionId id) {
    for (std::size_t i = 0; i < entries_->size(); ++i) {
      if ((*entries_)[i].id != id) continue;
      auto next = std::make_shared<List>(*entries_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      entries_ = std::move(next);
      return;
    }
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot = entries_;
    for (const Entry& entry : *snapshot) entry.handler(args...);
  }

  [[nodiscard]] std::size_t subscriberCount() const { return entries_->size(); }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
  };
  using List = std::vector<Entry>;

  std::shared_ptr<const List> entries_ = std::make_shared<const List>();
  SubscriptionId lastId_ = 0;
};

}  // namespace qd

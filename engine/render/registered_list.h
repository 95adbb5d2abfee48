#pragma once
// A list of enabled components of one kind, kept by a system. Each component holds its
// slot so that adding and removing are constant time; the order is not kept.
#include <cstddef>
#include <vector>

#include "engine/core/check.h"

namespace qd {

template <class T>
class RegisteredList {
 public:
  RegisteredList() {
    items_.reserve(256);
    slots_.reserve(256);
  }
  void Add(T& item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.push_back(&item);
    slots_.push_back(&slot);
  }
  void Remove(T& item, int& slot) {
    if (slot < 0) return;
    if (!QD_CHECK(static_cast<std::size_t>(slot) < items_.size() && items_[static_cast<std::size_t>(slot)] == &item,
                  "removing an item from a list that does not hold it in that slot")) {
      return;
    }
    const auto i = static_cast<std::size_t>(slot);
    items_[i] = items_.back();
    slots_[i] = slots_.back();
    *slots_[i] = static_cast<int>(i);
    items_.pop_back();
    slots_.pop_back();
    slot = -1;
  }
  [[nodiscard]] const std::vector<T*>& items() const { return items_; }
  [[nodiscard]] bool empty() const { return items_.empty(); }

 private:
  std::vector<T*> items_;
  std::vector<int*> slots_;
};

}  // namespace qd

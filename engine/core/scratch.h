#pragma once
// A work list borrowed for the length of one call: the vector comes from a per-thread pool
// and goes back to it, capacity kept, when the scope ends. Walks that run every frame stop
// allocating once warm; a nested walk (a hook inside the walk that walks again) borrows a
// vector of its own.
#include <cstddef>
#include <utility>
#include <vector>

namespace qd {

template <class T>
class Scratch {
 public:
  Scratch() {
    auto& pool = Pool();
    if (!pool.empty()) {
      list_ = std::move(pool.back());
      pool.pop_back();
    } else {
      list_.reserve(kFirstCapacity);  // a fresh list starts roomy: it seldom grows in play
    }
  }
  ~Scratch() {
    list_.clear();
    Pool().push_back(std::move(list_));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Leaves a roomy list ready in this thread's pool, so that the first Scratch<T> of play
  // takes nothing from the heap (for a loading step to call).
  static void Warm() {
    auto& pool = Pool();
    if (!pool.empty()) return;
    pool.reserve(4);
    pool.emplace_back().reserve(kFirstCapacity);
  }

  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  static constexpr size_t kFirstCapacity = 128;
  static std::vector<std::vector<T>>& Pool() {
    thread_local std::vector<std::vector<T>> pool;
    return pool;
  }
  std::vector<T> list_;
};

}  // namespace qd

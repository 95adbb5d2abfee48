#pragma once
// A work list borrowed for the length of one call: the vector comes from a per-thread pool
// and goes back to it, capacity kept, when the scope ends. Walks that run every frame stop
// allocating once warm; a nested walk (a hook inside the walk that walks again) borrows a
// vector of its own.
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
    }
  }
  ~Scratch() {
    list_.clear();
    Pool().push_back(std::move(list_));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  static std::vector<std::vector<T>>& Pool() {
    thread_local std::vector<std::vector<T>> pool;
    return pool;
  }
  std::vector<T> list_;
};

}  // namespace qd

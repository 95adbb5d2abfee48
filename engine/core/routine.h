#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine IResetPlayer(float t) {
//     co_await WaitForSeconds(t);   // scaled game seconds
//     ResetPlayer();
//     co_await NextFrame();         // one frame
//   }
//   StartCoroutine(IResetPlayer(3));
//
// A routine runs at once up to its first wait; afterwards it resumes in the frame step
// after the frame update. A one-frame wait resumes in the next frame; a wait of seconds
// resumes in the first frame by which that much scaled time has passed (never in the
// frame it started in). Deactivating or destroying the owner's object ends the routine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace qd {

class Component;

class Routine {
 public:
  enum class WaitKind : uint8_t { None, Frame, ScaledSeconds, RealSeconds };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;          // time at which a wait of seconds ends
    uint64_t firstFrame = 0;   // the first frame in which it may resume

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    // Coroutine frames come from a pool that keeps freed frames for reuse, so starting
    // routines in steady play does not reach the heap once the pool has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over (to the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace detail {
void BeginWait(Routine::promise_type& p, Routine::WaitKind kind, double seconds);
}

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
  float seconds;
  constexpr WaitForSeconds(float s) : seconds(s) {}  // NOLINT: WaitForSeconds(t) reads as a wait
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), Routine::WaitKind::ScaledSeconds, static_cast<double>(seconds));
  }
  void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  constexpr WaitForSecondsRealtime(float s) : seconds(s) {}  // NOLINT: WaitForSeconds(t) reads as a wait
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), Routine::WaitKind::RealSeconds, static_cast<double>(seconds));
  }
  void await_resume() const noexcept {}
};

// Waits one frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise(), Routine::WaitKind::Frame, 0); }
  void await_resume() const noexcept {}
};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Runs the routines of one world. Resuming never allocates once its list has grown.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component& owner);
  // Resumes every routine whose wait is over.
  void ResumeDue(double scaledTime, double realTime, uint64_t frame);
  [[nodiscard]] size_t runningCount() const;
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
  void Clear();

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
    ObjectId ownerId;
    uint64_t id;
    bool stopped;
  };
  void Finish(Entry& e);
  void Compact();
  void CompactIfIdle();

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  size_t runningIndex_ = SIZE_MAX;  // entry being resumed right now
  bool resuming_ = false;
  bool needsCompact_ = false;
};

}  // namespace qd

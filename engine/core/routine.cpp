#include "engine/core/routine.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace qd {

void Routine::promise_type::unhandled_exception() noexcept {
  std::fputs("quickdraw: exception escaped a timed routine\n", stderr);
  std::abort();
}

namespace {

// Free frames by size class (64-byte steps up to 4 KiB); larger frames use the heap. A free
// frame holds the link to the next one, so giving a frame back never allocates.
struct FramePool {
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kClasses = 64;
  struct FreeFrame {
    FreeFrame* next;
  };
  FreeFrame* free[kClasses] = {};

  // A stock of frames up to 1 KiB, so that the most routines ever waiting at once (every
  // enemy of a course reviving together) are met without the heap.
  static constexpr std::size_t kStockedClasses = 17;
  static constexpr int kStockPerClass = 32;
  FramePool() {
    for (std::size_t c = 1; c < kStockedClasses; ++c) {
      for (int i = 0; i < kStockPerClass; ++i) free[c] = new (::operator new(c * kStep)) FreeFrame{free[c]};
    }
  }
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  ~FramePool() {
    for (FreeFrame* head : free) {
      while (head != nullptr) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
  static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
};

FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace

// Under AddressSanitizer frames go straight to the heap so that a use after the end of a
// routine is caught rather than hidden by reuse.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t c = FramePool::ClassOf(size);
  if (!kPoolFrames || c >= FramePool::kClasses) return ::operator new(size);
  FramePool::FreeFrame*& head = Pool().free[c];
  if (FramePool::FreeFrame* frame = head) {
    head = frame->next;
    return frame;
  }
  return ::operator new(c * FramePool::kStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  std::size_t c = FramePool::ClassOf(size);
  if (!kPoolFrames || c >= FramePool::kClasses) {
    ::operator delete(frame);
    return;
  }
  FramePool::FreeFrame*& head = Pool().free[c];
  head = new (frame) FramePool::FreeFrame{head};
}

void detail::BeginWait(Routine::promise_type& p, Routine::WaitKind kind, double seconds) {
  const TimeState& t = World::Current().time();
  p.wait = kind;
  // Between frames the coming frame counts as the next one.
  p.firstFrame = t.inFrame ? t.frameCount + 1 : t.frameCount;
  p.until = kind == Routine::WaitKind::RealSeconds ? t.unscaledTime + seconds : t.time + seconds;
}

RoutineScheduler::RoutineScheduler() { entries_.reserve(64); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  uint64_t id = nextId_++;
  entries_.push_back(Entry{h, &owner, owner.id(), id, false});
  ++owner.routineCount_;
  size_t index = entries_.size() - 1;
  // Run at once up to the first wait, as the caller expects.
  size_t outer = runningIndex_;
  runningIndex_ = index;
  h.resume();
  runningIndex_ = outer;
  Entry& e = entries_[index];
  if (e.handle.done() || e.stopped) {
    Finish(e);
    CompactIfIdle();
    return {};
  }
  return RoutineHandle{id};
}

void RoutineScheduler::Finish(Entry& e) {
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
    if (detail::IsAlive(e.ownerId)) --e.owner->routineCount_;
  }
  e.stopped = true;
  needsCompact_ = true;
}

void RoutineScheduler::CompactIfIdle() {
  if (needsCompact_ && !resuming_ && runningIndex_ == SIZE_MAX) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.id != handle.id || e.stopped) continue;
    if (i == runningIndex_) {
      e.stopped = true;  // ends when it next suspends
    } else {
      Finish(e);
    }
    break;
  }
  CompactIfIdle();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.stopped || e.owner != &owner || !(e.ownerId == owner.id())) continue;
    if (i == runningIndex_) {
      e.stopped = true;
    } else {
      Finish(e);
    }
  }
  CompactIfIdle();
}

void RoutineScheduler::ResumeDue(double scaledTime, double realTime, uint64_t frame) {
  // Small tolerance so that waits that add up exactly (0.5 + 0.5) end on time.
  constexpr double kEpsilon = 1e-5;
  resuming_ = true;
  size_t count = entries_.size();  // routines started meanwhile wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.stopped) continue;
    if (!detail::IsAlive(e.ownerId) || !e.owner->gameObject().activeInHierarchy()) {
      Finish(e);
      continue;
    }
    Routine::promise_type& p = e.handle.promise();
    if (frame < p.firstFrame) continue;
    bool due = false;
    switch (p.wait) {
      case Routine::WaitKind::None:
      case Routine::WaitKind::Frame: due = true; break;
      case Routine::WaitKind::ScaledSeconds: due = scaledTime + kEpsilon >= p.until; break;
      case Routine::WaitKind::RealSeconds: due = realTime + kEpsilon >= p.until; break;
    }
    if (!due) continue;
    runningIndex_ = i;
    Routine::Handle h = e.handle;
    h.resume();
    runningIndex_ = SIZE_MAX;
    Entry& after = entries_[i];  // the list may have grown
    if (after.handle.done() || after.stopped) Finish(after);
  }
  resuming_ = false;
  if (needsCompact_) Compact();
}

void RoutineScheduler::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].stopped && !entries_[i].handle) continue;
    entries_[out++] = entries_[i];
  }
  entries_.resize(out);
  needsCompact_ = false;
}

size_t RoutineScheduler::runningCount() const {
  size_t n = 0;
  for (const Entry& e : entries_) n += e.stopped ? 0 : 1;
  return n;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const Entry& e : entries_) {
    if (e.id == handle.id) return !e.stopped;
  }
  return false;
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    if (detail::IsAlive(e.ownerId)) e.owner->routineCount_ = 0;
  }
  entries_.clear();
}

}  // namespace qd

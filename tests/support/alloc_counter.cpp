// Every form is replaced, so whatever a library allocates (the GL driver's shader compiler
// uses the nothrow forms too) is freed by the matching replacement, which AddressSanitizer
// needs. A file of its own: inlined into a test's code, GCC would warn about new/free pairs.
#include "tests/support/alloc_counter.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<long> g_allocations{0};

// The distinct call stacks of the allocations after StartAllocationTrace, with how often
// each was seen, kept in fixed storage (the first kTraceSlots kinds).
constexpr int kTraceSlots = 12;
constexpr int kTraceDepth = 16;
struct TraceSlot {
  void* frames[kTraceDepth];
  int depth;
  long hits;
};
std::atomic<bool> g_tracing{false};
std::atomic<bool> g_tracePaused{false};
TraceSlot g_traces[kTraceSlots];
int g_traceKinds = 0;
long g_untraced = 0;
std::atomic_flag g_traceLock = ATOMIC_FLAG_INIT;
thread_local bool t_inTrace = false;

void NoteTrace() {
  if (!g_tracing.load(std::memory_order_relaxed) || g_tracePaused.load(std::memory_order_relaxed) || t_inTrace) {
    return;
  }
  t_inTrace = true;
  void* frames[kTraceDepth];
  const int depth = backtrace(frames, kTraceDepth);
  while (g_traceLock.test_and_set(std::memory_order_acquire)) {
  }
  bool found = false;
  for (int i = 0; i < g_traceKinds && !found; ++i) {
    TraceSlot& t = g_traces[i];
    found = t.depth == depth && std::equal(frames, frames + depth, t.frames);
    if (found) ++t.hits;
  }
  if (!found && g_traceKinds < kTraceSlots) {
    TraceSlot& t = g_traces[g_traceKinds++];
    std::copy(frames, frames + depth, t.frames);
    t.depth = depth;
    t.hits = 1;
  } else if (!found) {
    ++g_untraced;
  }
  g_traceLock.clear(std::memory_order_release);
  t_inTrace = false;
}

// Everything comes from malloc or aligned_alloc, so every delete below is a free().
void* Allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  NoteTrace();
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (void* p = Allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

std::size_t ToBytes(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

namespace qd::test {

long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void StartAllocationTrace() {
  void* warm[2];
  backtrace(warm, 2);  // the first call loads the unwinder, which allocates
  g_traceKinds = 0;
  g_untraced = 0;
  g_tracePaused.store(false);
  g_tracing.store(true);
}

void PauseAllocationTrace(bool paused) { g_tracePaused.store(paused); }

std::string StopAllocationTrace() {
  g_tracing.store(false);
  std::string out;
  for (int i = 0; i < g_traceKinds; ++i) {
    const TraceSlot& t = g_traces[i];
    out += std::to_string(t.hits) + " allocation(s) from:\n";
    char** names = backtrace_symbols(t.frames, t.depth);
    for (int f = 2; names != nullptr && f < t.depth; ++f) out += std::string("  ") + names[f] + "\n";
    std::free(names);  // NOLINT: backtrace_symbols hands back one malloc block
  }
  if (g_untraced > 0) out += std::to_string(g_untraced) + " more from other places\n";
  return out;
}

}  // namespace qd::test

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, ToBytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, ToBytes(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, ToBytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, ToBytes(alignment));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

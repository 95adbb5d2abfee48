// Counts operator new for steady-frame checks: the plain and the nothrow form (the GL
// driver's shader compiler uses both, and under AddressSanitizer each must be freed by
// its own kind). In a file of its own so that the compiler does not inline these into
// the tests' code (GCC then warns about new/free pairs).
#include "tests/engine/render/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace qd::test {
long AllocationCount() { return g_allocations.load(); }
}  // namespace qd::test

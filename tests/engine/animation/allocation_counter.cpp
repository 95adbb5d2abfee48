/*
 * Takes the window's count as the difference between two readings of one running counter, sharing
 * a single start value.
 */
#include "tests/engine/animation/allocation_counter.h"

#include "tests/support/alloc_counter.h"

namespace qd::testing {
namespace {
long g_countAtStart = 0;
}  // namespace

void StartCountingAllocations() { g_countAtStart = test::AllocationCount(); }

int StopCountingAllocations() {
  return static_cast<int>(test::AllocationCount() - g_countAtStart);
}

}  // namespace qd::testing

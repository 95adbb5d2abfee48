#pragma once
// Counts heap allocations made through operator new while counting is switched on.
// The replacement operators live in allocation_counter.cpp, linked into this test program.

namespace qd::testing {

void StartCountingAllocations();
// Stops counting; returns how many allocations were made since the start.
int StopCountingAllocations();

}  // namespace qd::testing

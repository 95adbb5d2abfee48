#pragma once
// A counting window for the animation tests, read from the program's one allocation counter
// (tests/support/alloc_counter.h, linked into this program by tests/CMakeLists.txt).

namespace qd::testing {

void StartCountingAllocations();
// Ends the window; returns how many allocations were made since the start.
int StopCountingAllocations();

}  // namespace qd::testing

#pragma once
// Counts heap allocations, for the tests that check a steady frame allocates nothing.
// alloc_counter.cpp replaces the global operator new and delete of the whole program, so it
// is linked only into the programs that count (the qd_alloc_counter library; the list is in
// tests/CMakeLists.txt).

#include <string>

namespace qd::test {

// Allocations made through any form of operator new since the program started, on every
// thread. A test reads it before and after the frames it checks.
[[nodiscard]] long AllocationCount();

// Keeps the call stacks of the first few allocations from now on (any thread), and hands
// them back as text when stopped: what a failing count shows to say where the heap was hit.
// Frames are named where the program exports its symbols (linked with -rdynamic).
void StartAllocationTrace();
// Allocations made while paused (by the test's own code between frames) are not kept.
void PauseAllocationTrace(bool paused);
[[nodiscard]] std::string StopAllocationTrace();

}  // namespace qd::test

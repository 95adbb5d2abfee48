#pragma once
// Counts heap allocations, for the tests that check a steady frame allocates nothing.
// alloc_counter.cpp replaces the global operator new and delete of the whole program, so it
// is linked only into the programs that count (the qd_alloc_counter library; the list is in
// tests/CMakeLists.txt).

namespace qd::test {

// Allocations made through any form of operator new since the program started, on every
// thread. A test reads it before and after the frames it checks.
[[nodiscard]] long AllocationCount();

}  // namespace qd::test

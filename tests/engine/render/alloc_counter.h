#pragma once
// C++ heap allocations made by the program so far (alloc_counter.cpp replaces operator new).
namespace qd::test {
[[nodiscard]] long AllocationCount();
}

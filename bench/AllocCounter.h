#pragma once
// Counts the program's heap allocations (operator new), so that a benchmark can report how
// many a steady frame makes; the figure of an idle frame must be zero.

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench

#pragma once
// Counts the program's heap allocations (operator new), so that a benchmark or a test can
// tell how many a steady frame makes; the figure of an idle frame must be zero. Linking
// AllocCounter.cpp replaces the program's operator new and delete.

#include <cstdint>

namespace support {

uint64_t AllocationCount();

}  // namespace support

/*
 * Replaces the global operator new and delete, so each call to the replaced new forms adds one to
 * a counter that AllocationCount returns. The total only grows, so a caller reads it before and
 * after its work and subtracts.
 */
#include "AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {
uint64_t allocations = 0;  // the benchmarks run on one thread

void* Allocate(std::size_t size) {
    ++allocations;
    // A zero size asks for one byte, because malloc(0) may return null, which would read as
    // failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace bench {
uint64_t AllocationCount() {
    return allocations;
}
}  // namespace bench

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

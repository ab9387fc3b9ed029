#pragma once

// Numbers of the physics worked out four at a time, each lane as the same operation alone
// would work it out. For the physics' own sources only.

#include "engine/physics/BroadPhase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::lanes {

using F4 = float __attribute__((vector_size(16)));
using F2 = float __attribute__((vector_size(8)));
using D2 = double __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline F4 Load4(const float* v) {
    F4 out;
    std::memcpy(&out, v, sizeof out);
    return out;
}

// A box as two runs of four numbers that overlap, (min.x, min.y, min.z, max.x) and
// (min.z, max.x, max.y, max.z), read from and written to six floats in Aabb's order.
static_assert(offsetof(Aabb, max) == 3 * sizeof(float) && sizeof(Aabb) == 6 * sizeof(float));
[[gnu::always_inline]] inline void LoadBox(const void* from, F4& low, F4& high) {
    const char* at = static_cast<const char*>(from);
    std::memcpy(&low, at, sizeof low);
    std::memcpy(&high, at + 2 * sizeof(float), sizeof high);
}
[[gnu::always_inline]] inline void StoreBox(void* to, const F4& low, const F4& high) {
    char* at = static_cast<char*>(to);
    std::memcpy(at, &low, sizeof low);
    std::memcpy(at + 2 * sizeof(float), &high, sizeof high);
}

// Aabb::IsFinite, the six lanes side by side: x - x is 0 for a finite x alone.
[[gnu::always_inline]] inline bool FiniteLanes(const Aabb& b) {
    F4 low, high;
    LoadBox(&b, low, high);
    const I4 finite = (low - low == 0.0f) & (high - high == 0.0f);
    uint64_t halves[2];
    std::memcpy(halves, &finite, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t(0);
}

}  // namespace engine::lanes

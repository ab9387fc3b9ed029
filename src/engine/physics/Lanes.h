#pragma once

// Numbers of the physics worked out four at a time, each lane as the same operation alone
// would work it out. For the physics' own sources only.

#include "engine/physics/BroadPhase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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
[[gnu::always_inline]] inline void Store4(float* to, const F4& v) { std::memcpy(to, &v, sizeof v); }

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

// The sign bits of a comparison's four lanes (each all ones where it holds, none where not):
// bit i for lane i.
[[gnu::always_inline]] inline unsigned HoldingLanes(const I4& m) {
#if defined(__SSE__)
    __m128 v;
    std::memcpy(&v, &m, sizeof v);
    return unsigned(_mm_movemask_ps(v));
#else
    return unsigned(m[0] & 1) | unsigned(m[1] & 2) | unsigned(m[2] & 4) | unsigned(m[3] & 8);
#endif
}
// Whether all four lanes of a comparison hold; whether its first three do (the fourth not
// looked at).
[[gnu::always_inline]] inline bool AllFourHold(const I4& m) {
    return HoldingLanes(m) == 15u;
}
[[gnu::always_inline]] inline bool FirstThreeHold(const I4& m) {
    return (HoldingLanes(m) & 7u) == 7u;
}

// Aabb::IsFinite, the six lanes side by side: x - x is 0 for a finite x alone.
[[gnu::always_inline]] inline bool FiniteLanes(const Aabb& b) {
    F4 low, high;
    LoadBox(&b, low, high);
    return AllFourHold((low - low == 0.0f) & (high - high == 0.0f));
}

}  // namespace engine::lanes

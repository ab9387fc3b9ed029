#pragma once

// Numbers of the physics worked out four at a time, each lane as the same operation alone
// would work it out. For the physics' own sources only.

#include "engine/physics/BroadPhase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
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
[[gnu::always_inline]] inline void Store4(float* to, const F4& v) {
    std::memcpy(to, &v, sizeof v);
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

// LoadBox for a box just written as a run of four and a run of two, 16 bytes and 8 (as a box
// made in lanes is stored, and as the compiler copies one): the second run is put together
// from the two as written, since a read of four from eight bytes in would straddle both
// stores and wait for them to land, where one inside a single store takes its value on the way.
[[gnu::always_inline]] inline void LoadBoxAsWritten(const void* from, F4& low, F4& high) {
    const char* at = static_cast<const char*>(from);
    std::memcpy(&low, at, sizeof low);
#if defined(__SSE__)
    __m128 l;
    std::memcpy(&l, &low, sizeof l);
    const __m128 tail = _mm_loadl_pi(l, reinterpret_cast<const __m64*>(at + 4 * sizeof(float)));
    const __m128 h = _mm_shuffle_ps(l, tail, _MM_SHUFFLE(1, 0, 3, 2));
    std::memcpy(&high, &h, sizeof high);
#else
    float last[2];
    std::memcpy(last, at + 4 * sizeof(float), sizeof last);
    high = F4{low[2], low[3], last[0], last[1]};
#endif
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
// The lanes where `m` holds and `not` does not (each a comparison's mask), in one step.
[[gnu::always_inline]] inline I4 ButNot(const I4& m, const I4& not_) {
#if defined(__SSE2__)
    __m128i a, b;
    std::memcpy(&a, &not_, sizeof a);
    std::memcpy(&b, &m, sizeof b);
    const __m128i r = _mm_andnot_si128(a, b);
    I4 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
#else
    return m & ~not_;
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

// Whether v * 0 gives the same four numbers as w * 0: both finite with the same signs. The
// signs as one mask each; x - x is 0 for a finite x alone.
[[gnu::always_inline]] inline bool SameTimesZero(const F4& v, const F4& w) {
    const unsigned finite = HoldingLanes((v - v == 0.0f) & (w - w == 0.0f));
    return ((HoldingLanes(I4(v)) ^ HoldingLanes(I4(w))) | (finite ^ 15u)) == 0;
}

// A position's three numbers in the first three lanes, the fourth 0: read as three (eight
// bytes and four), so that no wide read reaches over narrower stores still on their way.
[[gnu::always_inline]] inline F4 Three(const float* v) {
#if defined(__SSE2__)
    const __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(v)));
    const __m128 r = _mm_movelh_ps(xy, _mm_load_ss(v + 2));
    F4 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
#else
    return F4{v[0], v[1], v[2], 0.0f};
#endif
}

// Whether positions v and w (as Three gives them) are not the same three numbers while
// SameTimesZero holds for (v, 1) and (w, 1): what a move by position alone asks before it
// follows in line. The fourth lanes' zeros stand for the ones: both finite, the same sign,
// equal.
[[gnu::always_inline]] inline bool MovedOnSameSigns(const F4& v, const F4& w) {
    return HoldingLanes(v == w) != 15u && SameTimesZero(v, w);
}

// Aabb::IsFinite of a box as its two runs: x - x is 0 for a finite x alone.
[[gnu::always_inline]] inline bool FiniteRuns(const F4& low, const F4& high) {
    return AllFourHold((low - low == 0.0f) & (high - high == 0.0f));
}
// Aabb::IsFinite, the six lanes side by side.
[[gnu::always_inline]] inline bool FiniteLanes(const Aabb& b) {
    F4 low, high;
    LoadBox(&b, low, high);
    return FiniteRuns(low, high);
}

}  // namespace engine::lanes

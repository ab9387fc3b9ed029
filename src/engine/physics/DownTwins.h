// The straight-down shortcut's answers from an earlier sweep's steps (geom::SweepsDownAlike and
// geom::SweepDownAsTwin with the sums of magnitudes handed in), in line for a caller that asks
// them for every kept item of every step: Geometry.cpp's out-of-line forms call these.
#pragma once

#include "engine/physics/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::geom::down {

// What the shortcut below works out across y once for all its steps.
struct Across {
    double px, pz;    // the core's place in the box's frame
    double onX, onZ;  // the nearest point of the box across
    double dx, dz;    // from it to the core
    double dx2, dz2;
};

// AcrossOf with the sum of magnitudes its test reads handed in (`size`).
[[gnu::always_inline]] inline bool AcrossOfSized(const Probe& probe, double size, const DVec3& c, double ux,
                                                 double uz, double wx, double wz, const DVec3& h, Across& a) {
    const double x0 = probe.p0.x, z0 = probe.p0.z;
    if (!(size < 1e100)) return false;
    // The core keeps its x and z (plus a zero) as it goes down, so everything across y is the
    // same at every step: the core's place in the box's frame, the nearest point of the box
    // across, and their distance across. A product of them that is not zero has no zero factor.
    const double vx = x0 - c.x, vz = z0 - c.z;
    a.px = ux * vx + uz * vz;
    a.pz = wx * vx + wz * vz;
    const double kx = glm::clamp(a.px, -h.x, h.x), kz = glm::clamp(a.pz, -h.z, h.z);
    const double sx = ux * kx + wx * kz, sz = uz * kx + wz * kz;
    if (a.px * a.pz * sx * sz == 0.0) return false;
    a.onX = c.x + sx;
    a.onZ = c.z + sz;
    a.dx = x0 - a.onX;
    a.dz = z0 - a.onZ;
    a.dx2 = a.dx * a.dx;
    a.dz2 = a.dz * a.dz;
    return true;
}

// The same with the magnitudes of the probe's values and the box's summed apart (DownSizeOf).
[[gnu::always_inline]] inline bool AcrossOfSized(const Probe& probe, double maxDistance, double probeSize,
                                                 double boxSize, const TurnedBox& box, Across& a) {
    return AcrossOfSized(probe, probeSize + boxSize + std::abs(maxDistance), box.center, box.ux, box.uz,
                         box.wx, box.wz, box.half, a);
}

inline bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Whether sweeping `probe` straight down onto `box` (a Shape or a TurnedBox, a box turned about
// y) runs the very steps of the sweep that left `twin`, with `a` what lies across y for this
// one. Only the nearest point across and the distance to it (dx, dz) are the box's own in the
// shortcut's steps; everything along y follows from the probe, the top (the centre's y and the
// half height) and the radius. A sum dx2 + dy2 + dz2 keeps the bits of dy2 when dx2 and dz2 are
// below half the spacing of the doubles at dy2, which is more than dy2 * 2^-54; below a quarter
// of that at the least dy2 of the steps, for both boxes, every step measures the same core
// distance, and so the same gap, closing speed and travel.
// (`across` works out `a`: AcrossOf, or AcrossOfSized.)
// RunsTwinsStepsWith's tests of the top alone (the twin's least height and the box's top and
// radius): what does not follow the probe, for a caller that keeps it beside a packed box.
template <class Box>
[[gnu::always_inline]] inline bool TopRunsTwins(const DownTwin& twin, const Box& box) {
    return twin.least >= 1e-200 && SameBits(twin.centerY, box.center.y) && SameBits(twin.halfY, box.half.y) &&
           SameBits(twin.radius, box.radius);
}

// RunsTwinsStepsWith's tests of what lies across y, for a top that TopRunsTwins takes.
template <class AcrossFn>
[[gnu::always_inline]] inline bool AcrossRunsTwins(const DownTwin& twin, Across& a, AcrossFn&& across) {
    if (!across(a)) return false;  // this one would take the general loop
    const double bound = twin.least * 0x1p-56;
    return twin.across < bound && a.dx2 < bound && a.dz2 < bound;
}

template <class Box, class AcrossFn>
[[gnu::always_inline]] inline bool RunsTwinsStepsWith(const DownTwin& twin, const Box& box, Across& a,
                                                      AcrossFn&& across) {
    return TopRunsTwins(twin, box) && AcrossRunsTwins(twin, a, across);
}

// SweepDownAsTwinWith's tests of the probe (its heights and radius those of the steps' run,
// and TakesDownShortcut's conditions on it; the direction is straight down): the same for
// every box a probe is swept onto.
[[gnu::always_inline]] inline bool ProbeRunsSteps(const Probe& probe, const DownSteps& steps) {
    return SameBits(steps.y0, probe.p0.y) && SameBits(steps.y1, probe.p1.y) &&
           SameBits(steps.probeRadius, probe.radius) && probe.p0.x == probe.p1.x &&
           probe.p0.z == probe.p1.z && probe.p0.x != 0.0 && probe.p0.z != 0.0;
}

[[gnu::always_inline]] inline void AnswerAsTwin(double maxDistance, const DownSteps& steps,
                                                const TurnedBox& box, const Across& a, SweepResult& r,
                                                DownTwin* out);

// SweepDownAsTwin's work, with `runs` telling RunsTwinsSteps for `box` (and working out `a`).
template <class RunsFn>
[[gnu::always_inline]] inline bool SweepDownAsTwinWith(const Probe& probe, double maxDistance,
                                                       const DownSteps& steps, const TurnedBox& box,
                                                       SweepResult& r, DownTwin* out, RunsFn&& runs) {
    // The shortcut's steps read, besides what lies across y: the probe's heights and radius,
    // the box's centre height, half height and radius, and `maxDistance` (where it stops). The
    // steps' run kept its core above the top's plane at every step, so the search across was
    // never asked; with what lies across vanishing in every sum of both runs (SweepsDownAlike's
    // bound), each step measures the same core distance, gap, closing speed and travel.
    if (!ProbeRunsSteps(probe, steps)) return false;
    Across a;
    if (!runs(a)) return false;
    AnswerAsTwin(maxDistance, steps, box, a, r, out);
    return true;
}

// SweepDownAsTwinWith's answer, once its tests took the steps: `a` what lies across y.
[[gnu::always_inline]] inline void AnswerAsTwin(double maxDistance, const DownSteps& steps,
                                                const TurnedBox& box, const Across& a, SweepResult& r,
                                                DownTwin* out) {
    const DownTwin& twin = steps.twin;
    // The travel only grows from step to step, and each step past the first is tested against
    // `maxDistance` after it: the run stops short of the hit exactly when the hit's travel (not
    // at the start) lies beyond it.
    if (steps.distance != 0.0 && steps.distance > maxDistance) {
        r = SweepResult{};
        if (out) out->least = -1.0;
        return;
    }
    r.hit = true;
    r.startsInside = false;
    r.distance = steps.distance;
    // The hit's normal and point along y are the steps' own (the same top and radius): kept
    // beside them, the same numbers.
    const double cd = steps.coreDistance;
    r.normal = DVec3(a.dx / cd, steps.normalY, a.dz / cd);
    r.point = DVec3(a.onX + r.normal.x * box.radius, steps.pointY, a.onZ + r.normal.z * box.radius);
    if (out) {
        out->least = twin.least;
        out->across = std::max(a.dx2, a.dz2);
        out->centerY = twin.centerY;
        out->halfY = twin.halfY;
        out->radius = twin.radius;
    }
}

[[gnu::always_inline]] inline bool SweepsDownAlikeSized(const Probe& probe, double maxDistance,
                                                        const DownTwin& twin, const TurnedBox& box,
                                                        double probeSize, double boxSize) {
    Across a;
    return RunsTwinsStepsWith(twin, box, a, [&](Across& out) __attribute__((always_inline)) {
        return AcrossOfSized(probe, maxDistance, probeSize, boxSize, box, out);
    });
}

[[gnu::always_inline]] inline bool SweepDownAsTwinSized(const Probe& probe, double maxDistance,
                                                        const DownSteps& steps, const TurnedBox& box,
                                                        double probeSize, double boxSize, SweepResult& r,
                                                        DownTwin* out) {
    return SweepDownAsTwinWith(probe, maxDistance, steps, box, r, out, [&](Across& a) __attribute__((always_inline)) {
        return RunsTwinsStepsWith(steps.twin, box, a, [&](Across& across) __attribute__((always_inline)) {
            return AcrossOfSized(probe, maxDistance, probeSize, boxSize, box, across);
        });
    });
}

}  // namespace engine::geom::down

namespace engine::geom::down {

// SweepDownAsTwinSized for a probe that ProbeRunsSteps(probe, steps) takes onto a box that
// TopRunsTwins(steps.twin, box) takes (both told before, for a run of boxes): the same answers.
[[gnu::always_inline]] inline bool SweepDownAsTwinKnown(const Probe& probe, double maxDistance,
                                                        const DownSteps& steps, const TurnedBox& box,
                                                        double probeSize, double boxSize, SweepResult& r,
                                                        DownTwin* out) {
    Across a;
    if (!AcrossRunsTwins(
            steps.twin, a, [&](Across & across) __attribute__((always_inline)) {
                return AcrossOfSized(probe, maxDistance, probeSize, boxSize, box, across);
            }))
        return false;
    AnswerAsTwin(maxDistance, steps, box, a, r, out);
    return true;
}

// SweepsDownAlikeSized for a box that TopRunsTwins(twin, box) takes: the same answers.
[[gnu::always_inline]] inline bool SweepsDownAlikeKnownTop(const Probe& probe, double maxDistance,
                                                           const DownTwin& twin, const TurnedBox& box,
                                                           double probeSize, double boxSize) {
    Across a;
    return AcrossRunsTwins(
        twin, a, [&](Across & out) __attribute__((always_inline)) {
            return AcrossOfSized(probe, maxDistance, probeSize, boxSize, box, out);
        });
}

// std::max and std::min of two doubles as one maxsd or minsd works them out, so that no branch
// is made of them where which one wins goes either way from one item to the next: std::max(a, b)
// is b when b > a and a otherwise, as maxsd(b, a) gives it (a NaN or two equal zeros give a),
// and std::min(a, b) is b when b < a, as minsd(b, a) gives it.
[[gnu::always_inline]] inline double MaxOf(double a, double b) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
    return std::max(a, b);
#endif
}
[[gnu::always_inline]] inline double MinOf(double a, double b) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(b), _mm_set_sd(a)));
#else
    return std::min(a, b);
#endif
}
// c ? a : b by the bits, with no branch.
[[gnu::always_inline]] inline double PickOf(bool c, double a, double b) {
    const uint64_t m = uint64_t(0) - uint64_t(c);
    return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & m) | (std::bit_cast<uint64_t>(b) & ~m));
}

// Whether a probe whose core is upright (one x and z), swept straight down, can only meet
// a box turned about y only farther than `best`. Its core point over the footprint at
// horizontal distance h stays above the box's top by its height less the sweep, so meeting
// (the core within radius plus the sweep's touch distance of the box) needs a sweep of at
// least lowY - top - sqrt(reach^2 - h^2). The slack covers the sweep's touch distance and
// every rounding of the exact search many times over; values that are not finite spare nothing.
// `probeSize` is the probe's part of the sum of magnitudes the slack follows (ProbeSize).
inline double ProbeSize(const Probe& probe, double lowY) {
    return 1.0 + std::abs(probe.p0.x) + std::abs(probe.p0.z) + std::abs(lowY) + probe.radius;
}
// (`ux`..`wz`: the box's axes[0] and axes[2] across y.) `kByRoot` takes the root of the rise
// always, as the answer is written; otherwise its square decides where it surely can: the
// same answers (tests compare them).
template <bool kByRoot>
[[gnu::always_inline]] inline bool MeetsOnlyAfterWith(const Probe& probe, double lowY, double probeSize,
                                                      const DVec3& center, double ux, double uz, double wx,
                                                      double wz, const DVec3& half, double radius, double best) {
    const double x = probe.p0.x - center.x, z = probe.p0.z - center.z;
    const double ax = std::abs(ux * x + uz * z) - half.x, az = std::abs(wx * x + wz * z) - half.z;
    const double ex = kByRoot ? std::max(0.0, ax) : MaxOf(0.0, ax), ez = kByRoot ? std::max(0.0, az) : MaxOf(0.0, az);
    const double top = center.y + half.y;
    const double size = probeSize + std::abs(center.x) + std::abs(center.y) + std::abs(center.z) +
                        half.x + half.y + half.z + radius + std::abs(best);
    if (!(size < std::numeric_limits<double>::infinity())) return false;
    const double slack = 1e-5 + 1e-12 * size;
    const double reach = probe.radius + radius + slack;
    const double h2 = ex * ex + ez * ez;
    if constexpr (kByRoot) {
        const double rise = h2 < reach * reach ? std::sqrt(reach * reach - h2) : 0.0;
        return lowY - top - rise - slack > best;
    } else {
        // The answer is (over - rise) - slack > best, rounded as written, with rise = sqrt(d)
        // rounded, at least 0. Rounding keeps order: no with no rise is no with any.
        const double over = lowY - top;
        if (!(over - slack > best)) return false;
        const double r2 = reach * reach;
        if (!(h2 < r2)) return true;  // no rise
        const double d = r2 - h2;
        // Off the edge, the square of the rise tells. Each rounding of the answer's sums is
        // off by at most 2^-53 of a value no greater than m (the sum of magnitudes, the rise at
        // most reach), and so are q's and the root's: the exact over - rise - slack - best
        // differs from q - rise by under 5 * 2^-53 * m, far inside e, and lo and hi (at
        // least e > 1e-18 here, so no square of them falls short of the doubles' range) bound
        // the rise with room for their own roundings.
        const double m = std::abs(over) + reach + slack + std::abs(best);
        const double q = over - slack - best, e = 1e-13 * m;
        const double lo = q - e, hi = q + e;
        if (lo > 0.0 && d < lo * lo * (1.0 - 1e-12)) return true;
        if (hi > 0.0 && d > hi * hi * (1.0 + 1e-12)) return false;
        const double rise = std::sqrt(d);
        return over - rise - slack > best;
    }
}
[[gnu::always_inline]] inline bool MeetsOnlyAfter(const Probe& probe, double lowY, double probeSize,
                                                  const DVec3& center, double ux, double uz, double wx,
                                                  double wz, const DVec3& half, double radius, double best) {
    return MeetsOnlyAfterWith<false>(probe, lowY, probeSize, center, ux, uz, wx, wz, half, radius, best);
}

}  // namespace engine::geom::down

#include "engine/physics/Geometry.h"
#include "engine/physics/DownTwins.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::geom {

using namespace down;

namespace {
constexpr double kTouch = 1e-6;  // a gap this small counts as touching, world units
constexpr int kMaxSweepSteps = 64;

double Length(const DVec3& v) {
    return std::sqrt(glm::dot(v, v));
}
}  // namespace

// ---- shapes

Shape Shape::Sphere(const DVec3& c, double r) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = s.a = s.b = c;
    s.radius = std::max(0.0, r);
    return s;
}

Shape Shape::Box(const DVec3& c, const DMat3& axes, const DVec3& half) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = s.a = s.b = c;
    s.axes = axes;
    s.half = glm::max(half, DVec3(0.0));
    s.turnedAboutY =
        axes[1].x == 0.0 && axes[1].y == 1.0 && axes[1].z == 0.0 && axes[0].y == 0.0 && axes[2].y == 0.0;
    return s;
}

Shape Shape::Capsule(const DVec3& a, const DVec3& b, double r) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5;
    s.radius = std::max(0.0, r);
    return s;
}

DVec3 Shape::AabbMin() const {
    if (kind == ShapeKind::Box) {
        DVec3 e(0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(axes[j][i]) * half[j];
        return center - e;
    }
    return glm::min(a, b) - DVec3(radius);
}

DVec3 Shape::AabbMax() const {
    if (kind == ShapeKind::Box) {
        DVec3 e(0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(axes[j][i]) * half[j];
        return center + e;
    }
    return glm::max(a, b) + DVec3(radius);
}

DVec3 Shape::ClosestPoint(const DVec3& p) const {
    if (kind == ShapeKind::Box) {
        DVec3 local = glm::transpose(axes) * (p - center);
        return center + axes * glm::clamp(local, -half, half);
    }
    DVec3 core = kind == ShapeKind::Sphere ? center : ClosestOnSegment(p, a, b);
    DVec3 d = p - core;
    double len = Length(d);
    if (len <= radius) return p;
    return core + d * (radius / len);
}

bool Shape::ContainsPoint(const DVec3& p) const {
    if (kind == ShapeKind::Box) {
        DVec3 local = glm::transpose(axes) * (p - center);
        return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
    }
    DVec3 core = kind == ShapeKind::Sphere ? center : ClosestOnSegment(p, a, b);
    DVec3 d = p - core;
    return glm::dot(d, d) <= radius * radius;
}

// ---- closest points

DVec3 ClosestOnSegment(const DVec3& p, const DVec3& a, const DVec3& b) {
    DVec3 ab = b - a;
    double len2 = glm::dot(ab, ab);
    if (len2 <= 1e-24) return a;
    double t = std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0);
    return a + ab * t;
}

void ClosestSegmentSegment(const DVec3& p1, const DVec3& q1, const DVec3& p2, const DVec3& q2, DVec3& c1,
                           DVec3& c2) {
    const double eps = 1e-24;
    DVec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    double s = 0.0, t = 0.0;
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= eps) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        double c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            double b = glm::dot(d1, d2);
            double denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

namespace {
// The parameter along the segment P + D s (s in 0..1, in the box's frame) nearest the box
// of half size h: the squared distance is convex and quadratic between the points where
// the segment crosses a face plane, so each piece has its own minimum.
double NearestOnSegmentToBox(const DVec3& P, const DVec3& D, const DVec3& h) {
    auto dist2At = [&](double s) {
        DVec3 x = P + D * s;
        DVec3 e = x - glm::clamp(x, -h, h);
        return glm::dot(e, e);
    };

    double breaks[8];
    int n = 0;
    breaks[n++] = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(D[i]) < 1e-15) continue;
        for (double bound : {h[i], -h[i]}) {
            double s = (bound - P[i]) / D[i];
            if (s > 0.0 && s < 1.0) breaks[n++] = s;
        }
    }
    breaks[n++] = 1.0;
    std::sort(breaks, breaks + n);

    double bestS = 0.0, best = dist2At(0.0);
    for (int k = 0; k + 1 < n; ++k) {
        double s0 = breaks[k], s1 = breaks[k + 1];
        if (s1 - s0 <= 0.0) continue;
        double m = 0.5 * (s0 + s1);
        double num = 0.0, den = 0.0;
        for (int i = 0; i < 3; ++i) {
            double x = P[i] + D[i] * m;
            double c;
            if (x > h[i])
                c = P[i] - h[i];
            else if (x < -h[i])
                c = P[i] + h[i];
            else
                continue;
            num += c * D[i];
            den += D[i] * D[i];
        }
        double s = den > 0.0 ? std::clamp(-num / den, s0, s1) : s0;
        double d2 = dist2At(s);
        if (d2 < best) {
            best = d2;
            bestS = s;
        }
    }
    return bestS;
}

// The same search for a segment along the box's own y axis (D.x and D.z zero: an upright
// capsule against a box turned about y). The fixed axes add exact zeros to every sum of the
// search above, so leaving them out gives the same numbers, step for step.
double NearestOnSegmentAlongY(const DVec3& P, double dy, const DVec3& h) {
    if (dy > 0.0 && P.y >= h.y) {
        // Rising from the box's top plane or above it (a character over the floor): the search
        // below finds no crossing in (0, 1), and on its one piece the distance grows from the
        // start on, so it keeps its first answer, the start.
        return 0.0;
    }
    const double ex = P.x - std::clamp(P.x, -h.x, h.x);
    const double ez = P.z - std::clamp(P.z, -h.z, h.z);
    const double fixedX = ex * ex, fixedZ = ez * ez;
    auto dist2At = [&](double s) {
        double y = P.y + dy * s;
        double ey = y - std::clamp(y, -h.y, h.y);
        return fixedX + ey * ey + fixedZ;
    };
    double breaks[4];
    int n = 0;
    breaks[n++] = 0.0;
    if (std::abs(dy) >= 1e-15) {
        double a = (h.y - P.y) / dy, b = (-h.y - P.y) / dy;
        if (a > 0.0 && a < 1.0) breaks[n++] = a;
        if (b > 0.0 && b < 1.0) breaks[n++] = b;
        if (n == 3 && breaks[2] < breaks[1]) std::swap(breaks[1], breaks[2]);
    }
    breaks[n++] = 1.0;

    double bestS = 0.0, best = dist2At(0.0);
    for (int k = 0; k + 1 < n; ++k) {
        double s0 = breaks[k], s1 = breaks[k + 1];
        if (s1 - s0 <= 0.0) continue;
        double m = 0.5 * (s0 + s1);
        double num = 0.0, den = 0.0;
        double y = P.y + dy * m;
        if (y > h.y) {
            num += (P.y - h.y) * dy;
            den += dy * dy;
        } else if (y < -h.y) {
            num += (P.y + h.y) * dy;
            den += dy * dy;
        }
        double s = den > 0.0 ? std::clamp(-num / den, s0, s1) : s0;
        double d2 = dist2At(s);
        if (d2 < best) {
            best = d2;
            bestS = s;
        }
    }
    return bestS;
}
}  // namespace

void ClosestSegmentBox(const DVec3& p, const DVec3& q, const Shape& box, DVec3& onSegment, DVec3& onBox) {
    const DMat3 toLocal = glm::transpose(box.axes);
    const DVec3 P = toLocal * (p - box.center);
    const DVec3 D = toLocal * (q - p);
    const DVec3& h = box.half;
    if (p == q) {
        // A point (a ray's or a sphere's core): the search below would settle on its start;
        // the same numbers without it.
        const DVec3 x = P + D * 0.0;
        onSegment = p + (q - p) * 0.0;
        onBox = box.center + box.axes * glm::clamp(x, -h, h);
        return;
    }
    const double bestS =
        D.x == 0.0 && D.z == 0.0 ? NearestOnSegmentAlongY(P, D.y, h) : NearestOnSegmentToBox(P, D, h);
    DVec3 x = P + D * bestS;
    onSegment = p + (q - p) * bestS;
    onBox = box.center + box.axes * glm::clamp(x, -h, h);
}

void ClosestSegmentBoxGeneral(const DVec3& p, const DVec3& q, const Shape& box, DVec3& onSegment,
                              DVec3& onBox) {
    const DMat3 toLocal = glm::transpose(box.axes);
    const DVec3 P = toLocal * (p - box.center);
    const DVec3 D = toLocal * (q - p);
    const DVec3& h = box.half;
    const double bestS = p == q ? 0.0 : NearestOnSegmentToBox(P, D, h);
    DVec3 x = P + D * bestS;
    onSegment = p + (q - p) * bestS;
    onBox = box.center + box.axes * glm::clamp(x, -h, h);
}

Closest CoreClosest(const Probe& probe, const Shape& shape) {
    Closest c;
    switch (shape.kind) {
        case ShapeKind::Sphere:
            c.onShape = shape.center;
            c.onProbe = ClosestOnSegment(shape.center, probe.p0, probe.p1);
            break;
        case ShapeKind::Capsule:
            ClosestSegmentSegment(probe.p0, probe.p1, shape.a, shape.b, c.onProbe, c.onShape);
            break;
        case ShapeKind::Box:
            ClosestSegmentBox(probe.p0, probe.p1, shape, c.onProbe, c.onShape);
            break;
    }
    c.coreDistance = Length(c.onProbe - c.onShape);
    return c;
}

// ---- distance and penetration

namespace {
// The point of a core that meets `box` (c is their closest cores) to push it out from when
// the core's point nearest the centre lies outside: the point of the core's part inside the
// box (cut at the faces, in the box's frame) nearest the centre, or the point the closest-point
// search found when rounding leaves that part empty. Out of line: cores seldom reach in so.
[[gnu::cold]] [[gnu::noinline]] DVec3 CorePointInside(const Probe& probe, const Shape& box,
                                                      const Closest& c) {
    const DMat3 toLocal = glm::transpose(box.axes);
    const DVec3 from = toLocal * (probe.p0 - box.center);
    const DVec3 along = toLocal * (probe.p1 - probe.p0);
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 3; ++i) {
        if (along[i] == 0.0) continue;
        double enter = (-box.half[i] - from[i]) / along[i];
        double leave = (box.half[i] - from[i]) / along[i];
        if (enter > leave) std::swap(enter, leave);
        lo = std::max(lo, enter);
        hi = std::min(hi, leave);
    }
    const double len2 = glm::dot(along, along);
    if (!(lo <= hi && len2 > 0.0)) return c.onProbe;
    const double t = std::clamp(-glm::dot(from, along) / len2, lo, hi);
    return probe.p0 + (probe.p1 - probe.p0) * t;
}

// The separation of `probe` from `shape`, given their closest cores `c`.
Separation SeparateFrom(const Probe& probe, const Shape& shape, const Closest& c) {
    Separation s;
    s.gap = c.coreDistance - probe.radius - shape.radius;
    if (c.coreDistance > 1e-12) {
        s.normal = (c.onProbe - c.onShape) / c.coreDistance;
        s.point = c.onShape + s.normal * shape.radius;
        return s;
    }
    if (shape.kind == ShapeKind::Box) {
        // The probe's core reaches inside the box: push out through the nearest face from the
        // probe point nearest the box centre.
        DVec3 p = ClosestOnSegment(shape.center, probe.p0, probe.p1);
        DVec3 local = glm::transpose(shape.axes) * (p - shape.center);
        int axis = 0;
        double depth = 0.0;
        auto nearestFace = [&] {
            axis = 0;
            depth = shape.half[0] - std::abs(local[0]);
            for (int i = 1; i < 3; ++i) {
                double d = shape.half[i] - std::abs(local[i]);
                if (d < depth) {
                    depth = d;
                    axis = i;
                }
            }
        };
        nearestFace();
        if (!(depth >= 0.0)) {
            // Only part of a long core reaches in (one end poking into a post): that point lies
            // outside the box, and its "depth" would part shapes that meet.
            p = CorePointInside(probe, shape, c);
            local = glm::transpose(shape.axes) * (p - shape.center);
            nearestFace();
        }
        double sign = local[axis] < 0.0 ? -1.0 : 1.0;
        s.normal = shape.axes[axis] * sign;
        s.gap = -(depth + probe.radius);
        s.point = p + s.normal * depth;
        return s;
    }
    // Cores that meet: push across a segment probe (two characters on one spot part
    // sideways instead of one climbing onto the other), upwards for a point.
    DVec3 axis = probe.p1 - probe.p0;
    double len = Length(axis);
    if (len > 1e-9) {
        axis /= len;
        DVec3 side = glm::cross(axis, DVec3(0.0, 0.0, 1.0));
        if (Length(side) < 1e-6) side = glm::cross(axis, DVec3(1.0, 0.0, 0.0));
        s.normal = glm::normalize(side);
    } else {
        s.normal = DVec3(0.0, 1.0, 0.0);
    }
    s.point = c.onShape + s.normal * shape.radius;
    return s;
}
}  // namespace

Separation Separate(const Probe& probe, const Shape& shape) {
    return SeparateFrom(probe, shape, CoreClosest(probe, shape));
}

// ---- sweeps

namespace {

// Magnitudes two at a time, for the sums below.
using D2 = double __attribute__((vector_size(16)));
using U2 = uint64_t __attribute__((vector_size(16)));
[[gnu::always_inline]] inline D2 Magnitudes(D2 v) {
    return D2(U2(v) & U2{0x7fffffffffffffffu, 0x7fffffffffffffffu});
}
[[gnu::always_inline]] inline D2 PairAt(const double* at) {
    D2 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The magnitudes of a box's values that AcrossOf reads, summed in pairs: (c.x, c.y), (c.z, ux),
// (uz, wx), (wz, h.x), (h.y, h.z), (radius, 0), the same order for a Shape and a TurnedBox (a
// TurnedBox holds them in that order, and is read so).
[[gnu::always_inline]] inline D2 BoxMagnitudes(const Shape& s) {
    return Magnitudes(D2{s.center.x, s.center.y}) + Magnitudes(D2{s.center.z, s.axes[0].x}) +
           Magnitudes(D2{s.axes[0].z, s.axes[2].x}) + Magnitudes(D2{s.axes[2].z, s.half.x}) +
           Magnitudes(D2{s.half.y, s.half.z}) + Magnitudes(D2{s.radius, 0.0});
}
[[gnu::always_inline]] inline D2 BoxMagnitudes(const TurnedBox& b) {
    static_assert(offsetof(TurnedBox, ux) == 3 * sizeof(double) && offsetof(TurnedBox, half) == 7 * sizeof(double) &&
                  offsetof(TurnedBox, radius) == 10 * sizeof(double));
    const double* v = &b.center.x;
    return Magnitudes(PairAt(v)) + Magnitudes(PairAt(v + 2)) + Magnitudes(PairAt(v + 4)) +
           Magnitudes(PairAt(v + 6)) + Magnitudes(PairAt(v + 8)) + Magnitudes(D2{b.radius, 0.0});
}

// The shortcut's conditions on its values and its work across y: false where it gives up.
// `ux`..`wz` are the box's axes[0] and axes[2] across y, `boxMagnitudes`
// BoxMagnitudes of the box.
[[gnu::always_inline]] inline bool AcrossOf(const Probe& probe, double maxDistance, const DVec3& c, double ux,
                                            double uz, double wx, double wz, const DVec3& h, D2 boxMagnitudes,
                                            Across& a) {
    // Every value well inside the finite range, so that nothing below overflows (a NaN fails
    // too): their magnitudes summed, the probe's whole (its upright core's x and z twice),
    // two at a time.
    static_assert(offsetof(Probe, p1) == 3 * sizeof(double) && offsetof(Probe, radius) == 6 * sizeof(double));
    const double* p = &probe.p0.x;
    const D2 sum = boxMagnitudes + Magnitudes(PairAt(p)) + Magnitudes(PairAt(p + 2)) + Magnitudes(PairAt(p + 4)) +
                   Magnitudes(D2{probe.radius, maxDistance});
    return AcrossOfSized(probe, sum[0] + sum[1], c, ux, uz, wx, wz, h, a);
}

inline bool AcrossOf(const Probe& probe, double maxDistance, const Shape& shape, Across& a) {
    return AcrossOf(probe, maxDistance, shape.center, shape.axes[0].x, shape.axes[0].z, shape.axes[2].x,
                    shape.axes[2].z, shape.half, BoxMagnitudes(shape), a);
}

inline bool AcrossOf(const Probe& probe, double maxDistance, const TurnedBox& box, Across& a) {
    return AcrossOf(probe, maxDistance, box.center, box.ux, box.uz, box.wx, box.wz, box.half, BoxMagnitudes(box),
                    a);
}

// Sweep for an upright core (one x and z, neither zero) going straight down onto a box turned
// about y only, all values far inside the finite range: the general loop's operations minus
// the terms with an exact zero factor (the box's y axis off y, its level axes' y, the core's
// and the direction's x and z), and times an exact one. Dropping a zero from a sum changes
// its bits only when the sum is zero itself, so a zero result of a shortened sum (or a core
// that is a point, or starts inside) gives up: false, and the caller runs the general loop.
// True with `r` set otherwise, the general loop's answer to the last bit.
// A hit it finds leaves in `twin` (when given) what SweepsDownAlike compares.
bool SweepDownOntoTurnedBox(const Probe& probe, double maxDistance, const Shape& shape, SweepResult& r,
                            DownTwin* twin, DownSteps* steps) {
    const DVec3 &c = shape.center, &h = shape.half;
    const double y0 = probe.p0.y, y1 = probe.p1.y;
    Across a;
    if (!AcrossOf(probe, maxDistance, shape, a)) return false;
    const double px = a.px, pz = a.pz, onX = a.onX, onZ = a.onZ, dx = a.dx, dz = a.dz, dx2 = a.dx2,
                 dz2 = a.dz2;
    double least = std::numeric_limits<double>::infinity();  // the least dy * dy of the steps
    double t = 0.0;
    for (int step = 0; step < kMaxSweepSteps; ++step) {
        // The moved core's ends go down by t; in the box's frame the core is (0, len, 0).
        const double m0y = y0 + -t, m1y = y1 + -t;
        const double len = m1y - m0y;
        const double py = m0y - c.y;
        const DVec3 P(px, py, pz);
        // The search's first answer, without the call, when it keeps it.
        const double s = len > 0.0 && py >= h.y ? 0.0 : NearestOnSegmentAlongY(P, len, h);
        const double onY = m0y + len * s;  // on the core
        const double ky = glm::clamp(py + len * s, -h.y, h.y);
        // A point core (len 0) is the general loop's own branch; py and ky as above.
        if (len * py * ky == 0.0) return false;
        const double onBoxY = c.y + ky;
        const double dy = onY - onBoxY;
        const double dy2 = dy * dy;
        least = std::min(least, dy2);
        const double cd = std::sqrt(dx2 + dy2 + dz2);
        const double gap = cd - probe.radius - shape.radius;
        if (!(cd > 1e-12)) return false;                // cores that meet: the general loop's branches
        if (step == 0 && gap < -kTouch) return false;   // starting inside
        const double closing = -((onBoxY - onY) / cd);  // the direction's x and z add zeros
        if (gap <= kTouch) {
            if (step == 0 && closing <= 0.0) return true;  // touching, moving away
            r.hit = true;
            r.distance = t;
            r.normal = DVec3(dx, dy, dz) / cd;
            r.point = DVec3(onX, onBoxY, onZ) + r.normal * shape.radius;
            if (twin) {
                twin->least = least;
                twin->across = std::max(dx2, dz2);
                twin->centerY = c.y;
                twin->halfY = h.y;
                twin->radius = shape.radius;
            }
            // The core's lower end only falls from step to step (t only grows), and len keeps
            // its sign: above here, above at every step, none of which asked the search across
            // (the box's own values there) for its answer.
            if (steps && len > 0.0 && py >= h.y) {
                steps->twin.least = least;
                steps->twin.across = std::max(dx2, dz2);
                steps->twin.centerY = c.y;
                steps->twin.halfY = h.y;
                steps->twin.radius = shape.radius;
                steps->y0 = y0;
                steps->y1 = y1;
                steps->probeRadius = probe.radius;
                steps->distance = t;
                steps->dy = dy;
                steps->coreDistance = cd;
                steps->onBoxY = onBoxY;
                steps->normalY = r.normal.y;
                steps->pointY = r.point.y;
            }
            return true;
        }
        if (closing <= 1e-12) return true;
        t += gap / closing;
        if (t > maxDistance) return true;
    }
    return true;
}

// Sweep's conditions for the shortcut above.
inline bool TakesDownShortcut(const Probe& probe, const DVec3& dir, const Shape& shape) {
    return shape.kind == ShapeKind::Box && shape.turnedAboutY && dir.x == 0.0 && dir.y == -1.0 &&
           dir.z == 0.0 && probe.p0.x == probe.p1.x && probe.p0.z == probe.p1.z && probe.p0.x != 0.0 &&
           probe.p0.z != 0.0;
}

template <class Box>
[[gnu::always_inline]] inline bool RunsTwinsSteps(const Probe& probe, double maxDistance, const DownTwin& twin,
                                                  const Box& box, Across& a) {
    return RunsTwinsStepsWith(twin, box, a, [&](Across& out) __attribute__((always_inline)) {
        return AcrossOf(probe, maxDistance, box, out);
    });
}
}  // namespace

SweepResult Sweep(const Probe& probe, const DVec3& dir, double maxDistance, const Shape& shape,
                  DownTwin* twin, DownSteps* steps) {
    if (twin) twin->least = -1.0;
    if (steps) steps->twin.least = -1.0;
    if (TakesDownShortcut(probe, dir, shape)) {
        SweepResult r;
        if (SweepDownOntoTurnedBox(probe, maxDistance, shape, r, twin, steps)) return r;
        if (twin) twin->least = -1.0;
        if (steps) steps->twin.least = -1.0;
    }
    return SweepGeneral(probe, dir, maxDistance, shape);
}

bool SweepsDownAlike(const Probe& probe, double maxDistance, const DownTwin& twin, const Shape& shape) {
    // The probe and the direction took the shortcut for the twin's sweep (it left a `least`).
    if (shape.kind != ShapeKind::Box || !shape.turnedAboutY) return false;
    Across a;
    return RunsTwinsSteps(probe, maxDistance, twin, shape, a);
}

bool SweepsDownAlike(const Probe& probe, double maxDistance, const DownTwin& twin, const TurnedBox& box) {
    Across a;  // a box that is one (the caller knows it)
    return RunsTwinsSteps(probe, maxDistance, twin, box, a);
}

bool SweepsDownAlike(const Probe& probe, double maxDistance, const DownTwin& twin, const TurnedBox& box,
                     double probeSize, double boxSize) {
    return down::SweepsDownAlikeSized(probe, maxDistance, twin, box, probeSize, boxSize);
}

bool SweepDownAsTwin(const Probe& probe, double maxDistance, const DownSteps& steps, const TurnedBox& box,
                     SweepResult& r, DownTwin* out) {
    return SweepDownAsTwinWith(probe, maxDistance, steps, box, r, out, [&](Across& a) __attribute__((always_inline)) {
        return RunsTwinsSteps(probe, maxDistance, steps.twin, box, a);
    });
}

bool SweepDownAsTwin(const Probe& probe, double maxDistance, const DownSteps& steps, const TurnedBox& box,
                     double probeSize, double boxSize, SweepResult& r, DownTwin* out) {
    return down::SweepDownAsTwinSized(probe, maxDistance, steps, box, probeSize, boxSize, r, out);
}

SweepResult SweepGeneral(const Probe& probe, const DVec3& dir, double maxDistance, const Shape& shape) {
    SweepResult r;
    double t = 0.0;
    for (int step = 0; step < kMaxSweepSteps; ++step) {
        Probe moved = probe.Moved(dir * t);
        Closest c = CoreClosest(moved, shape);
        double gap = c.coreDistance - probe.radius - shape.radius;
        if (step == 0 && (gap < -kTouch || c.coreDistance <= 1e-12)) {
            Separation s = Separate(probe, shape);
            r.hit = true;
            r.startsInside = true;
            r.distance = 0.0;
            r.normal = s.normal;
            r.point = s.point;
            return r;
        }
        double closing = 0.0;
        if (c.coreDistance > 1e-12) closing = glm::dot(dir, (c.onShape - c.onProbe) / c.coreDistance);
        if (gap <= kTouch) {
            if (step == 0 && closing <= 0.0 && c.coreDistance > 1e-12) return r;  // touching, moving away
            Separation s = SeparateFrom(moved, shape, c);
            r.hit = true;
            r.distance = t;
            r.normal = s.normal;
            r.point = s.point;
            return r;
        }
        if (closing <= 1e-12) return r;
        t += gap / closing;
        if (t > maxDistance) return r;
    }
    return r;
}

namespace {
// How far the interval [lo, hi] lies outside [-half, half] (0 when they meet), added to
// `far2` squared.
inline void AddOutside(double lo, double hi, double half, double& far2) {
    const double out = std::max(lo - half, -half - hi);
    if (out > 0.0) far2 += out * out;
}

}  // namespace

bool SweptClear(const Probe& probe, const DVec3& motion, const Shape& shape, double margin) {
    if (shape.kind == ShapeKind::Box && shape.turnedAboutY) {
        // A box turned about y only (the tiles, the walls): the general test's dot products
        // with the box's axes would add exact zeros (finite values times zero components),
        // which change no sum other than the sign of a zero, and no comparison below sees
        // that sign. Non-finite values are left to the general test.
        const DVec3 rel = probe.p0 - shape.center;
        const DVec3 seg = probe.p1 - probe.p0;
        if (std::isfinite(rel.x + rel.y + rel.z + seg.x + seg.y + seg.z + motion.x + motion.y + motion.z)) {
            const double reach = probe.radius + margin, reach2 = reach * reach;
            const DVec3& u = shape.axes[0];
            const DVec3& w = shape.axes[2];
            double far2 = 0.0;  // summed in the general test's order, axis by axis
            {
                const double at = u.x * rel.x + u.z * rel.z, s = u.x * seg.x + u.z * seg.z,
                             m = u.x * motion.x + u.z * motion.z;
                AddOutside(at + std::min(s, 0.0) + std::min(m, 0.0), at + std::max(s, 0.0) + std::max(m, 0.0),
                           shape.half.x, far2);
            }
            // The sum only grows: past the reach after an axis, it ends past it.
            if (far2 > reach2) return true;
            AddOutside(rel.y + std::min(seg.y, 0.0) + std::min(motion.y, 0.0),
                       rel.y + std::max(seg.y, 0.0) + std::max(motion.y, 0.0), shape.half.y, far2);
            if (far2 > reach2) return true;
            {
                const double at = w.x * rel.x + w.z * rel.z, s = w.x * seg.x + w.z * seg.z,
                             m = w.x * motion.x + w.z * motion.z;
                AddOutside(at + std::min(s, 0.0) + std::min(m, 0.0), at + std::max(s, 0.0) + std::max(m, 0.0),
                           shape.half.z, far2);
            }
            return far2 > reach2;
        }
    }
    return SweptClearGeneral(probe, motion, shape, margin);
}

bool SweptClearGeneral(const Probe& probe, const DVec3& motion, const Shape& shape, double margin) {
    // The swept core lies in the bounds of its four corner points; their distance from the
    // shape (on each axis, then combined) is no more than the core's.
    const double reach = probe.radius + margin;
    double far2 = 0.0;
    if (shape.kind == ShapeKind::Box) {
        const DVec3 rel = probe.p0 - shape.center;
        const DVec3 seg = probe.p1 - probe.p0;
        for (int i = 0; i < 3; ++i) {
            const DVec3& u = shape.axes[i];
            const double at = glm::dot(u, rel), s = glm::dot(u, seg), m = glm::dot(u, motion);
            const double lo = at + std::min(s, 0.0) + std::min(m, 0.0);
            const double hi = at + std::max(s, 0.0) + std::max(m, 0.0);
            const double out = std::max(lo - shape.half[i], -shape.half[i] - hi);
            if (out > 0.0) far2 += out * out;
        }
    } else {
        const DVec3 lo = glm::min(probe.p0, probe.p1) + glm::min(motion, DVec3(0.0));
        const DVec3 hi = glm::max(probe.p0, probe.p1) + glm::max(motion, DVec3(0.0));
        const DVec3 smin = glm::min(shape.a, shape.b) - DVec3(shape.radius);
        const DVec3 smax = glm::max(shape.a, shape.b) + DVec3(shape.radius);
        for (int i = 0; i < 3; ++i) {
            const double out = std::max(lo[i] - smax[i], smin[i] - hi[i]);
            if (out > 0.0) far2 += out * out;
        }
    }
    return far2 > reach * reach;
}

Probe AsProbe(const Shape& s) {
    return Probe{s.a, s.b, s.radius};
}

namespace {
// Separating-axis test of two oriented boxes; returns the smallest overlap (negative when a
// separating axis exists) and the axis it was found on, pointing from b towards a.
double BoxOverlap(const Shape& a, const Shape& b, DVec3& axisOut) {
    DVec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.axes[i];
    for (int i = 0; i < 3; ++i) axes[n++] = b.axes[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            DVec3 c = glm::cross(a.axes[i], b.axes[j]);
            double len = Length(c);
            if (len > 1e-9) axes[n++] = c / len;
        }
    DVec3 d = a.center - b.center;
    double best = 1e300;
    axisOut = DVec3(0.0, 1.0, 0.0);
    for (int k = 0; k < n; ++k) {
        const DVec3& ax = axes[k];
        double ra = 0.0, rb = 0.0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axes[i], ax));
            rb += b.half[i] * std::abs(glm::dot(b.axes[i], ax));
        }
        double dist = glm::dot(d, ax);
        double overlap = ra + rb - std::abs(dist);
        if (overlap < best) {
            best = overlap;
            axisOut = dist < 0.0 ? -ax : ax;
        }
    }
    return best;
}
}  // namespace

namespace {
// Separate(probe, box) for a probe whose core is one point (p0 == p1: a sphere), the same
// operations in the same order as CoreClosest's segment-box search for it and SeparateFrom,
// without making the box's local frame a matrix of its own.
Closest PointBoxClosest(const Probe& probe, const Shape& box) {
    const DVec3& p = probe.p0;
    const DVec3& q = probe.p1;
    const DMat3& u = box.axes;
    // transpose(axes) * w, row by row: (u[k].x w.x + u[k].y w.y) + u[k].z w.z.
    auto toLocal = [&](const DVec3& w) {
        return DVec3(u[0].x * w.x + u[0].y * w.y + u[0].z * w.z, u[1].x * w.x + u[1].y * w.y + u[1].z * w.z,
                     u[2].x * w.x + u[2].y * w.y + u[2].z * w.z);
    };
    const DVec3 P = toLocal(p - box.center);
    const DVec3 D = toLocal(q - p);
    const DVec3& h = box.half;
    const DVec3 x = P + D * 0.0;
    Closest c;
    c.onProbe = p + (q - p) * 0.0;
    c.onShape = box.center + box.axes * glm::clamp(x, -h, h);
    c.coreDistance = Length(c.onProbe - c.onShape);
    return c;
}
Separation SeparatePointBox(const Probe& probe, const Shape& box) {
    return SeparateFrom(probe, box, PointBoxClosest(probe, box));
}

// Separate(AsProbe(s), shape), a sphere against a box the short way.
Separation SeparateShape(const Shape& s, const Shape& shape) {
    if (shortPointBox && shape.kind == ShapeKind::Box && s.a == s.b)
        return SeparatePointBox(AsProbe(s), shape);
    return Separate(AsProbe(s), shape);
}
}  // namespace

bool Touching(const Shape& a, const Shape& b, double margin, Separation& sep) {
    if (a.kind != ShapeKind::Box) {
        sep = SeparateShape(a, b);
        return sep.gap <= margin;
    }
    if (b.kind != ShapeKind::Box) {
        Separation s = SeparateShape(b, a);
        sep.gap = s.gap;
        sep.normal = -s.normal;
        sep.point = s.point + s.normal * s.gap;  // on b's surface, across the gap
        return sep.gap <= margin;
    }
    DVec3 axis;
    double overlap = BoxOverlap(a, b, axis);
    sep.gap = -overlap;
    sep.normal = axis;
    sep.point = b.ClosestPoint(a.center);
    return sep.gap <= margin;
}

bool TouchingOrGap(const Shape& a, const Shape& b, double margin, Separation& sep) {
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return Touching(a, b, margin, sep);
    // Touching's way: the round one (a sphere or capsule) as the probe, the other as the shape,
    // and the answer turned round when the box came first.
    const bool turned = a.kind == ShapeKind::Box;
    const Shape& round = turned ? b : a;
    const Shape& shape = turned ? a : b;
    const Probe probe = AsProbe(round);
    const Closest c = shortPointBox && shape.kind == ShapeKind::Box && round.a == round.b
                          ? PointBoxClosest(probe, shape)
                          : CoreClosest(probe, shape);
    Separation s;
    if (c.coreDistance > 1e-12) {
        // SeparateFrom's usual case, its normal and point left for a touch.
        s.gap = c.coreDistance - probe.radius - shape.radius;
        if (!(s.gap <= margin)) {
            sep.gap = s.gap;
            return false;
        }
        s.normal = (c.onProbe - c.onShape) / c.coreDistance;
        s.point = c.onShape + s.normal * shape.radius;
    } else {
        s = SeparateFrom(probe, shape, c);
    }
    if (!turned) {
        sep = s;
    } else {
        sep.gap = s.gap;
        sep.normal = -s.normal;
        sep.point = s.point + s.normal * s.gap;
    }
    return sep.gap <= margin;
}

}  // namespace engine::geom

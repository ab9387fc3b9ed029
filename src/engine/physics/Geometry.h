#pragma once
// The narrow phase: world-space shapes and the exact tests between them, in double precision
// so that sweeps converge and normals stay sharp far from the origin. Every moving probe is
// a segment with a radius: a ray is a point of radius 0, a sphere cast a point with a
// radius, a capsule a segment with a radius.
//
// Sections: shapes, closest points, distance and penetration, sweeps.

#include <glm/glm.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::geom {

using DVec3 = glm::dvec3;
using DMat3 = glm::dmat3;

enum class ShapeKind { Sphere, Box, Capsule };

// A collider's shape placed in the world.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    DVec3 center{0.0};  // sphere and box centre; capsule mid point
    DMat3 axes{1.0};    // box orientation (columns are its local x, y, z in world space)
    DVec3 half{0.0};    // box half extents, world units
    DVec3 a{0.0};       // capsule segment ends (equal to the centre for a sphere)
    DVec3 b{0.0};
    double radius = 0.0;  // sphere and capsule radius; 0 for a box
    // A box whose y axis is the world's and whose other axes lie level (exact zeros), as
    // made by Box: turned about y only.
    bool turnedAboutY = false;

    static Shape Sphere(const DVec3& c, double r);
    static Shape Box(const DVec3& c, const DMat3& axes, const DVec3& half);
    static Shape Capsule(const DVec3& a, const DVec3& b, double r);

    DVec3 AabbMin() const;
    DVec3 AabbMax() const;
    // The point of the solid closest to p (p itself when inside).
    DVec3 ClosestPoint(const DVec3& p) const;
    bool ContainsPoint(const DVec3& p) const;
};

// A moving query shape: the segment p0-p1 swollen by `radius`.
struct Probe {
    DVec3 p0{0.0};
    DVec3 p1{0.0};
    double radius = 0.0;

    Probe Moved(const DVec3& d) const { return {p0 + d, p1 + d, radius}; }
};

// Closest points between the probe's core segment and the shape's core (a point, segment or box).
struct Closest {
    DVec3 onProbe{0.0};  // on the probe's core segment
    DVec3 onShape{0.0};  // on the shape's core
    double coreDistance = 0.0;
};

DVec3 ClosestOnSegment(const DVec3& p, const DVec3& a, const DVec3& b);
// Closest points of two segments (p1-q1 and p2-q2).
void ClosestSegmentSegment(const DVec3& p1, const DVec3& q1, const DVec3& p2, const DVec3& q2, DVec3& c1,
                           DVec3& c2);
// Closest points of a segment and an oriented box (exact: the squared distance is a convex
// piecewise quadratic along the segment, minimised piece by piece).
void ClosestSegmentBox(const DVec3& p, const DVec3& q, const Shape& box, DVec3& onSegment, DVec3& onBox);
// The same answer by the general search alone, without the shortcut for a segment along the
// box's own y axis (what an upright capsule meets in a box turned about y); for comparing.
void ClosestSegmentBoxGeneral(const DVec3& p, const DVec3& q, const Shape& box, DVec3& onSegment,
                              DVec3& onBox);

Closest CoreClosest(const Probe& probe, const Shape& shape);

// Gap between the surfaces (negative when they overlap) with the contact normal pointing
// from the shape towards the probe and the contact point on the shape's surface.
struct Separation {
    double gap = 0.0;
    DVec3 normal{0.0, 1.0, 0.0};
    DVec3 point{0.0};
};
Separation Separate(const Probe& probe, const Shape& shape);

struct SweepResult {
    bool hit = false;
    bool startsInside = false;  // overlapping before any motion
    double distance = 0.0;
    DVec3 point{0.0};
    DVec3 normal{0.0};  // from the shape towards the probe
};
// Moves the probe along the unit direction `dir` up to `maxDistance` and reports the first
// touch. Conservative advancement: the gap along a straight motion is a convex function, so
// stepping by gap / closing speed never passes the first touch and stops when the probe
// moves away.
// What a hit going straight down onto a box turned about y leaves for SweepsDownAlike: set by
// Sweep when the upright core's shortcut found the hit (`least` < 0 otherwise).
struct DownTwin {
    double least = -1.0;  // the least squared height over the box's top of the steps
    double across = 0.0;  // the larger squared distance across y to the box's nearest point
    double centerY = 0.0, halfY = 0.0, radius = 0.0;
};
// And what it leaves for SweepDownAsTwin, only where every step kept the core's lower end on or
// above the top's plane (`twin.least` < 0 otherwise): the probe's heights (p0.y, p1.y) and
// radius, and the hit's travel with its last step's height over the box's nearest point, core
// distance and height of that point.
struct DownSteps {
    DownTwin twin;
    double y0 = 0.0, y1 = 0.0, probeRadius = 0.0;
    double distance = 0.0, dy = 0.0, coreDistance = 0.0, onBoxY = 0.0;
    // The hit's normal and point along y (dy over the core distance, and onBoxY plus that times
    // the box's radius): the same for every box with the same top and radius.
    double normalY = 0.0, pointY = 0.0;
};
// A box turned about y only (Shape::turnedAboutY), packed: the values of its Shape that the
// straight-down tests read, for a list walked often that keeps them beside its boxes.
struct TurnedBox {
    DVec3 center{0.0};
    double ux = 1.0, uz = 0.0, wx = 0.0, wz = 1.0;  // axes[0] and axes[2] across y
    DVec3 half{0.0};
    double radius = 0.0;

    static TurnedBox Of(const Shape& s) {
        return {s.center, s.axes[0].x, s.axes[0].z, s.axes[2].x, s.axes[2].z, s.half, s.radius};
    }
};
SweepResult Sweep(const Probe& probe, const DVec3& dir, double maxDistance, const Shape& shape,
                  DownTwin* twin = nullptr, DownSteps* steps = nullptr);
// Whether sweeping `probe` straight down within `maxDistance` onto `shape`, a box turned about y
// with the same top as the one `twin` was left by (by a sweep of the same probe straight
// down), runs the very steps that sweep ran: it then meets `shape` at that hit's distance (or
// not at all within `maxDistance`), never sooner. False says nothing.
bool SweepsDownAlike(const Probe& probe, double maxDistance, const DownTwin& twin, const Shape& shape);
// The same for the box of a Shape made by Shape::Box turned about y only, packed.
bool SweepsDownAlike(const Probe& probe, double maxDistance, const DownTwin& twin, const TurnedBox& box);
// The shortcut's test of its values' size sums the magnitudes of the probe's values, of the
// box's and the sweep's length: every value far inside the finite range, or it gives up. A caller
// that tests one probe against several packed boxes may sum the probe's once (DownSizeOf) and
// each box's once, and hand both in (the forms below taking `probeSize` and `boxSize`): the test
// then adds the length. Summed in another order, the sum tells the same of values that far inside
// (and one that is not a number or infinite fails it either way); the answers are the same.
inline double DownSizeOf(const Probe& p) {
    return std::abs(p.p0.x) + std::abs(p.p0.y) + std::abs(p.p0.z) + std::abs(p.p1.x) + std::abs(p.p1.y) +
           std::abs(p.p1.z) + std::abs(p.radius);
}
inline double DownSizeOf(const TurnedBox& b) {
    return std::abs(b.center.x) + std::abs(b.center.y) + std::abs(b.center.z) + std::abs(b.ux) + std::abs(b.uz) +
           std::abs(b.wx) + std::abs(b.wz) + std::abs(b.half.x) + std::abs(b.half.y) + std::abs(b.half.z) +
           std::abs(b.radius);
}
bool SweepsDownAlike(const Probe& probe, double maxDistance, const DownTwin& twin, const TurnedBox& box,
                     double probeSize, double boxSize);
// Sweep(probe, (0, -1, 0), maxDistance, shape, out) worked out from the steps of another sweep
// instead of stepping: `box` packs `shape`, a box made by Shape::Box turned about y only, and
// `steps` were left by a hit of a probe with the same heights and radius onto a box with the
// same top (this one, or another, at any place across: a walker over a flat floor sweeps the
// same heights move after move). Where what lies across vanished in the sums of that sweep and
// of this one, this one runs the very same steps. True with `r` (and `out`) set to Sweep's answer
// to the last bit; false says nothing.
bool SweepDownAsTwin(const Probe& probe, double maxDistance, const DownSteps& steps, const TurnedBox& box,
                     SweepResult& r, DownTwin* out);
bool SweepDownAsTwin(const Probe& probe, double maxDistance, const DownSteps& steps, const TurnedBox& box,
                     double probeSize, double boxSize, SweepResult& r, DownTwin* out);
// The same answer by the general loop alone, without the shortcut for an upright core swept
// straight down onto a box turned about y; for comparing.
SweepResult SweepGeneral(const Probe& probe, const DVec3& dir, double maxDistance, const Shape& shape);

// A cheap lower bound on the exact tests: whether the probe, swept along `motion` (the whole
// travel; zero for a probe standing still), stays further than `margin` from the shape's
// surface everywhere. Tested on the box's own axes (the shape's bounds for a sphere or
// capsule), so it says "clear" only where Sweep and Separate would find a gap larger than
// `margin`; it may say "not clear" of a shape that is clear.
bool SweptClear(const Probe& probe, const DVec3& motion, const Shape& shape, double margin);
// The same test on every axis in full, without the shortcut for boxes turned about y only;
// the two always answer alike (for comparing).
bool SweptClearGeneral(const Probe& probe, const DVec3& motion, const Shape& shape, double margin);

// A sphere or capsule as a probe (a box has none).
Probe AsProbe(const Shape& s);
// Whether two shapes come within `margin` of each other; `sep` gets the gap, the normal
// from b towards a and a point on b. Box against box is a separating-axis test whose gap is
// the smallest overlap along the tested axes.
bool Touching(const Shape& a, const Shape& b, double margin, Separation& sep);
// Touching takes a short way for a sphere against a box (the same operations without the
// general search's set-up); off, the general way. Both give the same bits: tests compare them.
inline bool shortPointBox = true;
// Touching's answer and gap, the same bits, with the normal and point worked out only when
// the shapes touch (then all of `sep` is Touching's); apart, they are not to be read.
bool TouchingOrGap(const Shape& a, const Shape& b, double margin, Separation& sep);

// The float next above `x` (x < +inf) and next below `x` (x > -inf), as std::nextafter gives
// them towards +inf and -inf, from the bits without the library call.
inline float NextFloatUp(float x) {
    if (x == 0.0f) return std::numeric_limits<float>::denorm_min();
    const uint32_t b = std::bit_cast<uint32_t>(x);
    return std::bit_cast<float>(x > 0.0f ? b + 1u : b - 1u);
}
inline float NextFloatDown(float x) {
    if (x == 0.0f) return -std::numeric_limits<float>::denorm_min();
    const uint32_t b = std::bit_cast<uint32_t>(x);
    return std::bit_cast<float>(x > 0.0f ? b - 1u : b + 1u);
}

}  // namespace engine::geom

// The character mover's shortcuts give the answers of the plain way, to the last bit: the
// closest points of an upright segment and a box turned about y, the cheap "plainly clear"
// bound in front of the exact sweep and overlap tests, and a move that gathers the solids
// around it once instead of asking the world for every slide (over tiles, walls, tile
// edges, a sinking and a raised tile, and other characters).

#include "BitTrace.h"
#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/DownTwins.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec3;
namespace geom = engine::geom;
using geom::DVec3;

// A box turned about y by `degrees`, built the way the engine builds them: exact zeros off
// the turning plane.
geom::Shape TurnedBox(const DVec3& center, double degrees, const DVec3& half) {
    const double a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    geom::DMat3 axes(DVec3(c, 0.0, -s), DVec3(0.0, 1.0, 0.0), DVec3(s, 0.0, c));
    return geom::Shape::Box(center, axes, half);
}

// The straight-down twin of a packed box as the bound tests take it: the box's own heights
// and rounding, nothing across it, a least distance of 1.
geom::DownTwin OpenTwinOf(const geom::Shape& box) {
    geom::DownTwin twin;
    twin.least = 1.0;
    twin.across = 0.0;
    twin.centerY = box.center.y;
    twin.halfY = box.half.y;
    twin.radius = box.radius;
    return twin;
}

void ExpectSameBits(const DVec3& a, const DVec3& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

TEST(GeometryShortcutTest, UprightSegmentsAgainstTurnedBoxesMatchTheGeneralSearch) {
    const geom::Shape boxes[] = {
        TurnedBox(DVec3(0.0), 0.0, DVec3(1.0, 0.5, 2.0)),
        TurnedBox(DVec3(3.25, -6.05, -1.5), 60.0, DVec3(1.25, 5.0, 2.165)),  // a tile part
        TurnedBox(DVec3(-12.0, -6.05, 7.5), 120.0, DVec3(1.25, 5.0, 2.165)),
        TurnedBox(DVec3(0.5, 1.0, 0.5), 33.0, DVec3(0.0, 0.5, 0.5)),  // flat in x
    };
    struct Case {
        const char* name;
        DVec3 base;  // relative to the box centre
        double length;
    };
    const Case cases[] = {
        {"hovering over the middle", DVec3(0.1, 0.6, 0.2), 1.0},
        {"crossing the top face", DVec3(0.3, 0.2, -0.4), 1.5},
        {"through the whole box", DVec3(0.2, -3.0, 0.1), 8.0},
        {"inside", DVec3(0.0, -0.1, 0.0), 0.1},
        {"beside a side face", DVec3(1.6, -0.2, 0.3), 0.6},
        {"beside an edge, above", DVec3(1.4, 0.9, 2.3), 0.5},
        {"under the box", DVec3(-0.2, -9.0, 0.4), 2.0},
        {"hanging down to the top", DVec3(0.4, 0.5, 0.4), -1.0},
        {"a sliver", DVec3(0.7, 0.51, -0.7), 1e-9},
    };
    for (const geom::Shape& box : boxes)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            DVec3 p = box.center + c.base, q = p + DVec3(0.0, c.length, 0.0);
            DVec3 s1, b1, s2, b2;
            geom::ClosestSegmentBox(p, q, box, s1, b1);
            geom::ClosestSegmentBoxGeneral(p, q, box, s2, b2);
            ExpectSameBits(s1, s2);
            ExpectSameBits(b1, b2);
        }
    // And a crowd of upright capsule cores around a tile part, near and far.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> off(-4.0, 4.0), len(0.0, 3.0);
    for (int i = 0; i < 3000; ++i) {
        const geom::Shape& box = boxes[i % 4];
        DVec3 p = box.center + DVec3(off(rng), off(rng) * 2.0, off(rng));
        DVec3 q = p + DVec3(0.0, len(rng), 0.0);
        DVec3 s1, b1, s2, b2;
        geom::ClosestSegmentBox(p, q, box, s1, b1);
        geom::ClosestSegmentBoxGeneral(p, q, box, s2, b2);
        ASSERT_EQ(s1, s2) << i;
        ASSERT_EQ(b1, b2) << i;
    }
}

// A box turned about y as the colliders make one: its axes from a float rotation, normalised
// in double (orthonormal only to about 1e-7, exact zeros off the turning plane).
geom::Shape PlacedTurnedBox(const DVec3& center, float degrees, const DVec3& half) {
    const glm::mat3 r = glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    geom::DMat3 axes(1.0);
    for (int i = 0; i < 3; ++i) axes[i] = glm::normalize(DVec3(r[i]));
    return geom::Shape::Box(center, axes, half);
}

void ExpectSameSweep(const geom::SweepResult& a, const geom::SweepResult& b, const std::string& what) {
    ASSERT_EQ(a.hit, b.hit) << what;
    ASSERT_EQ(a.startsInside, b.startsInside) << what;
    std::ostringstream x, y;
    testsupport::Bits(x, a.distance);
    testsupport::Bits(x, a.point);
    testsupport::Bits(x, a.normal);
    testsupport::Bits(y, b.distance);
    testsupport::Bits(y, b.point);
    testsupport::Bits(y, b.normal);
    ASSERT_EQ(x.str(), y.str()) << what;  // every bit, the signs of zeros too
}

TEST(GeometryShortcutTest, UprightSweepsDownOntoTurnedBoxesMatchTheGeneralLoop) {
    // A hex tile's three parts (same top), a wall, a flat box, a box at the origin.
    const geom::Shape boxes[] = {
        PlacedTurnedBox(DVec3(3.25, -6.05, -1.5), 0.0f, DVec3(1.25, 5.0, 2.165)),
        PlacedTurnedBox(DVec3(3.25, -6.05, -1.5), 60.0f, DVec3(1.25, 5.0, 2.165)),
        PlacedTurnedBox(DVec3(3.25, -6.05, -1.5), 120.0f, DVec3(1.25, 5.0, 2.165)),
        PlacedTurnedBox(DVec3(-14.5, 1.0, 7.25), 90.0f, DVec3(0.5, 2.0, 15.0)),
        PlacedTurnedBox(DVec3(0.5, 1.0, -0.75), 33.0f, DVec3(0.7, 0.0, 0.4)),
        PlacedTurnedBox(DVec3(0.0), 180.0f, DVec3(1.0, 0.5, 1.0)),
    };
    const DVec3 down(0.0, -1.0, 0.0);
    // Named places over the first tile part, in its own frame (x across, z along, y up from
    // the top): a character standing on it, on an edge, on a corner, just off a face, resting
    // within the touch distance, already sunk in, and under it.
    struct Case {
        const char* name;
        DVec3 local;  // the core's lower end: x, z as fractions of the half sizes; y over the top
        double length, radius, distance;
    };
    const Case cases[] = {
        {"standing in the middle", DVec3(0.1, 0.32, 0.2), 1.0, 0.5, 0.35},
        {"over the middle, too far", DVec3(0.1, 3.0, 0.2), 1.0, 0.5, 0.35},
        {"over an edge", DVec3(1.2, 0.4, 0.3), 1.0, 0.5, 0.5},
        {"over a corner", DVec3(1.15, 0.45, 1.1), 1.0, 0.5, 0.6},
        {"beside a face, reaching over it", DVec3(1.3, 0.3, 0.0), 1.0, 0.5, 0.4},
        {"clear beside a face", DVec3(1.9, 0.3, 0.0), 1.0, 0.5, 2.0},
        {"resting on the top", DVec3(-0.3, 0.5 + 1e-7, 0.6), 1.0, 0.5, 0.3},
        {"sunk into the top", DVec3(0.2, 0.3, -0.2), 1.0, 0.5, 0.3},
        {"under the box", DVec3(0.3, -12.0, 0.1), 1.0, 0.5, 1.0},
        {"a thin ray-like core", DVec3(0.7, 0.01, -0.6), 0.3, 0.0, 0.05},
        {"a point core", DVec3(0.4, 0.8, 0.1), 0.0, 0.5, 0.5},
    };
    for (const Case& k : cases) {
        const geom::Shape& box = boxes[0];
        const DVec3 at = box.center + box.axes[0] * (k.local.x * box.half.x) +
                         box.axes[2] * (k.local.z * box.half.z) + DVec3(0.0, box.half.y + k.local.y, 0.0);
        const geom::Probe probe{at, at + DVec3(0.0, k.length, 0.0), k.radius};
        ExpectSameSweep(geom::Sweep(probe, down, k.distance, box),
                        geom::SweepGeneral(probe, down, k.distance, box), k.name);
    }

    // And crowds of them over every box: above the top, over its edges and corners, beside
    // it, under it, sunk in; some placed on the box's own lines through the centre (zeros).
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), frac(0.0, 1.0);
    std::uniform_int_distribution<int> place(0, 5);
    int hits = 0, edgeHits = 0, misses = 0;
    for (int i = 0; i < 60000; ++i) {
        const geom::Shape& box = boxes[i % 6];
        double lx = unit(rng) * 1.4, lz = unit(rng) * 1.4;
        switch (place(rng)) {
            case 0:  // on an edge line
                lx = lx < 0.0 ? -1.0 : 1.0;
                break;
            case 1:  // near a corner
                lx = (lx < 0.0 ? -1.0 : 1.0) + 0.05 * unit(rng);
                lz = (lz < 0.0 ? -1.0 : 1.0) + 0.05 * unit(rng);
                break;
            case 2:  // on the box's own line through its centre
                if (i % 5 == 0) lx = 0.0;
                break;
            default:
                break;
        }
        const double radius = i % 11 == 0 ? 0.0 : 0.05 + frac(rng);
        const double over = i % 13 == 0 ? -2.0 * box.half.y * frac(rng) : 3.0 * frac(rng) * frac(rng);
        DVec3 at = box.center + box.axes[0] * (lx * box.half.x) + box.axes[2] * (lz * box.half.z) +
                   DVec3(0.0, box.half.y + radius + over, 0.0);
        if (i % 17 == 0) at.y = box.center.y + box.half.y + radius + 1e-6 * unit(rng);  // at the touch
        if (i % 19 == 0) at.x = 0.0;
        const double length = i % 23 == 0 ? 0.0 : 2.0 * frac(rng);
        const geom::Probe probe{at, at + DVec3(0.0, length, 0.0), radius};
        const double distance = 4.0 * frac(rng);
        const geom::SweepResult fast = geom::Sweep(probe, down, distance, box);
        ExpectSameSweep(fast, geom::SweepGeneral(probe, down, distance, box), std::to_string(i));
        if (!fast.hit) {
            ++misses;
        } else if (!fast.startsInside) {
            ++hits;
            edgeHits += fast.normal.y < 0.999 ? 1 : 0;
        }
    }
    EXPECT_GT(hits, 10000);  // every kind of answer was met often
    EXPECT_GT(edgeHits, 2000);
    EXPECT_GT(misses, 10000);
}

// A hex tile's three parts share a centre and a top; a probe standing over two of them meets
// both at one distance. Where SweepsDownAlike says a part runs the steps of the hit found on
// another, sweeping it for real meets it at that very distance, or not at all; it never comes
// sooner. Over tile parts, boxes a hair higher or lower, thin rays whose last steps come
// close to the top (there what differs across no longer vanishes in the sums) and probes
// beside a part or over its edge.
TEST(GeometryShortcutTest, DownSweepTwinsMeetAtTheSameDistance) {
    const DVec3 centre(3.25, -6.05, -1.5), half(1.25, 5.0, 2.165);
    std::vector<geom::Shape> parts = {
        PlacedTurnedBox(centre, 0.0f, half), PlacedTurnedBox(centre, 60.0f, half),
        PlacedTurnedBox(centre, 120.0f, half), PlacedTurnedBox(centre + DVec3(0.4, 0.0, -0.3), 60.0f, half)};
    // Parts with the same top whose level axes are a little out of square: across, the nearest
    // point then lies off the core by far more than a rounding (too much to vanish in the sums).
    geom::DMat3 skew = parts[1].axes;
    skew[2] = glm::normalize(skew[2] + DVec3(3e-7, 0.0, 0.0));
    parts.push_back(geom::Shape::Box(centre, skew, half));
    skew[2] = glm::normalize(parts[1].axes[2] + DVec3(3e-4, 0.0, 0.0));
    parts.push_back(geom::Shape::Box(centre, skew, half));
    geom::Shape higher = parts[1], lower = parts[2], taller = parts[0];
    higher.center.y = std::nextafter(higher.center.y, 1.0);
    lower.center.y = std::nextafter(lower.center.y, -100.0);
    taller.half.y = std::nextafter(taller.half.y, 100.0);
    parts.push_back(higher);
    parts.push_back(lower);
    parts.push_back(taller);
    const DVec3 down(0.0, -1.0, 0.0);
    const double top = centre.y + half.y;

    std::mt19937 rng(41);
    std::uniform_real_distribution<double> across(-2.6, 2.6), frac(0.0, 1.0);
    int alike = 0, alikeThin = 0, refused = 0;
    for (int i = 0; i < 40000; ++i) {
        const double radius = i % 4 == 0 ? 0.0 : i % 4 == 1 ? 1e-9 * frac(rng) : 0.05 + 0.6 * frac(rng);
        const DVec3 at(centre.x + across(rng), top + radius + 0.5 * frac(rng) * frac(rng),
                       centre.z + across(rng));
        const geom::Probe probe{at, at + DVec3(0.0, i % 9 == 0 ? 0.0 : 1.0 + frac(rng), 0.0), radius};
        const double distance = 0.6 * frac(rng) + 0.01;
        const geom::Shape& a = parts[size_t(i) % 3];
        geom::DownTwin twin;
        const geom::SweepResult onA = geom::Sweep(probe, down, distance, a, &twin);
        ExpectSameSweep(onA, geom::SweepGeneral(probe, down, distance, a), std::to_string(i));
        for (size_t k = 0; k < parts.size(); ++k) {
            if (&parts[k] == &a) continue;
            const double reach = i % 2 ? distance : std::nextafter(onA.distance, -1.0);
            if (!geom::SweepsDownAlike(probe, reach, twin, parts[k])) {
                ++refused;
                continue;
            }
            ASSERT_TRUE(onA.hit) << i;
            ASSERT_LT(k, 6u) << i << ": only a part with the very same top is alike";
            const geom::SweepResult onB = geom::SweepGeneral(probe, down, reach, parts[k]);
            ASSERT_FALSE(onB.startsInside) << i;
            if (onB.hit) {
                ASSERT_EQ(onB.distance, onA.distance) << i << ' ' << k;
            }
            ++alike;
            alikeThin += radius < 1e-6 ? 1 : 0;
        }
    }
    EXPECT_GT(alike, 10000);  // both answers were met often, also for thin rays
    EXPECT_GT(alikeThin, 1000);
    EXPECT_GT(refused, 10000);
}

// A walker over a flat floor sweeps down from the same heights move after move. Answered from
// the steps another sweep left (from another place across, onto another part with the same
// top), a sweep gives Sweep's answer to the last bit wherever SweepDownAsTwin takes it: over
// tile parts, boxes a hair higher, lower or taller, boxes a little out of square, probes over an
// edge or beside a part, thin rays, points, probes starting inside or upside down, and lengths
// that stop short of the hit, at it, past it or before the start.
TEST(GeometryShortcutTest, DownSweepsAnsweredFromStepsMatchSweep) {
    const DVec3 centre(3.25, -6.05, -1.5), half(1.25, 5.0, 2.165);
    std::vector<geom::Shape> parts = {
        PlacedTurnedBox(centre, 0.0f, half), PlacedTurnedBox(centre, 60.0f, half),
        PlacedTurnedBox(centre, 120.0f, half), PlacedTurnedBox(centre + DVec3(0.4, 0.0, -0.3), 60.0f, half)};
    geom::DMat3 skew = parts[1].axes;
    skew[2] = glm::normalize(skew[2] + DVec3(3e-7, 0.0, 0.0));
    parts.push_back(geom::Shape::Box(centre, skew, half));
    geom::Shape higher = parts[1], lower = parts[2], taller = parts[0], round = parts[0];
    higher.center.y = std::nextafter(higher.center.y, 1.0);
    lower.center.y = std::nextafter(lower.center.y, -100.0);
    taller.half.y = std::nextafter(taller.half.y, 100.0);
    round.radius = 0.01;  // not made by Box; its packed values still answer alike
    parts.push_back(higher);
    parts.push_back(lower);
    parts.push_back(taller);
    parts.push_back(round);
    const DVec3 down(0.0, -1.0, 0.0);
    const double top = centre.y + half.y;
    // The heights a walker sweeps from: its radius, how far its lowest end starts above the
    // top (less than the radius: inside), and its core's length (0: a point; below 0: upside down).
    struct Heights {
        double radius, above, length;
    };
    const Heights heights[] = {
        {0.5, 0.82, 1.0},  {0.5, 0.3, 1.0},  {0.35, 0.36, 0.8}, {0.05, 0.2, 0.4}, {0.0, 0.25, 1.0},
        {1e-9, 0.1, 1.0},  {0.0, 1e-7, 1.0}, {0.3, 0.3, 0.0},   {0.3, 0.5, -0.6}, {0.4, 0.2, 1.0},
        {0.5, 0.5, 1.0},   {0.2, 3.0, 2.0},
    };
    std::mt19937 rng(57);
    std::uniform_real_distribution<double> across(-2.6, 2.6), frac(0.0, 1.0);
    int taken = 0, takenHits = 0, takenShort = 0, refused = 0;
    for (int i = 0; i < 8000; ++i) {
        const Heights& h = heights[size_t(i) % std::size(heights)];
        auto probeAt = [&](double x, double z) {
            const DVec3 at(x, top + h.above, z);
            return geom::Probe{at, at + DVec3(0.0, h.length, 0.0), h.radius};
        };
        // Most of them over the tile, some off its edge or beside it.
        const double spread = i % 5 == 0 ? 2.6 : 0.9;
        const geom::Probe first = probeAt(centre.x + spread * across(rng) / 2.6, centre.z + spread * across(rng) / 2.6);
        const geom::Probe second = probeAt(centre.x + spread * across(rng) / 2.6, centre.z + spread * across(rng) / 2.6);
        const double distance = h.above + 0.5 * frac(rng);
        geom::DownSteps steps;
        const geom::SweepResult onFirst = geom::Sweep(first, down, distance, parts[size_t(i) % 3], nullptr, &steps);
        if (steps.twin.least >= 0.0) {
            ASSERT_TRUE(onFirst.hit) << i;
        }
        for (size_t k = 0; k < parts.size(); ++k) {
            const geom::TurnedBox box = geom::TurnedBox::Of(parts[k]);
            const double hit = steps.distance;
            const double lengths[] = {distance, hit, std::nextafter(hit, -1.0), std::nextafter(hit, 10.0),
                                      -std::numeric_limits<double>::denorm_min(), 0.5 * hit};
            for (const double reach : lengths) {
                const std::string what = std::to_string(i) + " part " + std::to_string(k) + " reach " +
                                         std::to_string(reach);
                geom::SweepResult fromSteps;
                geom::DownTwin twinFromSteps;
                if (!geom::SweepDownAsTwin(second, reach, steps, box, fromSteps, &twinFromSteps)) {
                    ++refused;
                    continue;
                }
                ASSERT_NE(k, 5u) << what << ": only a part with the very same top is answered";
                ASSERT_NE(k, 6u) << what;
                ASSERT_NE(k, 7u) << what;
                geom::DownTwin twin;
                const geom::SweepResult swept = geom::Sweep(second, down, reach, parts[k], &twin);
                ExpectSameSweep(fromSteps, swept, what);
                ExpectSameSweep(fromSteps, geom::SweepGeneral(second, down, reach, parts[k]), what);
                ASSERT_EQ(twinFromSteps.least >= 0.0, twin.least >= 0.0) << what;
                if (swept.hit) {
                    const double a[] = {twinFromSteps.least, twinFromSteps.across, twinFromSteps.centerY,
                                        twinFromSteps.halfY, twinFromSteps.radius};
                    const double b[] = {twin.least, twin.across, twin.centerY, twin.halfY, twin.radius};
                    for (int f = 0; f < 5; ++f)
                        ASSERT_EQ(std::bit_cast<uint64_t>(a[f]), std::bit_cast<uint64_t>(b[f])) << what << ' ' << f;
                    ++takenHits;
                } else {
                    ++takenShort;
                }
                ++taken;
            }
        }
    }
    EXPECT_GT(taken, 40000);  // every kind of answer was met often
    EXPECT_GT(takenHits, 25000);
    EXPECT_GT(takenShort, 12000);
    EXPECT_GT(refused, 150000);
}

// A packed box answers as its Shape at the edges of the shortcut's range: on both sides of its
// sum of magnitudes' limit, with a huge radius, length, place or box, and with a value that is
// not a number.
TEST(GeometryShortcutTest, PackedBoxesAnswerAsTheirShapesAtTheEdgesOfTheRange) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double radius, maxDistance, scale, x;  // the probe's radius, the length, the box's scale, its core's x
    };
    const Case cases[] = {
        {0.5, 0.4, 1.0, 0.3},    {6e99, 6e99, 1.0, 0.3},   {4e99, 4e99, 1.0, 0.3},   {1e98, 1e98, 1.0, 0.3},
        {2e98, 0.4, 1.0, 0.3},   {0.5, 9.9e99, 1.0, 0.3},  {0.5, 1.1e100, 1.0, 0.3}, {0.5, 0.4, 2e98, 0.3},
        {0.5, 0.4, 6e99, 0.3},   {0.5, 0.4, 9e97, 0.3},    {0.5, nan, 1.0, 0.3},     {0.5, inf, 1.0, 0.3},
        {nan, 0.4, 1.0, 0.3},    {0.5, 0.4, 1.0, 6e99},    {0.5, 0.4, 1.0, 2e98},    {0.5, 0.4, 1.0, nan},
    };
    for (const Case& c : cases) {
        const DVec3 half(1.25 * c.scale, 5.0, 2.0 * c.scale);
        const geom::Shape box = PlacedTurnedBox(DVec3(3.25, -6.05, -1.5), 60.0f, half);
        const geom::TurnedBox packed = geom::TurnedBox::Of(box);
        const DVec3 at(3.25 + (c.x == 0.3 ? 0.3 : c.x), -6.05 + 5.0 + 0.5, -1.5 + 0.2);
        const geom::Probe probe{at, at + DVec3(0.0, 1.0, 0.0), c.radius};
        const geom::DownTwin twin = OpenTwinOf(box);
        const std::string what = std::to_string(c.radius) + " " + std::to_string(c.maxDistance) + " " +
                                 std::to_string(c.scale) + " " + std::to_string(c.x);
        EXPECT_EQ(geom::SweepsDownAlike(probe, c.maxDistance, twin, packed),
                  geom::SweepsDownAlike(probe, c.maxDistance, twin, box))
            << what;
    }
}

// The shortcut's bound on the size of its values reads every value of the probe and of the
// box, packed or not, alike: a walker standing on a tile part, with one value at a time made
// large (just inside the bound and just past it), is answered alike from the packed box and
// from its shape, and the value just past the bound turns the shortcut away.
TEST(GeometryShortcutTest, PackedBoxesAndShapesBoundEveryValueAlike) {
    const geom::Shape base = PlacedTurnedBox(DVec3(3.25, -6.05, -1.5), 60.0f, DVec3(1.25, 5.0, 2.0));
    const DVec3 at(3.25 + 0.3, -6.05 + 5.0 + 0.5, -1.5 + 0.2);
    struct Field {
        const char* name;
        int which;
    };
    // Each value the shortcut reads that leaves the walker over the part, standing apart from it.
    const Field fields[] = {{"probe radius", 0}, {"distance", 1},    {"core's lower end", 2}, {"core's upper end", 3},
                            {"centre y", 4},     {"half x", 5},      {"half y", 6},           {"half z", 7},
                            {"box radius", 8}};
    for (const Field& f : fields)
        for (const double big : {9e99, 1.1e100}) {
            geom::Shape box = base;
            geom::Probe probe{at, at + DVec3(0.0, 1.0, 0.0), 0.5};
            double distance = 0.4;
            switch (f.which) {
                case 0: probe.radius = big; break;
                case 1: distance = big; break;
                case 2: probe.p0.y = -big; break;
                case 3: probe.p1.y = big; break;
                case 4:
                    box.center.y = -big;
                    probe.p0.y = -big + 5.5;  // the same place over its top
                    probe.p1.y = probe.p0.y + 1.0;
                    break;
                case 5: box.half.x = big; break;
                case 6: box.half.y = big; break;
                case 7: box.half.z = big; break;
                case 8: box.radius = big; break;
            }
            const geom::TurnedBox packed = geom::TurnedBox::Of(box);
            const geom::DownTwin twin = OpenTwinOf(box);
            const std::string what = std::string(f.name) + " " + std::to_string(big);
            const bool fromShape = geom::SweepsDownAlike(probe, distance, twin, box);
            EXPECT_EQ(geom::SweepsDownAlike(probe, distance, twin, packed), fromShape) << what;
            if (big > 1e100) {
                EXPECT_FALSE(fromShape) << what;  // past the bound: turned away
            }
        }
}

// The straight-down tests handed the probe's and the box's sums of magnitudes (DownSizeOf)
// answer as those summing every value themselves, to the last bit: SweepDownAsTwin's answer and
// twin, and SweepsDownAlike, over a walker's steps onto tile parts, boxes a hair off their top,
// probes beside a part, and lengths short of the hit and past it; and with one value at a time
// made large (just inside the bound on the sum and just past it), not a number or infinite.
TEST(GeometryShortcutTest, DownTestsWithSizesSummedApartAnswerAsSummingEveryValue) {
    const DVec3 centre(3.25, -6.05, -1.5), half(1.25, 5.0, 2.165);
    std::vector<geom::Shape> parts = {PlacedTurnedBox(centre, 0.0f, half), PlacedTurnedBox(centre, 60.0f, half),
                                      PlacedTurnedBox(centre, 120.0f, half),
                                      PlacedTurnedBox(centre + DVec3(0.4, 0.0, -0.3), 60.0f, half)};
    geom::Shape higher = parts[1];
    higher.center.y = std::nextafter(higher.center.y, 1.0);
    parts.push_back(higher);
    const DVec3 down(0.0, -1.0, 0.0);
    const double top = centre.y + half.y;
    auto expectAlike = [&](const geom::Probe& probe, double reach, const geom::DownSteps& steps,
                           const geom::TurnedBox& box, const std::string& what) {
        const double probeSize = geom::DownSizeOf(probe), boxSize = geom::DownSizeOf(box);
        EXPECT_EQ(geom::SweepsDownAlike(probe, reach, steps.twin, box, probeSize, boxSize),
                  geom::SweepsDownAlike(probe, reach, steps.twin, box))
            << what;
        geom::SweepResult summed, apart;
        geom::DownTwin summedTwin, apartTwin;
        summedTwin.least = apartTwin.least = -2.0;
        const bool took = geom::SweepDownAsTwin(probe, reach, steps, box, summed, &summedTwin);
        const bool tookApart = geom::SweepDownAsTwin(probe, reach, steps, box, probeSize, boxSize, apart, &apartTwin);
        EXPECT_EQ(tookApart, took) << what;
        if (!took || !tookApart) return false;
        ExpectSameSweep(apart, summed, what);
        const double a[] = {apartTwin.least, apartTwin.across, apartTwin.centerY, apartTwin.halfY, apartTwin.radius};
        const double b[] = {summedTwin.least, summedTwin.across, summedTwin.centerY, summedTwin.halfY,
                            summedTwin.radius};
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(std::bit_cast<uint64_t>(a[f]), std::bit_cast<uint64_t>(b[f])) << what << ' ' << f;
        return true;
    };
    std::mt19937 rng(83);
    std::uniform_real_distribution<double> across(-1.0, 1.0), frac(0.0, 1.0);
    int taken = 0;
    for (int i = 0; i < 3000; ++i) {
        const double radius = i % 3 == 0 ? 0.5 : 0.05 + 0.5 * frac(rng), above = radius * (0.5 + frac(rng));
        const double spread = i % 4 == 0 ? 2.6 : 0.9;
        auto probeAt = [&](double x, double z) {
            const DVec3 at(x, top + above, z);
            return geom::Probe{at, at + DVec3(0.0, 1.0, 0.0), radius};
        };
        const geom::Probe first = probeAt(centre.x + spread * across(rng), centre.z + spread * across(rng));
        const geom::Probe second = probeAt(centre.x + spread * across(rng), centre.z + spread * across(rng));
        const double distance = above + 0.3 * frac(rng);
        geom::DownSteps steps;
        geom::Sweep(first, down, distance, parts[size_t(i) % 3], nullptr, &steps);
        for (size_t k = 0; k < parts.size(); ++k) {
            const double hit = steps.distance;
            for (const double reach : {distance, hit, std::nextafter(hit, -1.0), 0.5 * hit})
                taken += expectAlike(second, reach, steps, geom::TurnedBox::Of(parts[k]),
                                     std::to_string(i) + " part " + std::to_string(k)) ? 1 : 0;
        }
    }
    EXPECT_GT(taken, 10000);  // answered often, the rest refused alike

    // One value at a time made large: the probe standing on the part, its steps as for any.
    const geom::Shape base = parts[1];
    const DVec3 at(centre.x + 0.3, top + 0.5, centre.z + 0.2);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (int which = 0; which < 9; ++which)
        for (const double big : {9e99, 1.1e100, nan, inf}) {
            geom::Shape box = base;
            geom::Probe probe{at, at + DVec3(0.0, 1.0, 0.0), 0.5};
            double distance = 0.6;
            geom::DownSteps steps;
            geom::Sweep(probe, down, distance, base, nullptr, &steps);
            ASSERT_GE(steps.twin.least, 0.0);
            switch (which) {
                case 0: probe.radius = big; break;
                case 1: distance = big; break;
                case 2: probe.p0.y = -big; break;
                case 3: probe.p1.y = big; break;
                case 4: probe.p0.x = probe.p1.x = big; break;
                case 5: box.half.x = big; break;
                case 6: box.half.z = big; break;
                case 7: box.center.z = big; break;
                case 8: box.radius = big; break;
            }
            // The steps' heights and radius follow the probe's, so that only the size tells.
            steps.y0 = probe.p0.y;
            steps.y1 = probe.p1.y;
            steps.probeRadius = probe.radius;
            const geom::TurnedBox packed = geom::TurnedBox::Of(box);
            const std::string what = std::to_string(which) + " " + std::to_string(big);
            const bool took = expectAlike(probe, distance, steps, packed, what);
            if (!(big < 1e100)) {
                EXPECT_FALSE(took) << what;  // past the bound: turned away
            }
        }
}

// A caller that tells once what does not follow the box (the probe's heights and radius
// against the steps) and keeps beside each packed box what does not follow the probe (its top
// against the steps' twin) gets the answers of the tests asking everything each time, and
// Sweep's: over tile parts, tops a hair off, a rounded box, probes over and beside the parts,
// and lengths short of, at and past the hit.
TEST(GeometryShortcutTest, DownTestsWithTopsToldBeforeAnswerAsTellingThemEachTime) {
    namespace twins = geom::down;
    const DVec3 centre(3.25, -6.05, -1.5), half(1.25, 5.0, 2.165);
    std::vector<geom::Shape> parts = {
        PlacedTurnedBox(centre, 0.0f, half), PlacedTurnedBox(centre, 60.0f, half),
        PlacedTurnedBox(centre, 120.0f, half), PlacedTurnedBox(centre + DVec3(0.4, 0.0, -0.3), 60.0f, half)};
    geom::Shape higher = parts[1], taller = parts[0], round = parts[2];
    higher.center.y = std::nextafter(higher.center.y, 1.0);
    taller.half.y = std::nextafter(taller.half.y, 100.0);
    round.radius = 0.01;
    parts.push_back(higher);
    parts.push_back(taller);
    parts.push_back(round);
    const DVec3 down(0.0, -1.0, 0.0);
    const double top = centre.y + half.y;
    std::mt19937 rng(97);
    std::uniform_real_distribution<double> across(-1.0, 1.0), frac(0.0, 1.0);
    int answered = 0, alike = 0;
    for (int i = 0; i < 3000; ++i) {
        // Most probes with the heights of the steps' own, some with another radius or height.
        const double radius = i % 5 == 4 ? 0.35 : 0.5, above = i % 7 == 6 ? 0.41 : 0.3 + 0.4 * double(i % 2);
        const double spread = i % 4 == 0 ? 2.6 : 0.9;
        auto probeAt = [&](double x, double z, double r, double a) {
            const DVec3 at(x, top + a, z);
            return geom::Probe{at, at + DVec3(0.0, 1.0, 0.0), r};
        };
        const geom::Probe first = probeAt(centre.x + spread * across(rng), centre.z + spread * across(rng),
                                          0.5, 0.3 + 0.4 * double(i % 2));
        const geom::Probe second =
            probeAt(centre.x + spread * across(rng), centre.z + spread * across(rng), radius, above);
        const double distance = first.p0.y - top + 0.3 * frac(rng);
        geom::DownSteps steps;
        geom::DownTwin twin;
        // Steps left by a tile part, or now and then by the rounded box (its hit's point lies off
        // the top by the rounding).
        geom::Sweep(first, down, distance, i % 4 == 3 ? round : parts[size_t(i) % 3], &twin, &steps);
        const double probeSize = geom::DownSizeOf(second);
        const bool probeRuns = twins::ProbeRunsSteps(second, steps);
        for (size_t k = 0; k < parts.size(); ++k) {
            const geom::TurnedBox box = geom::TurnedBox::Of(parts[k]);
            const double boxSize = geom::DownSizeOf(box);
            const bool topRuns = twins::TopRunsTwins(steps.twin, box);
            const double hit = steps.distance;
            for (const double reach : {distance, hit, std::nextafter(hit, -1.0), 0.5 * hit}) {
                const std::string what =
                    std::to_string(i) + " part " + std::to_string(k) + " reach " + std::to_string(reach);
                geom::SweepResult asked, told;
                geom::DownTwin askedTwin, toldTwin;
                askedTwin.least = toldTwin.least = -2.0;
                const bool took = twins::SweepDownAsTwinSized(second, reach, steps, box, probeSize, boxSize,
                                                              asked, &askedTwin);
                const bool tookTold = probeRuns && topRuns &&
                                      twins::SweepDownAsTwinKnown(second, reach, steps, box, probeSize,
                                                                  boxSize, told, &toldTwin);
                ASSERT_EQ(tookTold, took) << what;
                if (took) {
                    ++answered;
                    ExpectSameSweep(told, asked, what);
                    ExpectSameSweep(told, geom::Sweep(second, down, reach, parts[k]), what);
                    const double a[] = {toldTwin.least, toldTwin.across, toldTwin.centerY, toldTwin.halfY,
                                        toldTwin.radius};
                    const double b[] = {askedTwin.least, askedTwin.across, askedTwin.centerY, askedTwin.halfY,
                                        askedTwin.radius};
                    for (int f = 0; f < 5; ++f)
                        ASSERT_EQ(std::bit_cast<uint64_t>(a[f]), std::bit_cast<uint64_t>(b[f]))
                            << what << ' ' << f;
                }
                // Against the twin Sweep left (any probe) and against the steps' own.
                for (const geom::DownTwin* t : {&twin, &steps.twin}) {
                    const bool same = twins::SweepsDownAlikeSized(second, reach, *t, box, probeSize, boxSize);
                    ASSERT_EQ(twins::TopRunsTwins(*t, box) &&
                                  twins::SweepsDownAlikeKnownTop(second, reach, *t, box, probeSize, boxSize),
                              same)
                        << what;
                    alike += same ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(answered, 5000);  // both kinds of answer were met often
    EXPECT_GT(alike, 5000);
}

TEST(GeometryShortcutTest, DownBoundsToldBySquaresAnswerAsTakingTheRoot) {
    // MeetsOnlyAfter tells most answers by the square of the rise: it must give the answer of
    // the root taken every time, at and around the best where the answer turns as well.
    namespace twins = geom::down;
    struct Box {
        DVec3 centre;
        double degrees;
        DVec3 half;
        double radius;
    };
    const Box boxes[] = {{{3.25, -6.05, -1.5}, 0.0, {1.25, 5.0, 2.165}, 0.0},
                         {{3.25, -6.05, -1.5}, 60.0, {1.25, 5.0, 2.165}, 0.0},
                         {{-40.5, 0.0, 17.75}, 120.0, {0.75, 0.5, 0.433}, 0.01},
                         {{1e5, 2.0, -3e4}, 33.0, {2.0, 0.25, 1.0}, 0.0},
                         {{0.0, 0.0, 0.0}, 0.0, {1e-3, 1e-3, 1e-3}, 2.5}};
    auto answers = [](const geom::Probe& p, double lowY, const geom::TurnedBox& b, double best, bool byRoot) {
        const double size = twins::ProbeSize(p, lowY);
        return byRoot ? twins::MeetsOnlyAfterWith<true>(p, lowY, size, b.center, b.ux, b.uz, b.wx, b.wz, b.half,
                                                        b.radius, best)
                      : twins::MeetsOnlyAfterWith<false>(p, lowY, size, b.center, b.ux, b.uz, b.wx, b.wz, b.half,
                                                         b.radius, best);
    };
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), frac(0.0, 1.0);
    int yes = 0, no = 0, turned = 0;
    for (const Box& given : boxes) {
        const geom::TurnedBox box = geom::TurnedBox::Of(
            given.radius > 0.0 ? geom::Shape::Box(given.centre, geom::DMat3(1.0), given.half)
                               : TurnedBox(given.centre, given.degrees, given.half));
        geom::TurnedBox rounded = box;
        rounded.radius = given.radius;
        const double top = box.center.y + box.half.y, reachOut = std::max(box.half.x, box.half.z) + 1.5;
        for (int i = 0; i < 4000; ++i) {
            const geom::TurnedBox& b = i % 2 ? rounded : box;
            const double radius = i % 3 == 0 ? 0.5 : i % 3 == 1 ? 0.35 : 1e-3;
            // Over the footprint, near its edges and corners, and off it within reach and beyond.
            const double x = box.center.x + reachOut * unit(rng), z = box.center.z + reachOut * unit(rng);
            const double lowY = top + (i % 5 == 0 ? -0.2 : 2.0) * frac(rng);
            const geom::Probe probe{DVec3(x, lowY, z), DVec3(x, lowY + 1.0, z), radius};
            // The best where the answer turns, worked out as the root form works it out (the
            // slack follows the best's size: a few rounds settle it).
            const double far = lowY - top - 0.1;
            const double u = b.ux * (x - b.center.x) + b.uz * (z - b.center.z);
            const double w = b.wx * (x - b.center.x) + b.wz * (z - b.center.z);
            const double ex = std::max(0.0, std::abs(u) - b.half.x), ez = std::max(0.0, std::abs(w) - b.half.z);
            const double h2 = ex * ex + ez * ez;
            double edge = far;
            for (int round = 0; round < 4; ++round) {
                const double size = twins::ProbeSize(probe, lowY) + std::abs(b.center.x) + std::abs(b.center.y) +
                                    std::abs(b.center.z) + b.half.x + b.half.y + b.half.z + b.radius +
                                    std::abs(edge);
                const double slack = 1e-5 + 1e-12 * size, reach = radius + b.radius + slack;
                const double rise = h2 < reach * reach ? std::sqrt(reach * reach - h2) : 0.0;
                edge = lowY - top - rise - slack;
            }
            std::vector<double> bests = {far, 0.0, edge, std::abs(edge) * 3.0, frac(rng) * 4.0};
            double below = edge, above = edge;
            for (int k = 0; k < 4; ++k) {
                below = std::nextafter(below, -1e300);
                above = std::nextafter(above, 1e300);
                bests.push_back(below);
                bests.push_back(above);
            }
            for (const double best : bests) {
                const bool byRoot = answers(probe, lowY, b, best, true);
                ASSERT_EQ(answers(probe, lowY, b, best, false), byRoot)
                    << "box " << (&given - boxes) << " case " << i << " best " << best;
                (byRoot ? yes : no) += 1;
            }
            if (answers(probe, lowY, b, below, true) != answers(probe, lowY, b, above, true)) ++turned;
        }
    }
    // Values that are not finite, and sizes whose squares leave the doubles' range.
    const geom::TurnedBox plain = geom::TurnedBox::Of(TurnedBox(DVec3(1.0, 0.0, 2.0), 30.0, DVec3(1.0, 0.5, 1.0)));
    geom::TurnedBox huge = plain, broken = plain;
    huge.radius = 1e160;
    broken.ux = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (const geom::TurnedBox* b : {&plain, const_cast<const geom::TurnedBox*>(&huge), const_cast<const geom::TurnedBox*>(&broken)})
        for (const double lowY : {0.75, 3.0, 1e200, -2.0})
            for (const double best : {0.0, 0.2, 1.5, -1.0, 1e-300, 1e200, inf, -inf, nan})
                for (const double x : {1.2, 3.5, 1e150}) {
                    const geom::Probe probe{DVec3(x, lowY, 2.0), DVec3(x, lowY + 1.0, 2.0), 0.5};
                    ASSERT_EQ(answers(probe, lowY, *b, best, false), answers(probe, lowY, *b, best, true))
                        << "x " << x << " low " << lowY << " best " << best;
                }
    EXPECT_GT(yes, 20000);
    EXPECT_GT(no, 20000);
    EXPECT_GT(turned, 1000);  // the answer turned within four steps of the best often
}

TEST(GeometryShortcutTest, SweptClearOnlyWhereTheExactTestsFindAGap) {
    // Beside the rules below, two plain cases: a capsule resting 0.02 above a floor is clear
    // of it going up, not coming down.
    const geom::Shape floor = TurnedBox(DVec3(0.0, -0.5, 0.0), 60.0, DVec3(2.0, 0.5, 2.0));
    const geom::Probe resting{DVec3(0.0, 0.52, 0.0), DVec3(0.0, 1.52, 0.0), 0.5};
    EXPECT_TRUE(geom::SweptClear(resting, DVec3(0.0, 0.32, 0.0), floor, 1e-5));
    EXPECT_FALSE(geom::SweptClear(resting, DVec3(0.0, -0.3, 0.0), floor, 1e-5));
    EXPECT_TRUE(geom::SweptClear(resting, DVec3(0.0), floor, 1e-5));

    std::mt19937 rng(9);
    std::uniform_real_distribution<double> off(-3.0, 3.0), unit(-1.0, 1.0), size(0.1, 2.0), angle(0.0, 360.0);
    std::uniform_int_distribution<int> kind(0, 4);
    for (int i = 0; i < 4000; ++i) {
        geom::Shape shape;
        switch (kind(rng)) {
            case 0:
                shape = TurnedBox(DVec3(off(rng), off(rng), off(rng)), angle(rng),
                                  DVec3(size(rng), size(rng), size(rng)));
                break;
            case 1: {  // turned about a slanted axis
                glm::dmat4 r =
                    glm::rotate(glm::dmat4(1.0), glm::radians(angle(rng)),
                                glm::normalize(DVec3(unit(rng), unit(rng), unit(rng)) + DVec3(0, 0, 1e-3)));
                shape = geom::Shape::Box(DVec3(off(rng), off(rng), off(rng)), geom::DMat3(r),
                                         DVec3(size(rng), size(rng), size(rng)));
                break;
            }
            case 2:
                shape = geom::Shape::Sphere(DVec3(off(rng), off(rng), off(rng)), size(rng));
                break;
            default: {
                DVec3 a(off(rng), off(rng), off(rng));
                shape = geom::Shape::Capsule(a, a + DVec3(unit(rng), unit(rng), unit(rng)), size(rng) * 0.5);
                break;
            }
        }
        DVec3 p0(off(rng), off(rng), off(rng));
        const int probeKind = i % 3;  // upright capsule, slanted capsule, sphere or ray
        DVec3 p1 = probeKind == 0   ? p0 + DVec3(0.0, size(rng), 0.0)
                   : probeKind == 1 ? p0 + DVec3(unit(rng), unit(rng), unit(rng))
                                    : p0;
        geom::Probe probe{p0, p1, probeKind == 2 && i % 2 ? 0.0 : size(rng) * 0.5};
        DVec3 dir = DVec3(unit(rng), unit(rng), unit(rng));
        if (glm::length(dir) < 1e-3) continue;
        dir = glm::normalize(dir);
        const double dist = size(rng) * 2.0;
        if (geom::SweptClear(probe, dir * dist, shape, 1e-5)) {
            EXPECT_FALSE(geom::Sweep(probe, dir, dist, shape).hit) << i;
        }
        if (geom::SweptClear(probe, DVec3(0.0), shape, 1e-5)) {
            EXPECT_GT(geom::Separate(probe, shape).gap, 1e-6) << i;
        }
    }
}

TEST(GeometryShortcutTest, SweptClearOnBoxesTurnedAboutYAnswersAsTheFullTest) {
    // The tiles' and walls' boxes are turned about y only; the shortcut must say "clear"
    // exactly where the test on every axis does, also at the edge of the margin, at the
    // world's origin (zeros of either sign) and with the sign of zero in the axes.
    std::vector<geom::Shape> boxes = {
        TurnedBox(DVec3(0.0), 0.0, DVec3(1.0, 0.5, 2.0)),
        TurnedBox(DVec3(3.25, -6.0, -1.5), 60.0, DVec3(2.165, 5.0, 1.25)),
        TurnedBox(DVec3(-12.0, -6.0, 7.5), 120.0, DVec3(2.165, 5.0, 1.25)),
        TurnedBox(DVec3(0.0, -6.0, 0.0), 180.0, DVec3(2.165, 5.0, 1.25)),
        TurnedBox(DVec3(0.5, 1.0, 0.5), 33.0, DVec3(0.0, 0.5, 0.5)),
    };
    geom::DMat3 negativeZeros(DVec3(1.0, -0.0, 0.0), DVec3(-0.0, 1.0, -0.0), DVec3(0.0, -0.0, 1.0));
    boxes.push_back(geom::Shape::Box(DVec3(-0.0, 0.0, -0.0), negativeZeros, DVec3(1.0, 1.0, 1.0)));
    for (const geom::Shape& b : boxes) ASSERT_TRUE(b.turnedAboutY);
    EXPECT_FALSE(geom::Shape::Box(DVec3(0.0), geom::DMat3(glm::rotate(glm::dmat4(1.0), 0.3, DVec3(1, 0, 0))),
                                  DVec3(1.0))
                     .turnedAboutY);

    std::mt19937 rng(17);
    std::uniform_real_distribution<double> off(-4.0, 4.0), unit(-1.0, 1.0), len(0.0, 2.5);
    std::uniform_int_distribution<int> pick(0, 9);
    int clear = 0, notClear = 0;
    for (int i = 0; i < 20000; ++i) {
        const geom::Shape& box = boxes[i % boxes.size()];
        // Resting on the top or beside a face, at the touch distance of the margin or near it.
        const double margin = 1e-5, radius = i % 7 == 0 ? 0.0 : 0.5;
        DVec3 p0 = box.center + DVec3(off(rng), off(rng), off(rng));
        switch (pick(rng)) {
            case 0:  // on the top, the gap exactly the margin
                p0.y = box.center.y + box.half.y + radius + margin;
                break;
            case 1:  // just inside that
                p0.y = std::nextafter(box.center.y + box.half.y + radius + margin, -1e9);
                break;
            case 2:  // at the origin
                p0 = DVec3(i % 2 ? -0.0 : 0.0, p0.y, i % 3 ? -0.0 : 0.0);
                break;
            default:
                break;
        }
        const int probeKind = i % 3;  // upright capsule, slanted capsule, point
        const DVec3 p1 = probeKind == 0   ? p0 + DVec3(0.0, len(rng), 0.0)
                         : probeKind == 1 ? p0 + DVec3(unit(rng), unit(rng), unit(rng))
                                          : p0;
        const geom::Probe probe{p0, p1, radius};
        DVec3 motion;
        switch (i % 4) {
            case 0:
                motion = DVec3(0.0, -len(rng), 0.0);  // down onto it
                break;
            case 1:
                motion = DVec3(unit(rng), 0.0, unit(rng));  // across
                break;
            case 2:
                motion = DVec3(0.0);  // standing still
                break;
            default:
                motion = DVec3(unit(rng), unit(rng), unit(rng)) * 2.0;
                break;
        }
        const bool fast = geom::SweptClear(probe, motion, box, margin);
        ASSERT_EQ(fast, geom::SweptClearGeneral(probe, motion, box, margin)) << i;
        (fast ? clear : notClear)++;
    }
    EXPECT_GT(clear, 1000);  // both answers were met often
    EXPECT_GT(notClear, 1000);
    // A box turned about another axis, or values that are not finite, take the full test.
    const geom::Probe far{DVec3(1e308, 0.0, 0.0), DVec3(1e308, 0.0, 0.0), 0.5};
    EXPECT_EQ(geom::SweptClear(far, DVec3(1e308, 0.0, 0.0), boxes[0], 1e-5),
              geom::SweptClearGeneral(far, DVec3(1e308, 0.0, 0.0), boxes[0], 1e-5));
}

// The float steps up and down give std::nextafter's values, to the bit: at both zeros, the
// least subnormals, the greatest finite floats, the infinities they may start from, and
// numbers of every sign and size.
TEST(FloatStepTest, NextFloatUpAndDownAreNextafter) {
    const float inf = std::numeric_limits<float>::infinity(), tiny = std::numeric_limits<float>::denorm_min(),
                big = std::numeric_limits<float>::max(), least = std::numeric_limits<float>::min();
    std::vector<float> values = {0.0f, -0.0f, tiny, -tiny, least, -least,
                                 big,  -big,  1.0f, -1.0f, 0.5f,  -2.5f};
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        const float f = std::bit_cast<float>(uint32_t(rng()));
        if (!std::isnan(f)) values.push_back(f);
    }
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (float v : values) {
        if (v < inf) {
            EXPECT_EQ(bits(geom::NextFloatUp(v)), bits(std::nextafter(v, inf))) << v;
        }
        if (v > -inf) {
            EXPECT_EQ(bits(geom::NextFloatDown(v)), bits(std::nextafter(v, -inf))) << v;
        }
    }
    EXPECT_EQ(bits(geom::NextFloatUp(-inf)), bits(-big));
    EXPECT_EQ(bits(geom::NextFloatDown(inf)), bits(big));
}

// The box a sweep straight up or down looks in keeps the probe's own faces across y: the same
// bits as the box that moves all six faces, for upright, tilted and point cores, zeros of
// both signs in the probe and the direction, travels back, none, tiny, huge, infinite and not
// a number, and values that are not finite in the probe itself.
TEST(SweepBoxTest, StraightUpAndDownBoxesHaveTheGeneralBits) {
    using engine::PhysicsWorld;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    auto bits = [](const engine::Aabb& b) {
        std::ostringstream out;
        for (float f : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}) out << std::bit_cast<uint32_t>(f) << ' ';
        return out.str();
    };
    const geom::Probe probes[] = {
        {DVec3(3.25, 1.2, -7.5), DVec3(3.25, 2.2, -7.5), 0.5},    // a walker
        {DVec3(-0.0, 0.0, -0.0), DVec3(0.0, 1.0, 0.0), 0.25},     // zeros of both signs
        {DVec3(1.0, 4.0, 2.0), DVec3(1.0, 4.0, 2.0), 0.3},        // a point core
        {DVec3(1.0, 3.0, 2.0), DVec3(1.5, 2.0, 1.25), 0.4},       // tilted, upside down
        {DVec3(1e30, -1e30, 5.0), DVec3(1e30, -1e30, 5.0), 1e-9}, // far out
        {DVec3(inf, 0.0, 1.0), DVec3(inf, 1.0, 1.0), 0.5},        // not finite
        {DVec3(2.0, nan, 1.0), DVec3(2.0, 1.0, 1.0), 0.5},
        {DVec3(2.0, 0.0, 1.0), DVec3(2.0, 1.0, nan), 0.5},
        {DVec3(2.0, 0.0, 1.0), DVec3(2.0, 1.0, 1.0), nan},
    };
    const DVec3 dirs[] = {DVec3(0.0, -1.0, 0.0), DVec3(0.0, 1.0, 0.0), DVec3(-0.0, -1.0, -0.0),
                          DVec3(-0.0, 1.0, 0.0), DVec3(0.0), DVec3(0.6, 0.0, -0.8), DVec3(0.0, -1.0, 1e-300)};
    const double distances[] = {0.35, 0.0, -0.0, -0.5, 1e-300, 1e300, inf, -inf, nan};
    for (const geom::Probe& p : probes)
        for (const DVec3& d : dirs)
            for (double t : distances) {
                std::ostringstream what;
                what << p.p0.x << ' ' << p.p0.y << ' ' << p.p1.z << ' ' << p.radius << " dir " << d.x << ' ' << d.y
                     << ' ' << d.z << " by " << t;
                EXPECT_EQ(bits(PhysicsWorld::SweptBoxFor(p, d, t)), bits(PhysicsWorld::SweptBoxGeneral(p, d, t)))
                    << what.str();
            }
    // And a crowd of walkers and fallers at every scale, going up and down.
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-8, 8);
    for (int i = 0; i < 20000; ++i) {
        const double s = std::ldexp(1.0, 4 * scale(rng));
        const DVec3 at(unit(rng) * s, unit(rng) * s, unit(rng) * s);
        const double length = i % 7 == 0 ? 0.0 : std::abs(unit(rng)) * 2.0;
        const geom::Probe p{at, at + DVec3(0.0, i % 2 ? length : -length, 0.0), std::abs(unit(rng))};
        const DVec3 d(0.0, i % 3 ? -1.0 : 1.0, 0.0);
        const double t = unit(rng) * std::ldexp(1.0, 4 * scale(rng));
        ASSERT_EQ(bits(PhysicsWorld::SweptBoxFor(p, d, t)), bits(PhysicsWorld::SweptBoxGeneral(p, d, t))) << i;
    }
}

// The boxes a step's start is told from, worked out two lanes at a time, have the bits of the
// same steps one number at a time: the start's box, the ones swept up and across and the box
// around the three, for walkers, point and tilted cores, zeros of both signs, rises and
// travels of every size (none, tiny, huge, back, infinite, not a number) and probes that are
// not finite; then a crowd of walkers at every scale.
TEST(SweepBoxTest, StepStartBoxesHaveTheBitsWorkedOutOneByOne) {
    using engine::PhysicsWorld;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    auto bits = [](const PhysicsWorld::StepStartBoxes& b) {
        std::ostringstream out;
        for (const engine::Aabb* box : {&b.box, &b.up, &b.across, &b.all})
            for (float f : {box->min.x, box->min.y, box->min.z, box->max.x, box->max.y, box->max.z})
                out << std::bit_cast<uint32_t>(f) << ' ';
        return out.str();
    };
    const geom::Probe probes[] = {
        {DVec3(3.25, 1.2, -7.5), DVec3(3.25, 2.2, -7.5), 0.5},     // a walker
        {DVec3(-0.0, 0.0, -0.0), DVec3(0.0, 1.0, 0.0), 0.25},      // zeros of both signs
        {DVec3(0.0, 1.0, 0.0), DVec3(-0.0, 0.0, -0.0), 0.25},      // upside down
        {DVec3(1.0, 4.0, 2.0), DVec3(1.0, 4.0, 2.0), 0.3},         // a point core
        {DVec3(1.0, 3.0, 2.0), DVec3(1.5, 2.0, 1.25), 0.4},        // tilted
        {DVec3(1e30, -1e30, 5.0), DVec3(1e30, -1e30, 5.0), 1e-9},  // far out
        {DVec3(inf, 0.0, 1.0), DVec3(inf, 1.0, 1.0), 0.5},         // not finite
        {DVec3(2.0, nan, 1.0), DVec3(2.0, 1.0, 1.0), 0.5},
        {DVec3(2.0, 0.0, 1.0), DVec3(2.0, 1.0, nan), 0.5},
        {DVec3(2.0, 0.0, nan), DVec3(2.0, 1.0, 1.0), 0.5},
        {DVec3(2.0, 0.0, 1.0), DVec3(2.0, 1.0, 1.0), nan},
    };
    const DVec3 dirs[] = {DVec3(0.6, 0.0, -0.8), DVec3(-0.0, 0.0, 1.0), DVec3(-1.0, -0.0, 0.0),
                          DVec3(0.0),          DVec3(0.0, -1.0, 0.0), DVec3(nan, 0.0, 0.5)};
    const double distances[] = {0.35, 0.0, -0.0, -0.5, 1e-300, 1e300, inf, -inf, nan};
    const DVec3 lifts[] = {DVec3(0.0, 0.32, 0.0), DVec3(0.0), DVec3(-0.0, 1e-300, 0.0), DVec3(0.4, 0.2, -0.1)};
    for (const geom::Probe& p : probes)
        for (const DVec3& lift : lifts)
            for (const DVec3& d : dirs)
                for (double t : distances) {
                    const geom::Probe raised{p.p0 + lift, p.p1 + lift, p.radius};
                    for (double rise : {lift.y + 0.02, t}) {
                        std::ostringstream what;
                        what << p.p0.x << ' ' << p.p0.y << ' ' << p.p1.z << ' ' << p.radius << " lift " << lift.y
                             << " rise " << rise << " dir " << d.x << ' ' << d.y << ' ' << d.z << " by " << t;
                        EXPECT_EQ(bits(PhysicsWorld::StepStartBoxesFor(p, rise, raised, d, t)),
                                  bits(PhysicsWorld::StepStartBoxesGeneral(p, rise, raised, d, t)))
                            << what.str();
                    }
                }
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-8, 8);
    for (int i = 0; i < 20000; ++i) {
        const double s = std::ldexp(1.0, 4 * scale(rng));
        const DVec3 at(unit(rng) * s, unit(rng) * s, unit(rng) * s);
        const double half = std::abs(unit(rng)) * (i % 5 == 0 ? 0.0 : 1.0), radius = std::abs(unit(rng));
        const geom::Probe start{at - DVec3(0.0, half, 0.0), at + DVec3(0.0, half, 0.0), radius};
        const DVec3 lift(0.0, std::abs(unit(rng)) * std::ldexp(1.0, scale(rng)), 0.0);
        const geom::Probe raised{start.p0 + lift, start.p1 + lift, radius};
        const DVec3 d = glm::normalize(DVec3(unit(rng), 0.0, unit(rng)));
        const double t = std::abs(unit(rng)) * std::ldexp(1.0, 4 * scale(rng));
        ASSERT_EQ(bits(PhysicsWorld::StepStartBoxesFor(start, lift.y + 0.02, raised, d, t)),
                  bits(PhysicsWorld::StepStartBoxesGeneral(start, lift.y + 0.02, raised, d, t)))
            << i;
    }
}

// A run of tests near one place keeps the still solids gathered for an earlier region only
// while every box compares with the new region's faces alike: a probe that creeps through a
// field of small boxes (each test gathers again, with hardly any room around it) overlaps and
// meets exactly what the plain queries find, whichever face of a box it comes through.
class NearSolidsTest : public testsupport::PhysicsTest {
protected:
    // A field of 36 blocks of a few heights, the low ones low enough to step onto.
    void BlockField() {
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 6; ++z)
                Box("Block", Vec3(float(x) * 0.9f, 0.15f * float((x * 7 + z * 3) % 5), float(z) * 0.9f),
                    Vec3(0.35f, 0.3f + 0.1f * float((x + z) % 3), 0.4f));
    }
    // The field with another character and a kinematic ball (its centre at `ballY`) among the
    // blocks.
    void BlockFieldWithNeighbours(float ballY) {
        BlockField();
        Mover("Other", Vec3(1.8f, 0.9f, 2.7f));
        auto* ball = Sphere("Ball", Vec3(3.6f, ballY, 1.8f), 0.3f);
        ball->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    }
    void TearDown() override {
        engine::CharacterController::gatherOncePerMove = true;
        engine::CharacterController::clearsStepStartAtOnce = true;
        engine::CharacterController::measuresUprightAtOnce = true;
        engine::PhysicsWorld::readsKeptStillTop = true;
        PhysicsTest::TearDown();
    }
};

TEST_F(NearSolidsTest, KeptStillSolidsAnswerAsThePlainQueries) {
    BlockField();
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids near;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    DVec3 at(2.2, 0.3, 2.2), heading(1.0, 0.0, 0.0);
    int overlapsMet = 0, hitsMet = 0;
    for (int i = 0; i < 3000; ++i) {
        heading = glm::normalize(heading + DVec3(unit(rng), 0.3 * unit(rng), unit(rng)) * 0.4);
        at = glm::clamp(at + heading * 0.02, DVec3(-0.5, -0.4, -0.5), DVec3(5.0, 1.0, 5.0));
        const geom::Probe probe{at, at + DVec3(0.0, 0.25, 0.0), 0.2};
        near.Reset();
        std::vector<std::pair<const engine::Collider*, double>> kept, plain;
        for (const auto& o : world.OverlapNearSolids(*self, near, 0.01f, probe))
            kept.emplace_back(o.collider, o.separation.gap);
        for (const auto& o : world.OverlapSolids(*self, probe))
            plain.emplace_back(o.collider, o.separation.gap);
        ASSERT_EQ(kept, plain) << i;
        overlapsMet += kept.empty() ? 0 : 1;
        geom::SweepResult a, b;
        engine::Collider *hitA = nullptr, *hitB = nullptr;
        const bool metA = world.SweepNearSolids(*self, near, 0.01f, probe, heading, 0.05, a, hitA);
        const bool metB = world.SweepAgainstSolids(*self, probe, heading, 0.05, b, hitB);
        ASSERT_EQ(metA, metB) << i;
        ASSERT_EQ(hitA, hitB) << i;
        if (metA) {
            ++hitsMet;
            ASSERT_EQ(a.distance, b.distance) << i;
        }
    }
    EXPECT_GT(overlapsMet, 100);  // the probe went into boxes and out again
    EXPECT_GT(hitsMet, 100);
}

// A region reaching unequal distances below and above the first test's box, per axis (a
// move's first gather), holds what the plain queries find for that test, and a later test that
// leaves it gathers again: a probe creeping through the field of blocks, beside a moving
// ball and another character, with a run of tests after each gather (overlaps and sweeps up,
// down and across, some far outside the region) answers exactly as the plain queries do.
TEST_F(NearSolidsTest, RegionsReachingUnequallyAnswerAsThePlainQueries) {
    BlockFieldWithNeighbours(0.6f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids near;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), frac(0.0, 1.0);
    auto reach = [&] {
        // Often none at all on some axis, so that the region is the box's own face there.
        auto one = [&] { return frac(rng) < 0.3 ? 0.0f : float(0.6 * frac(rng)); };
        return glm::vec3(one(), one(), one());
    };
    DVec3 at(2.2, 0.3, 2.2), heading(1.0, 0.0, 0.0);
    int overlapsMet = 0, hitsMet = 0;
    for (int i = 0; i < 2000; ++i) {
        heading = glm::normalize(heading + DVec3(unit(rng), 0.3 * unit(rng), unit(rng)) * 0.4);
        at = glm::clamp(at + heading * 0.03, DVec3(-0.5, -0.4, -0.5), DVec3(5.0, 1.2, 5.0));
        near.Reset();
        const glm::vec3 below = reach(), above = reach();
        for (int k = 0; k < 4; ++k) {
            // The first test gathers; the later ones start a little away from it.
            const DVec3 from = at + (k == 0 ? DVec3(0.0) : DVec3(unit(rng), unit(rng), unit(rng)) * 0.3);
            const geom::Probe probe{from, from + DVec3(0.0, 0.25, 0.0), 0.2};
            std::vector<std::pair<const engine::Collider*, double>> kept, plain;
            for (const auto& o : world.OverlapNearSolids(*self, near, below, above, probe))
                kept.emplace_back(o.collider, o.separation.gap);
            for (const auto& o : world.OverlapSolids(*self, probe))
                plain.emplace_back(o.collider, o.separation.gap);
            ASSERT_EQ(kept, plain) << i << ' ' << k;
            overlapsMet += kept.empty() ? 0 : 1;
            const DVec3 dirs[] = {DVec3(0.0, 1.0, 0.0), DVec3(0.0, -1.0, 0.0),
                                  glm::normalize(DVec3(heading.x, 0.0, heading.z))};
            const DVec3& dir = dirs[(i + k) % 3];
            const double distance = 0.5 * frac(rng);
            geom::SweepResult a, b;
            engine::Collider *hitA = nullptr, *hitB = nullptr;
            const bool metA = world.SweepNearSolids(*self, near, 0.01f, probe, dir, distance, a, hitA);
            const bool metB = world.SweepAgainstSolids(*self, probe, dir, distance, b, hitB);
            ASSERT_EQ(metA, metB) << i << ' ' << k;
            ASSERT_EQ(hitA, hitB) << i << ' ' << k;
            if (!metA) continue;
            ++hitsMet;
            ASSERT_EQ(a.distance, b.distance) << i << ' ' << k;
            ASSERT_EQ(a.normal, b.normal) << i << ' ' << k;
        }
    }
    EXPECT_GT(overlapsMet, 300);  // the probe went into boxes and out again
    EXPECT_GT(hitsMet, 300);
}

// A move gathers for the region its passes can reach, farther up (the step) than across or
// down; a move that goes beyond it (up a ramp, off a ledge, pushed out of a wall it was put
// into, scaled up, with a wide skin or a tall step) gathers again and moves exactly as the
// plain queries say.
TEST_F(NearSolidsTest, MovesUpRampsAndLedgesAsThePlainQueries) {
    auto script = [&] {
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
        Box("Ramp", Vec3(3.0f, 0.0f, 0.0f), Vec3(6.0f, 0.4f, 3.0f))
            ->transform()
            .SetEulerAngles(Vec3(0.0f, 0.0f, 30.0f));
        Box("Steep", Vec3(-3.0f, 0.0f, 2.0f), Vec3(4.0f, 0.4f, 2.0f))
            ->transform()
            .SetEulerAngles(Vec3(50.0f, 20.0f, 0.0f));
        Box("Ledge", Vec3(0.0f, 0.12f, -3.0f), Vec3(3.0f, 0.25f, 2.0f));
        Box("Shelf", Vec3(-2.0f, 0.5f, -3.0f), Vec3(1.0f, 0.5f, 1.0f));
        Box("Wall", Vec3(0.0f, 1.0f, 4.5f), Vec3(8.0f, 2.0f, 0.4f));
        struct Kind {
            Vec3 feet;
            float step, skin, scale, speed;
        };
        const Kind kinds[] = {{Vec3(0.5f, 0.02f, 0.0f), 0.3f, 0.02f, 1.0f, 0.08f},
                              {Vec3(0.0f, 0.02f, -1.5f), 0.6f, 0.1f, 1.0f, 0.12f},
                              {Vec3(-1.0f, 0.02f, 1.0f), 0.0f, 0.02f, 1.0f, 0.06f},
                              {Vec3(1.0f, 0.02f, 3.0f), 0.3f, 0.05f, 2.0f, 0.2f},
                              {Vec3(-2.0f, 0.02f, -1.0f), 0.4f, 0.02f, 0.5f, 0.05f}};
        std::vector<engine::CharacterController*> heroes;
        for (const Kind& k : kinds) {
            auto* h = Mover("Hero", k.feet);
            h->SetStepOffset(k.step);
            h->SetSkinWidth(k.skin);
            h->transform().SetLocalScale(Vec3(k.scale));
            heroes.push_back(h);
        }
        std::ostringstream out;
        out.precision(9);
        std::vector<float> fall(heroes.size(), 0.0f);
        for (int frame = 0; frame < 160; ++frame) {
            // Put into the wall: the move's first test pushes it out.
            if (frame == 80) heroes[0]->transform().SetPosition(Vec3(0.0f, 0.05f, 4.1f));
            for (size_t i = 0; i < heroes.size(); ++i) {
                engine::CharacterController* h = heroes[i];
                fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
                if (frame % 45 == 30 && h->isGrounded()) fall[i] = 5.0f;  // a jump
                const float a = float(i) * 1.3f + float(frame) * 0.04f;
                const float speed = kinds[i].speed;
                const int flags = h->Move(Vec3(std::cos(a) * speed, fall[i] / 60.0f, std::sin(a) * speed));
                const Vec3 p = h->transform().position();
                out << frame << ' ' << i << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << flags << '\n';
            }
            Step();
        }
        return out.str();
    };
    engine::CharacterController::gatherOncePerMove = false;
    const std::string plain = script();
    TearDown();
    SetUp();
    engine::CharacterController::gatherOncePerMove = true;
    const std::string gathered = script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, gathered);
}

// A sweep whose box lies in the gathered region and clear of every gathered box meets nothing:
// the probe creeps through the field of blocks beside another character and a moving body, and
// every sweep said clear (up, across, down, slanted; some leaving the small region gathered)
// meets nothing the plain query finds either.
TEST_F(NearSolidsTest, SweepsSaidClearMeetNothing) {
    BlockFieldWithNeighbours(1.2f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids near;
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), frac(0.0, 1.0);
    DVec3 at(2.2, 0.9, 2.2), heading(1.0, 0.0, 0.0);
    int clear = 0, notClear = 0;
    for (int i = 0; i < 3000; ++i) {
        heading = glm::normalize(heading + DVec3(unit(rng), 0.3 * unit(rng), unit(rng)) * 0.4);
        at = glm::clamp(at + heading * 0.03, DVec3(-0.5, 0.2, -0.5), DVec3(5.0, 2.0, 5.0));
        const geom::Probe probe{at, at + DVec3(0.0, 0.25, 0.0), 0.2};
        near.Reset();
        world.OverlapNearSolids(*self, near, i % 3 == 0 ? 0.01f : 0.4f, probe);
        const DVec3 dirs[] = {DVec3(0.0, 1.0, 0.0), glm::normalize(DVec3(heading.x, 0.0, heading.z)),
                              DVec3(0.0, -1.0, 0.0), heading};
        for (const DVec3& dir : dirs) {
            const double distance = 0.4 * frac(rng);
            if (!engine::PhysicsWorld::NearSolidsClear(near, probe, dir, distance)) {
                ++notClear;
                continue;
            }
            ++clear;
            geom::SweepResult r;
            engine::Collider* hit = nullptr;
            ASSERT_FALSE(world.SweepAgainstSolids(*self, probe, dir, distance, r, hit))
                << i << " met " << hit->gameObject().name();
            ASSERT_FALSE(world.SweepNearSolids(*self, near, 0.01f, probe, dir, distance, r, hit)) << i;
        }
    }
    EXPECT_GT(clear, 2000);  // both answers were met often
    EXPECT_GT(notClear, 2000);
}

// Straight down onto a heap of boxes turned about y (tiles side by side, tiles laid twice,
// steps and slabs at many heights, some a hair apart): passing over the boxes a bound shows
// cannot come first gives the same hit, distance, normal and point as sweeping them all.
TEST_F(NearSolidsTest, DownSweepsPassOverOnlyBoxesThatCannotComeFirst) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 5; ++z) {
            const Vec3 at(float(x) * 1.0f, 0.0f, float(z) * 1.0f);
            Box("Tile", at, Vec3(1.0f, 0.5f, 1.0f));
            if ((x + z) % 3 == 0) Box("Twin", at, Vec3(1.0f, 0.5f, 1.0f));  // the same top twice
            auto* step = Box("Step", at + Vec3(unit(rng) - 0.5f, 0.2f * unit(rng), unit(rng) - 0.5f),
                             Vec3(0.3f + unit(rng), 0.5f + 1e-6f * float(x), 0.3f + unit(rng)));
            step->transform().SetEulerAngles(Vec3(0.0f, 90.0f * unit(rng), 0.0f));
        }
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids near;
    std::uniform_real_distribution<double> across(-0.6, 4.6), height(0.3, 1.5), len(0.0, 0.2);
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        const DVec3 at(across(rng), height(rng), across(rng));
        const geom::Probe probe{at, at + DVec3(0.0, len(rng), 0.0), 0.1 + 0.4 * double(i % 5) / 4.0};
        const DVec3 down(0.0, -1.0, 0.0);
        const double distance = 2.0 * double(i % 7 + 1) / 7.0;
        geom::SweepResult a, b, c;
        engine::Collider *hitA = nullptr, *hitB = nullptr, *hitC = nullptr;
        near.Reset();
        const bool metA = world.SweepNearSolids(*self, near, 0.01f, probe, down, distance, a, hitA);
        engine::PhysicsWorld::skipsBeatenSweeps = false;
        near.Reset();
        const bool metB = world.SweepNearSolids(*self, near, 0.01f, probe, down, distance, b, hitB);
        engine::PhysicsWorld::skipsBeatenSweeps = true;
        const bool metC = world.SweepAgainstSolids(*self, probe, down, distance, c, hitC);
        ASSERT_EQ(metA, metB) << i;
        ASSERT_EQ(metA, metC) << i;
        ASSERT_EQ(hitA, hitB) << i;
        ASSERT_EQ(hitA, hitC) << i;
        if (!metA) continue;
        ++hits;
        ASSERT_EQ(a.distance, b.distance) << i;
        ASSERT_EQ(a.distance, c.distance) << i;
        ASSERT_EQ(a.normal, b.normal) << i;
        ASSERT_EQ(a.point, b.point) << i;
        ASSERT_EQ(a.startsInside, b.startsInside) << i;
    }
    EXPECT_GT(hits, 2000);
}

// Upright capsules walking all over the block field, a few centimetres a step, their height
// drifting, their size drawn anew every step.
struct StepStartWalk {
    explicit StepStartWalk(unsigned seed) : rng(seed) {}
    void Next() {
        heading = glm::normalize(heading + DVec3(unit(rng), 0.0, unit(rng)) * 0.4);
        at = glm::clamp(at + heading * 0.03 + DVec3(0.0, 0.05 * unit(rng), 0.0), DVec3(-0.5, 0.0, -0.5),
                        DVec3(5.0, 1.6, 5.0));
        half = 0.3 * Frac();
        radius = 0.1 + 0.3 * Frac();
    }
    geom::Probe ProbeAt(const DVec3& c) const {
        return geom::Probe{c - DVec3(0.0, half, 0.0), c + DVec3(0.0, half, 0.0), radius};
    }
    double Frac() { return frac(rng); }

    std::mt19937 rng;
    std::uniform_real_distribution<double> unit{-1.0, 1.0}, frac{0.0, 1.0};
    DVec3 at{2.2, 0.9, 2.2}, heading{1.0, 0.0, 0.0};
    double half = 0.0, radius = 0.0;
};

// A step's start said clear at once is what its three tests say one by one: upright capsules
// all over a field of blocks (low ones to step onto, tall ones to walk into) beside another
// character and a moving ball, lifted by steps of many heights and sent across every way,
// overlap nothing and sweep clear up and across whenever StepStartClear says so, and gather
// the same solids either way.
TEST_F(NearSolidsTest, StepStartsSaidClearOverlapAndMeetNothing) {
    BlockFieldWithNeighbours(1.2f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids fast, plain;
    StepStartWalk walk(31);
    int clear = 0, notClear = 0;
    for (int i = 0; i < 4000; ++i) {
        walk.Next();
        const DVec3& heading = walk.heading;
        const double lift = 0.6 * walk.Frac(), skin = 0.01 + 0.05 * walk.Frac(), across = 0.25 * walk.Frac() + 1e-6;
        const DVec3 up(0.0, lift, 0.0), horizontal = DVec3(heading.x, 0.0, heading.z) * across;
        const DVec3 upDir = up / glm::length(up), acrossDir = horizontal / glm::length(horizontal);
        const glm::vec3 below(float(across) + 0.02f, float(across) + 0.05f, float(across) + 0.02f);
        const glm::vec3 above(float(across) + 0.02f, float(lift + across) + 0.03f, float(across) + 0.02f);
        const geom::Probe start = walk.ProbeAt(walk.at), raised = walk.ProbeAt(walk.at + up);
        fast.Reset();
        plain.Reset();
        const bool said = world.StepStartClear(*self, fast, below, above, start, glm::length(up) + skin, raised,
                                               acrossDir, glm::length(horizontal) + skin);
        const bool overlaps = !world.OverlapNearSolids(*self, plain, below, above, start).empty();
        ASSERT_EQ(fast.region.min, plain.region.min) << i;  // gathered alike
        ASSERT_EQ(fast.region.max, plain.region.max) << i;
        ASSERT_EQ(fast.items.size(), plain.items.size()) << i;
        for (size_t k = 0; k < fast.items.size(); ++k) ASSERT_EQ(fast.items[k].collider, plain.items[k].collider);
        const bool upClear = engine::PhysicsWorld::NearSolidsClear(plain, start, upDir, glm::length(up) + skin);
        const bool acrossClear =
            engine::PhysicsWorld::NearSolidsClear(plain, raised, acrossDir, glm::length(horizontal) + skin);
        if (said) {
            ++clear;
            ASSERT_FALSE(overlaps) << i;
            ASSERT_TRUE(upClear) << i;
            ASSERT_TRUE(acrossClear) << i;
        } else {
            ++notClear;
        }
    }
    EXPECT_GT(clear, 1000);  // both answers were met often
    EXPECT_GT(notClear, 1000);
}

// The moving solids a gather takes are exactly those whose boxes meet its region, its own
// passed over: a crowd of characters and kinematic balls all round a walker (beside, above,
// below, at its edges, one of them in another layer) among the blocks, the walker's step
// starts gathering regions of many sizes that take a few of them or none.
TEST_F(NearSolidsTest, GatheredMovingSolidsAreTheOnesWhoseBoxesMeetTheRegion) {
    BlockField();
    std::vector<const engine::Collider*> crowd;
    const float heights[] = {-2.45f, -0.4f, 0.3f, 2.35f};  // below the walker, at its feet, beside it, above
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z) {
            const Vec3 at(float(x) * 1.7f - 0.2f, heights[(x * 3 + z) % 4], float(z) * 1.7f - 0.2f);
            if ((x + z) % 3 == 0) {
                auto* ball = Sphere("Ball", at + Vec3(0.0f, 0.8f, 0.0f), 0.25f);
                ball->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                crowd.push_back(ball);
            } else {
                crowd.push_back(Mover("Other", at, (x * z) % 7 == 3 ? engine::Layer::Wall : 12));
            }
        }
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    crowd.push_back(self);  // never gathered
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids near;
    StepStartWalk walk(41);
    int some = 0, none = 0;
    for (int i = 0; i < 3000; ++i) {
        walk.Next();
        const double lift = 0.6 * walk.Frac(), across = 0.3 * walk.Frac() + 1e-6;
        const DVec3 horizontal = DVec3(walk.heading.x, 0.0, walk.heading.z) * across;
        const glm::vec3 below(float(across) + 0.02f, float(across) + 0.05f, float(across) + 0.02f);
        const glm::vec3 above(float(across) + 0.02f, float(lift + across) + 0.03f, float(across) + 0.02f);
        near.Reset();
        world.StepStartClear(*self, near, below, above, walk.ProbeAt(walk.at), lift + 0.02,
                             walk.ProbeAt(walk.at + DVec3(0.0, lift, 0.0)),
                             horizontal / glm::length(horizontal), glm::length(horizontal) + 0.02);
        ASSERT_TRUE(near.valid);
        std::vector<const engine::Collider*> gathered, meeting;
        for (const auto& item : near.items)
            if (std::find(crowd.begin(), crowd.end(), item.collider) != crowd.end())
                gathered.push_back(item.collider);
        for (const engine::Collider* c : crowd) {
            const engine::Aabb* box = world.PlacedBox(*c);
            if (c != self && box && box->Overlaps(near.region) &&
                !engine::Physics::GetIgnoreLayerCollision(c->gameObject().layer(),
                                                          self->gameObject().layer()))
                meeting.push_back(c);
        }
        std::sort(gathered.begin(), gathered.end());
        std::sort(meeting.begin(), meeting.end());
        ASSERT_EQ(gathered, meeting) << i;
        ++(meeting.empty() ? none : some);
    }
    EXPECT_GT(some, 500);  // both were met often
    EXPECT_GT(none, 500);
}

// A mover refreshed from its moves' measures gets the bounds its shape has, to the bit: the
// floats of Shape::AabbMin and AabbMax, at scales that leave a core, a point core, a sliver
// and nothing, turned by negative scales, from places with zeros of both signs, huge,
// tiny, infinite and not-a-number numbers.
TEST_F(NearSolidsTest, MoveMeasuresGiveTheShapesBounds) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    auto bits = [](const engine::Aabb& b) {
        std::ostringstream out;
        for (float f : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}) out << std::bit_cast<uint32_t>(f) << ' ';
        return out.str();
    };
    const Vec3 scales[] = {Vec3(1.0f),          Vec3(1.5f, 0.8f, 1.5f), Vec3(1.0f, 0.0f, 1.0f), Vec3(1e-3f, 1.0f, 1e-3f),
                           Vec3(0.0f),          Vec3(-1.0f, 2.0f, 1.0f), Vec3(1.0f, -1.0f, -0.5f)};
    const Vec3 origins[] = {Vec3(1.5f, -0.98f, 3.25f), Vec3(-0.0f), Vec3(0.0f), Vec3(-0.0f, -1.0f, 0.0f),
                            Vec3(3e38f, -3e38f, 1e38f), Vec3(1e-45f, -1e-45f, 1e-40f), Vec3(inf, -inf, 1.0f),
                            Vec3(nan, 2.0f, 3.0f), Vec3(1.0f, nan, 3.0f), Vec3(1.0f, 2.0f, nan)};
    for (const Vec3& scale : scales) {
        auto* hero = Mover("Hero", Vec3(40.0f, 0.0f, 40.0f));
        hero->SetCenter(Vec3(0.0f, 1.0f, -0.0f));
        hero->transform().SetLocalScale(scale);
        hero->Move(Vec3(0.01f, 0.0f, 0.0f));  // measures at this scale
        for (const Vec3& origin : origins) {
            engine::geom::Shape shape;
            engine::Aabb box;
            bool empty = false;
            ASSERT_TRUE(hero->MoveShapeByMoveMeasures(shape, box, origin, scale, empty));
            const engine::Aabb bounds{Vec3(shape.AabbMin()), Vec3(shape.AabbMax())};
            EXPECT_EQ(bits(box), bits(bounds)) << "scale " << scale.x << ' ' << scale.y << ' ' << scale.z
                                               << " at " << origin.x << ' ' << origin.y << ' ' << origin.z;
        }
        engine::Destroy(&hero->gameObject());
        Step();
    }
}

// StepStartClear, its boxes worked out two lanes at a time, answers and gathers as the same
// steps one number at a time do: upright capsules all over a field of blocks beside another
// character and a moving ball, lifted by steps of many heights (none among them) and sent
// across every way, some from a region already gathered.
TEST_F(NearSolidsTest, StepStartsTellClearAsTheirBoxesOneByOne) {
    BlockFieldWithNeighbours(1.2f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids lanes, general;
    StepStartWalk walk(37);
    int clear = 0, notClear = 0;
    for (int i = 0; i < 4000; ++i) {
        walk.Next();
        const DVec3& heading = walk.heading;
        const double lift = i % 11 == 0 ? 0.0 : 0.6 * walk.Frac(), skin = 0.01 + 0.05 * walk.Frac();
        const double across = 0.25 * walk.Frac() + 1e-6;
        const DVec3 horizontal = DVec3(heading.x, 0.0, heading.z) * across;
        const DVec3 acrossDir = horizontal / glm::length(horizontal);
        const glm::vec3 below(float(across) + 0.02f, float(across) + 0.05f, float(across) + 0.02f);
        const glm::vec3 above(float(across) + 0.02f, float(lift + across) + 0.03f, float(across) + 0.02f);
        const geom::Probe start = walk.ProbeAt(walk.at), raised = walk.ProbeAt(walk.at + DVec3(0.0, lift, 0.0));
        if (i % 3 != 0) {  // every third from the region the last one gathered
            lanes.Reset();
            general.Reset();
        }
        const bool byLanes = world.StepStartClear(*self, lanes, below, above, start, lift + skin, raised, acrossDir,
                                                  glm::length(horizontal) + skin);
        const bool oneByOne = world.StepStartClearGeneral(*self, general, below, above, start, lift + skin, raised,
                                                          acrossDir, glm::length(horizontal) + skin);
        ASSERT_EQ(byLanes, oneByOne) << i;
        ASSERT_EQ(lanes.valid, general.valid) << i;
        ASSERT_EQ(lanes.region.min, general.region.min) << i;
        ASSERT_EQ(lanes.region.max, general.region.max) << i;
        ASSERT_EQ(lanes.items.size(), general.items.size()) << i;
        for (size_t k = 0; k < lanes.items.size(); ++k) ASSERT_EQ(lanes.items[k].collider, general.items[k].collider);
        ++(byLanes ? clear : notClear);
    }
    EXPECT_GT(clear, 1000);  // both answers were met often
    EXPECT_GT(notClear, 1000);
}

// Looks at the gathered boxes answer alike whether the highest still top is read from the list
// or from the copy kept beside it: upright capsules walking over the block field (every other
// one leaping, wholly above the blocks around) beside another character and a moving ball,
// their step starts and their sweeps up, across and down, from regions gathered anew, kept as
// they stand and gathered again around a kept still list; the copy is the list's first top to
// the bit.
TEST_F(NearSolidsTest, KeptStillTopAnswersAsTheListsOwn) {
    BlockFieldWithNeighbours(1.2f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids kept, listed;
    StepStartWalk walk(41);
    int above = 0, among = 0, clear = 0, notClear = 0;
    for (int i = 0; i < 4000; ++i) {
        walk.Next();
        const DVec3& heading = walk.heading;
        const double lift = 0.6 * walk.Frac(), skin = 0.01 + 0.05 * walk.Frac();
        const double across = 0.25 * walk.Frac() + 1e-6;
        const DVec3 horizontal = DVec3(heading.x, 0.0, heading.z) * across;
        const DVec3 acrossDir = horizontal / glm::length(horizontal);
        const glm::vec3 below(float(across) + 0.02f, float(across) + 0.05f, float(across) + 0.02f);
        const glm::vec3 upward(float(across) + 0.02f, float(lift + across) + 0.03f, float(across) + 0.02f);
        const DVec3 feet = walk.at + DVec3(0.0, i % 2 == 0 ? 0.0 : 0.9, 0.0);  // every other one in a leap
        const geom::Probe start = walk.ProbeAt(feet), raised = walk.ProbeAt(feet + DVec3(0.0, lift, 0.0));
        if (i % 4 != 0) {  // every fourth from the region the last one gathered
            kept.Reset();
            listed.Reset();
        }
        const bool byKept = world.StepStartClear(*self, kept, below, upward, start, lift + skin, raised,
                                                 acrossDir, glm::length(horizontal) + skin);
        engine::PhysicsWorld::readsKeptStillTop = false;
        const bool byList = world.StepStartClear(*self, listed, below, upward, start, lift + skin, raised,
                                                 acrossDir, glm::length(horizontal) + skin);
        engine::PhysicsWorld::readsKeptStillTop = true;
        ASSERT_EQ(byKept, byList) << i;
        ++(byKept ? clear : notClear);
        ASSERT_EQ(kept.stillItems, listed.stillItems) << i;
        if (kept.stillItems > 0) {
            ASSERT_EQ(std::bit_cast<uint32_t>(kept.stillItemsTop),
                      std::bit_cast<uint32_t>(kept.items[0].box.max.y))
                << i;
            ++(kept.stillItemsTop < float(feet.y - walk.half - walk.radius) ? above : among);
        }
        const DVec3 dirs[] = {DVec3(0.0, 1.0, 0.0), acrossDir, DVec3(0.0, -1.0, 0.0),
                              glm::normalize(acrossDir + DVec3(0.0, 0.5, 0.0))};
        for (const DVec3& dir : dirs) {
            const double distance = 0.3 * walk.Frac();
            const bool keptClear = engine::PhysicsWorld::NearSolidsClear(kept, start, dir, distance);
            engine::PhysicsWorld::readsKeptStillTop = false;
            const bool listClear = engine::PhysicsWorld::NearSolidsClear(kept, start, dir, distance);
            engine::PhysicsWorld::readsKeptStillTop = true;
            ASSERT_EQ(keptClear, listClear) << i;
        }
    }
    EXPECT_GT(above, 500);  // every answer was met often
    EXPECT_GT(among, 500);
    EXPECT_GT(clear, 1000);
    EXPECT_GT(notClear, 1000);
}

// Moves whose steps start clear at once go exactly where moves testing each pass go: heroes
// of many sizes, steps and skins walk over open ground, onto and off low ledges, into walls,
// over a sinking block and into each other.
TEST_F(NearSolidsTest, StepsStartingClearAtOnceMoveAsTestingEachPass) {
    auto script = [&] {
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
        Box("Ledge", Vec3(0.0f, 0.1f, -2.0f), Vec3(3.0f, 0.2f, 1.0f));
        Box("Kerb", Vec3(2.0f, 0.02f, 1.0f), Vec3(0.3f, 0.06f, 3.0f));
        Box("Wall", Vec3(0.0f, 1.0f, 3.5f), Vec3(8.0f, 2.0f, 0.4f));
        auto* sinking = Box("Sinking", Vec3(-2.0f, 0.1f, 0.0f), Vec3(1.0f, 0.2f, 1.0f));
        struct Kind {
            Vec3 feet;
            float step, skin, scale, speed;
        };
        const Kind kinds[] = {{Vec3(0.5f, 0.02f, 0.0f), 0.3f, 0.02f, 1.0f, 0.07f},
                              {Vec3(0.0f, 0.02f, -1.0f), 0.5f, 0.08f, 1.0f, 0.1f},
                              {Vec3(-1.5f, 0.02f, 1.0f), 1e-10f, 0.02f, 1.0f, 0.05f},
                              {Vec3(1.5f, 0.02f, 2.5f), 0.3f, 0.04f, 1.5f, 0.15f},
                              {Vec3(-0.5f, 0.02f, -0.5f), 0.2f, 0.02f, 0.5f, 0.04f},
                              {Vec3(1.2f, 0.02f, 0.2f), 0.3f, 0.02f, 1.0f, 0.06f}};
        std::vector<engine::CharacterController*> heroes;
        for (const Kind& k : kinds) {
            auto* h = Mover("Hero", k.feet);
            h->SetStepOffset(k.step);
            h->SetSkinWidth(k.skin);
            h->transform().SetLocalScale(Vec3(k.scale));
            heroes.push_back(h);
        }
        std::ostringstream out;
        std::vector<float> fall(heroes.size(), 0.0f);
        for (int frame = 0; frame < 200; ++frame) {
            if (frame == 100) sinking->transform().SetPosition(Vec3(-2.0f, -0.3f, 0.0f));
            for (size_t i = 0; i < heroes.size(); ++i) {
                engine::CharacterController* h = heroes[i];
                fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
                if (frame % 60 == 45 && h->isGrounded()) fall[i] = 4.0f;  // a jump
                const float a = float(i) * 1.1f + float(frame) * 0.05f;
                const float speed = kinds[i].speed;
                const int flags = h->Move(Vec3(std::cos(a) * speed, fall[i] / 60.0f, std::sin(a) * speed));
                out << frame << ' ' << i << ' ' << flags << ' ';
                testsupport::Bits(out, DVec3(h->transform().position()));
                testsupport::Bits(out, DVec3(h->velocity()));
                out << '\n';
            }
            Step();
        }
        return out.str();
    };
    engine::CharacterController::clearsStepStartAtOnce = false;
    const std::string plain = script();
    TearDown();
    SetUp();
    engine::CharacterController::clearsStepStartAtOnce = true;
    const std::string atOnce = script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, atOnce);
}

// Up and down passes that take their length and direction from the motion's y alone move
// as passes that work them out as any slide: characters of several sizes, skins and scales
// (one scaled to its mirror image) over a floor, a ledge and under a low ceiling, told
// straight up and down by tiny, small, large and signed-zero amounts, with gravity's falls
// and jumps, standing, walking and running into a wall (each step's lift, its way back down,
// a lift bumping the ceiling, a fall of a character going nowhere across).
TEST_F(NearSolidsTest, UprightPassesMeasuredAtOnceMoveAsWorkingOutTheirLengths) {
    auto script = [&] {
        Box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
        Box("Ledge", Vec3(0.0f, 0.1f, -2.0f), Vec3(3.0f, 0.2f, 1.0f));
        Box("Ceiling", Vec3(3.0f, 2.6f, 0.0f), Vec3(2.0f, 0.2f, 2.0f));
        Box("Wall", Vec3(0.0f, 1.0f, 3.5f), Vec3(8.0f, 2.0f, 0.4f));
        struct Kind {
            Vec3 feet, scale;
            float step, skin;
        };
        const Kind kinds[] = {{Vec3(0.5f, 0.02f, 0.0f), Vec3(1.0f), 0.3f, 0.02f},
                              {Vec3(3.0f, 0.02f, 0.0f), Vec3(1.0f), 0.5f, 0.08f},  // under the ceiling
                              {Vec3(0.0f, 0.02f, -1.2f), Vec3(0.5f), 0.2f, 0.02f},
                              {Vec3(-1.5f, 0.02f, 2.5f), Vec3(-1.0f, 1.5f, 1.0f), 0.3f, 0.04f},
                              {Vec3(-3.0f, 0.5f, 0.0f), Vec3(1.0f), 0.0f, 0.02f}};  // no step: plain passes
        std::vector<engine::CharacterController*> heroes;
        for (const Kind& k : kinds) {
            auto* h = Mover("Hero", k.feet);
            h->SetStepOffset(k.step);
            h->SetSkinWidth(k.skin);
            h->transform().SetLocalScale(k.scale);
            heroes.push_back(h);
        }
        // Straight up and down by these, between the walks below.
        const float ups[] = {1e-38f, -1e-38f, 1e-12f, -1e-9f, 1e-9f, 2e-9f, -0.0f,
                             0.0f,   0.013f,  -0.25f, 0.7f,   -3.0f, 40.0f, -1e3f};
        std::ostringstream out;
        auto record = [&](int frame, size_t i, int flags) {
            const engine::CharacterController* h = heroes[i];
            out << frame << ' ' << i << ' ' << flags << ' ';
            testsupport::Bits(out, DVec3(h->transform().position()));
            testsupport::Bits(out, DVec3(h->velocity()));
            out << '\n';
        };
        std::vector<float> fall(heroes.size(), 0.0f);
        for (int frame = 0; frame < 120; ++frame) {
            for (size_t i = 0; i < heroes.size(); ++i) {
                engine::CharacterController* h = heroes[i];
                if (frame % 10 == 5) {
                    record(frame, i, h->Move(Vec3(0.0f, ups[(frame / 10 + i) % std::size(ups)], 0.0f)));
                    continue;
                }
                fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
                if (frame % 40 == 20 && h->isGrounded()) fall[i] = 5.0f;  // a jump
                const float a = float(i) * 1.3f + float(frame) * 0.07f;
                const float speed = frame % 3 == 0 ? 0.0f : 0.02f + 0.04f * float(i);
                record(frame, i, h->Move(Vec3(std::cos(a) * speed, fall[i] / 60.0f, std::sin(a) * speed)));
            }
            Step();
        }
        return out.str();
    };
    engine::CharacterController::measuresUprightAtOnce = false;
    const std::string plain = script();
    TearDown();
    SetUp();
    engine::CharacterController::measuresUprightAtOnce = true;
    const std::string atOnce = script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, atOnce);
}

// The lava arena with characters spread over it, driven through a fixed script.
class MoverShortcutTest : public testsupport::LavaArenaTest {
protected:
    void TearDown() override {
        engine::CharacterController::gatherOncePerMove = true;
        engine::CharacterController::clearsStepStartAtOnce = true;
        engine::CharacterController::measuresUprightAtOnce = true;
        engine::PhysicsWorld::keepsDownAnswers = true;
        LavaArenaTest::TearDown();
    }

    // Every character's position, flags and velocity after every move, and every hit.
    std::string Script() {
        // Tile middles, a rim tile by the walls, the seam between two tiles, two characters
        // side by side (they block each other).
        const Vec3 starts[] = {Top(30), Top(0),  Top(4),  (Top(30) + Top(31)) * 0.5f,
                               Top(56), Top(60), Top(22), Top(22) + Vec3(1.05f, 0, 0)};
        std::vector<engine::CharacterController*> heroes;
        std::ostringstream out;
        out.precision(9);
        for (const Vec3& s : starts) {
            auto* hero = Mover("Hero", s + Vec3(0, 0.02f, 0), engine::Layer::Player);
            hero->gameObject().AddComponent<testsupport::ContactLog>();
            heroes.push_back(hero);
        }
        std::vector<float> fall(heroes.size(), 0.0f);
        engine::BoxCollider* crate = nullptr;
        for (int frame = 0; frame < 150; ++frame) {
            if (frame == 40) SetTileHeight(30, -8.0f);          // sinks under the first one
            if (frame == 60) SetTileHeight(31, -6.05f + 0.2f);  // a ledge to step onto
            if (frame == 90) SetTileHeight(31, -6.05f + 0.6f);  // too tall to step onto
            // A crate appears in front of one and is later carried in front of another: a
            // still collider that comes, then moves.
            auto ahead = [&](size_t i) {
                const float a = float(i) * 0.9f + float(frame) * 0.02f;
                return heroes[i]->transform().position() + Vec3(std::cos(a), 1.0f, std::sin(a)) * 0.9f;
            };
            if (frame == 70) crate = Box("Crate", ahead(1), Vec3(0.6f, 2.0f, 0.6f), engine::Layer::Wall);
            if (frame == 100) crate->transform().SetPosition(ahead(2));
            for (size_t i = 0; i < heroes.size(); ++i) {
                engine::CharacterController* h = heroes[i];
                const float a = float(i) * 0.9f + float(frame) * 0.02f;
                const float speed = i % 3 == 0 ? 1.0f : 0.07f;  // some run into walls and edges
                fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
                if (frame % 50 == 25 && h->isGrounded()) fall[i] = 6.0f;  // a jump
                Vec3 motion(std::cos(a) * speed, fall[i] / 60.0f, std::sin(a) * speed);
                if (frame % 37 == 0) motion = Vec3(0.0f);  // standing still
                int flags = h->Move(motion);
                const Vec3 p = h->transform().position(), v = h->velocity();
                out << frame << ' ' << i << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << flags << ' '
                    << v.x << ' ' << v.y << ' ' << v.z << '\n';
                for (const std::string& line :
                     h->gameObject().GetComponent<testsupport::ContactLog>()->Take())
                    if (line.rfind("hit:", 0) == 0) out << "  " << line << '\n';
            }
            Step();
        }
        return out.str();
    }
};

TEST_F(MoverShortcutTest, GatheringOncePerMoveMovesExactlyAsQueryingEverySlide) {
    engine::CharacterController::gatherOncePerMove = false;
    const std::string plain = Script();
    TearDown();
    SetUp();
    engine::CharacterController::gatherOncePerMove = true;
    const std::string gathered = Script();
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.find("hit:Crate"), std::string::npos);  // the script meets what came
    EXPECT_EQ(plain, gathered);
}

// Steps whose start is said clear at once (no overlap, nothing up nor across) move every
// character as steps that test each pass one by one, over the arena's tiles, seams, ledges,
// a crate that comes and moves, and characters side by side.
TEST_F(MoverShortcutTest, StepsStartingClearAtOnceMoveExactlyAsTestingEachPass) {
    engine::CharacterController::clearsStepStartAtOnce = false;
    const std::string plain = Script();
    TearDown();
    SetUp();
    engine::CharacterController::clearsStepStartAtOnce = true;
    const std::string atOnce = Script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, atOnce);
}

// Up and down passes measured from their motion's y alone move every character as passes that
// work out their length and direction as any slide (the arena's steps, falls and jumps).
TEST_F(MoverShortcutTest, UprightPassesMeasuredAtOnceMoveExactlyAsWorkingThemOut) {
    engine::CharacterController::measuresUprightAtOnce = false;
    const std::string plain = Script();
    TearDown();
    SetUp();
    engine::CharacterController::measuresUprightAtOnce = true;
    const std::string atOnce = Script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, atOnce);
}

// Steps back down that trust what an earlier one kept about the floor move every character
// as steps that look at every candidate do (tile seams, a sinking tile, ledges, a crate that
// comes and moves, characters side by side).
TEST_F(MoverShortcutTest, KeptDownAnswersMoveExactlyAsSweepingEveryCandidate) {
    engine::PhysicsWorld::keepsDownAnswers = false;
    const std::string plain = Script();
    TearDown();
    SetUp();
    engine::PhysicsWorld::keepsDownAnswers = true;
    const std::string kept = Script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, kept);
}

// A mover keeps the still solids it gathered for the next move whose region compares alike
// with their boxes. Between two moves of one frame (no sync between them) a tile's layer, a
// mover's own layer and the world's slots change; each character walks slowly so that most
// of its moves keep what the last one gathered, and some move twice a frame.
TEST_F(MoverShortcutTest, KeptStillSolidsFollowWhatChangesBetweenMoves) {
    bool fellThrough = false, blocked = false;
    auto script = [&] {
        engine::Physics::IgnoreLayerCollision(engine::Layer::Player, engine::Layer::Grass);
        engine::Physics::IgnoreLayerCollision(engine::Layer::Grass, engine::Layer::Default);
        auto setTileLayer = [&](int i, int layer) {
            for (int c = 0; c < tile[i]->childCount(); ++c)
                tile[i]->GetChild(c)->gameObject().SetLayer(layer);
        };
        const Vec3 starts[] = {Top(30), Top(22), Top(4), Top(40), Top(31) + Vec3(1.2f, 0, 0)};
        std::vector<engine::CharacterController*> heroes;
        for (const Vec3& s : starts)
            heroes.push_back(Mover("Hero", s + Vec3(0, 0.02f, 0), engine::Layer::Player));
        std::vector<float> fall(heroes.size(), 0.0f);
        std::ostringstream out;
        out.precision(9);
        fellThrough = blocked = false;
        for (int frame = 0; frame < 90; ++frame) {
            for (size_t i = 0; i < heroes.size(); ++i) {
                // Changes after the first character's move and before the others' of this frame.
                if (i == 1 && frame == 20) setTileLayer(22, engine::Layer::Grass);  // hero 1 falls through
                if (i == 1 && frame == 40) setTileLayer(22, engine::Layer::Default);
                if (i == 2 && frame == 30) heroes[2]->gameObject().SetLayer(engine::Layer::Grass);
                if (i == 2 && frame == 33) heroes[2]->gameObject().SetLayer(engine::Layer::Player);
                if (i == 3 && frame == 40) {
                    // Solids that come move the world's slots; the last one stands in the way.
                    for (int k = 0; k < 40; ++k) Box("Far", Vec3(40.0f + float(k), 0, 40.0f), Vec3(0.5f));
                    Box("Crate", heroes[3]->transform().position() + Vec3(0.8f, 1.0f, 0.0f), Vec3(0.5f, 2, 2),
                        engine::Layer::Wall);
                }
                engine::CharacterController* h = heroes[i];
                const float a = float(i) * 1.3f;
                fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
                const Vec3 motion(std::cos(a) * 0.04f, fall[i] / 60.0f, std::sin(a) * 0.04f);
                for (int twice = 0; twice < (i == 0 ? 2 : 1); ++twice) {
                    const int flags = h->Move(i == 3 ? Vec3(0.04f, motion.y, 0.0f) : motion);
                    const Vec3 p = h->transform().position();
                    if (i == 1 && frame == 39) fellThrough = p.y < -1.5f;
                    if (i == 3 && frame > 40) blocked = blocked || (flags & engine::CollisionSides) != 0;
                    out << frame << ' ' << i << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << flags
                        << '\n';
                }
            }
            Step();
        }
        return out.str();
    };
    engine::CharacterController::gatherOncePerMove = false;
    const std::string plain = script();
    TearDown();
    SetUp();
    engine::CharacterController::gatherOncePerMove = true;
    const std::string gathered = script();
    // What the changes do, the plain way: a character falls through a tile it no longer
    // collides with, and one walks into the crate.
    EXPECT_TRUE(fellThrough);
    EXPECT_TRUE(blocked);
    EXPECT_EQ(plain, gathered);
}

// A move takes the moving solids around it from the short list, passing over its own entry,
// unless a box there that meets its region is not finite: then it asks the grid, as the plain
// queries do. Characters walk among kinematic balls; one ball grows so large that its box
// overflows to infinity (its centre and radius stay finite) and shrinks back, and another
// flies off to infinity and comes back; the gathered moves go exactly where the plain ones go.
TEST_F(MoverShortcutTest, MovingSolidsWithBoxesThatAreNotFiniteAnswerAsTheGrid) {
    auto script = [&] {
        std::vector<engine::CharacterController*> heroes;
        std::vector<engine::SphereCollider*> balls;
        const int order[] = {0, 1, 2, 3};
        for (int i : order) {
            const Vec3 at = Top(22) + Vec3(float(i) * 1.1f - 1.6f, 0.02f, float(i % 2) * 0.9f);
            // Balls and characters listed in turns, so that each character's entry stands elsewhere.
            auto* ball = Sphere("Ball", at + Vec3(0.5f, 0.6f, 0.6f), 0.3f);
            ball->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            balls.push_back(ball);
            heroes.push_back(Mover("Hero", at, engine::Layer::Player));
        }
        std::ostringstream out;
        out.precision(9);
        std::vector<float> fall(heroes.size(), 0.0f);
        const float inf = std::numeric_limits<float>::infinity();
        for (int frame = 0; frame < 80; ++frame) {
            if (frame == 20) balls[1]->SetRadius(3e38f);  // its box's far faces round to infinity
            if (frame == 35) balls[1]->SetRadius(0.3f);
            if (frame == 45) balls[2]->transform().SetPosition(Vec3(inf, 0.0f, 0.0f));
            if (frame == 60) balls[2]->transform().SetPosition(Top(22) + Vec3(0.0f, 0.8f, 0.0f));
            for (size_t k = 0; k < balls.size(); ++k)
                if (k != 2 || frame < 45 || frame >= 60)
                    balls[k]->transform().SetPosition(balls[k]->transform().position() +
                                                      Vec3(0.03f * std::cos(float(frame + k)), 0.0f, 0.02f));
            for (size_t i = 0; i < heroes.size(); ++i) {
                engine::CharacterController* h = heroes[i];
                fall[i] = h->isGrounded() ? -1.0f : fall[i] - 9.81f / 60.0f;
                const float a = float(i) * 1.7f + float(frame) * 0.05f;
                const int flags = h->Move(Vec3(std::cos(a) * 0.06f, fall[i] / 60.0f, std::sin(a) * 0.06f));
                const Vec3 p = h->transform().position();
                out << frame << ' ' << i << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << flags << '\n';
            }
            Step();
        }
        return out.str();
    };
    engine::CharacterController::gatherOncePerMove = false;
    const std::string plain = script();
    TearDown();
    SetUp();
    engine::CharacterController::gatherOncePerMove = true;
    const std::string gathered = script();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, gathered);
}

// A mover keeps the capsule's measures from one move to the next while its centre, radius,
// height and world scale stay as they were. Each change between two moves walks the
// character exactly as when the measures are worked out again after it (SetRadius with the
// radius it has throws them away).
TEST_F(MoverShortcutTest, KeptMeasuresFollowTheCapsuleAndItsScale) {
    struct Change {
        const char* name;
        std::function<void(engine::CharacterController&)> apply;
    };
    const Change changes[] = {
        {"centre", [](engine::CharacterController& c) { c.SetCenter(Vec3(0.0f, 1.4f, 0.0f)); }},
        {"radius", [](engine::CharacterController& c) { c.SetRadius(0.3f); }},
        {"height", [](engine::CharacterController& c) { c.SetHeight(3.0f); }},
        {"scale",
         [](engine::CharacterController& c) { c.transform().SetLocalScale(Vec3(1.5f, 0.8f, 1.5f)); }},
        {"scale of one axis",
         [](engine::CharacterController& c) { c.transform().SetLocalScale(Vec3(1, 1, 2)); }},
        {"scale to nothing", [](engine::CharacterController& c) { c.transform().SetLocalScale(Vec3(0.0f)); }},
        {"parent's scale",
         [](engine::CharacterController& c) {
             auto* holder = engine::GameObject::Create("Holder");
             holder->transform().SetLocalScale(Vec3(1.3f));
             c.transform().SetParent(&holder->transform(), true);
         }},
    };
    for (const Change& change : changes) {
        auto walk = [&](bool measureAgain) {
            auto* hero = Mover("Hero", Top(22) + Vec3(0, 0.02f, 0), engine::Layer::Player);
            hero->SetCenter(Vec3(0.0f, 1.0f, 0.0f));
            Box("Wall", Top(22) + Vec3(0.9f, 1.0f, 0.0f), Vec3(0.2f, 2.0f, 2.0f), engine::Layer::Wall);
            std::ostringstream out;
            out.precision(9);
            float fall = 0.0f;
            for (int frame = 0; frame < 40; ++frame) {
                if (frame == 12 || frame == 25) {
                    change.apply(*hero);
                    if (measureAgain) hero->SetRadius(hero->radius());
                    if (frame == 25) hero->transform().SetLocalScale(Vec3(1.0f));  // and back
                }
                fall = hero->isGrounded() ? -1.0f : fall - 9.81f / 60.0f;
                const int flags = hero->Move(Vec3(0.05f, fall / 60.0f, 0.01f));
                const Vec3 p = hero->transform().position();
                out << frame << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << flags << '\n';
                Step();
            }
            return out.str();
        };
        const std::string kept = walk(false);
        TearDown();
        SetUp();
        const std::string again = walk(true);
        TearDown();
        SetUp();
        EXPECT_EQ(kept, again) << change.name;
    }
}

// The short list of moving solids a move tests in place of the grid keeps to what the broad
// phase holds through every way a collider joins, leaves or changes what it is.
TEST_F(MoverShortcutTest, MovingSolidsListFollowsEveryChange) {
    auto* hero = Mover("Hero", Top(30) + Vec3(0, 0.02f, 0), engine::Layer::Player);
    auto* other = Mover("Other", Top(31) + Vec3(0, 0.02f, 0), engine::Layer::Player);
    auto* ball = Sphere("Ball", Top(22) + Vec3(0, 1, 0), 0.3f);
    ball->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* shot = Sphere("Shot", Top(4) + Vec3(0, 1, 0), 0.2f);
    shot->SetIsTrigger(true);
    shot->gameObject().AddComponent<engine::Rigidbody>();
    auto* child = Sphere("Held", Vec3(0), 0.1f);
    child->transform().SetParent(&other->transform());
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"placed", [] {}},
        {"a body's solid turns trigger", [&] { ball->SetIsTrigger(true); }},
        {"a shot turns solid", [&] { shot->SetIsTrigger(false); }},
        {"and back",
         [&] {
             ball->SetIsTrigger(false);
             shot->SetIsTrigger(true);
         }},
        {"a mover scaled to nothing", [&] { other->transform().SetLocalScale(Vec3(0.0f)); }},
        {"and back to size", [&] { other->transform().SetLocalScale(Vec3(1.0f)); }},
        {"a held collider let go", [&] { child->transform().SetParent(nullptr); }},
        {"a body removed", [&] { engine::Destroy(ball->gameObject().GetComponent<engine::Rigidbody>()); }},
        {"a mover switched off", [&] { hero->gameObject().SetActive(false); }},
        {"and on", [&] { hero->gameObject().SetActive(true); }},
        {"a mover destroyed", [&] { engine::Destroy(&other->gameObject()); }},
    };
    for (const Change& c : changes) {
        c.apply();
        Step();
        EXPECT_TRUE(World().MovingSolidsMatchBroadPhase()) << c.name;
        hero->Move(Vec3(0.01f, -0.01f, 0.0f));
        EXPECT_TRUE(World().MovingSolidsMatchBroadPhase()) << c.name << ", after a move";
    }
}

// The gather's test of its region, six values side by side, answers as Aabb::IsFinite for
// every value in every place: infinities of either sign, NaN, the largest floats, signed
// zeros and the smallest numbers, alone or together.
TEST(GatherShortcutTest, TheRegionsFiniteTestSideBySideAnswersAsIsFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float values[] = {0.0f, -0.0f, 1.5f, -3.25f, big, -big, tiny, -tiny, inf, -inf, nan, -nan};
    auto check = [](const engine::Aabb& b, const std::string& what) {
        EXPECT_EQ(engine::PhysicsWorld::FiniteBox(b), b.IsFinite()) << what;
    };
    for (int lane = 0; lane < 6; ++lane)
        for (float v : values) {
            engine::Aabb b{Vec3(-1.0f, -2.0f, -3.0f), Vec3(4.0f, 5.0f, 6.0f)};
            (lane < 3 ? b.min : b.max)[lane % 3] = v;
            check(b, "lane " + std::to_string(lane) + " = " + std::to_string(v));
        }
    std::mt19937 rng(5);
    std::uniform_int_distribution<size_t> pick(0, std::size(values) - 1);
    for (int i = 0; i < 2000; ++i) {
        engine::Aabb b;
        for (int a = 0; a < 3; ++a) {
            b.min[a] = values[pick(rng)];
            b.max[a] = values[pick(rng)];
        }
        check(b, "walk " + std::to_string(i));
    }
}

}  // namespace

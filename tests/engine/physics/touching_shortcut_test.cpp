// The contact test's short way for a sphere against a box gives the general way's answer to
// the last bit: the gap, the normal, the point and whether they touch, with the sphere on
// either side of the pair, over boxes turned about y, turned any way, flat and empty, and
// spheres outside, on the faces, inside and at the very centre (signed zeros included). And
// the gap-first test the contact search uses answers as Touching does for every pair of
// shapes: whether they touch and the gap always, the normal and point when they touch.

#include "BitTrace.h"
#include "engine/physics/Geometry.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace geom = engine::geom;
using geom::DVec3;

geom::Shape TurnedBox(const DVec3& center, const glm::dquat& turn, const DVec3& half) {
    return geom::Shape::Box(center, glm::mat3_cast(turn), half);
}

// Every answer of Touching for the pair both ways round, by its bits.
std::string Answers(const geom::Shape& sphere, const geom::Shape& box, double margin) {
    std::ostringstream out;
    for (int order = 0; order < 2; ++order) {
        geom::Separation sep;
        const bool touching =
            order == 0 ? geom::Touching(sphere, box, margin, sep) : geom::Touching(box, sphere, margin, sep);
        out << touching << ' ';
        testsupport::Bits(out, sep.gap);
        testsupport::Bits(out, sep.normal);
        testsupport::Bits(out, sep.point);
    }
    return out.str();
}

std::string ShortAndGeneral(const geom::Shape& sphere, const geom::Shape& box, double margin, bool shortWay) {
    geom::shortPointBox = shortWay;
    std::string answers = Answers(sphere, box, margin);
    geom::shortPointBox = true;
    return answers;
}

TEST(GeometryShortcutTest, SpheresAgainstBoxesTouchAsTheGeneralWayMeasures) {
    const std::vector<geom::Shape> boxes = {
        TurnedBox(DVec3(0.0), glm::dquat(1.0, 0.0, 0.0, 0.0), DVec3(1.0, 0.5, 2.0)),
        geom::Shape::Box(DVec3(3.25, -6.05, -1.5),
                         geom::DMat3(DVec3(0.5, 0.0, -std::sqrt(0.75)), DVec3(0.0, 1.0, 0.0),
                                     DVec3(std::sqrt(0.75), 0.0, 0.5)),
                         DVec3(1.25, 5.0, 2.165)),  // a tile part, turned about y
        TurnedBox(DVec3(-2.0, 1.0, 0.5), glm::angleAxis(2.3, glm::normalize(DVec3(1.0, -2.0, 0.5))),
                  DVec3(0.7, 0.2, 1.1)),  // turned any way: axes with every sign
        TurnedBox(DVec3(0.5, 0.0, -0.0), glm::angleAxis(3.6, glm::normalize(DVec3(-1.0, -1.0, -1.0))),
                  DVec3(0.0, 0.5, 0.5)),                                                // flat in one axis
        TurnedBox(DVec3(-0.0, 0.0, -0.0), glm::dquat(1.0, 0.0, 0.0, 0.0), DVec3(0.0)),  // a point
    };
    struct Case {
        const char* name;
        DVec3 offset;  // sphere centre from the box centre
        double radius;
        double margin;
    };
    const Case cases[] = {
        {"far off", DVec3(5.0, 2.0, -4.0), 0.4, 0.0},
        {"just apart", DVec3(0.0, 1.45, 0.0), 0.9, 0.01},
        {"resting on the top", DVec3(0.2, 0.9, 0.3), 0.4, 0.01},
        {"sunk into a side", DVec3(1.1, 0.0, 0.2), 0.5, 0.0},
        {"by an edge", DVec3(1.3, 0.7, 2.2), 0.6, 0.0},
        {"inside", DVec3(0.1, -0.05, 0.3), 0.2, 0.0},
        {"at the very centre", DVec3(0.0), 1.3, 0.0},
        {"no radius", DVec3(0.4, 0.6, 0.0), 0.0, 0.0},
    };
    for (const geom::Shape& box : boxes)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const geom::Shape sphere = geom::Shape::Sphere(box.center + c.offset, c.radius);
            EXPECT_EQ(ShortAndGeneral(sphere, box, c.margin, true),
                      ShortAndGeneral(sphere, box, c.margin, false));
        }
    // Spheres at signed zeros, against boxes at plus and minus zero.
    for (const DVec3& at : {DVec3(-0.0, -0.0, -0.0), DVec3(-0.0, 0.25, -0.0), DVec3(0.0, -0.0, 0.3)})
        for (const geom::Shape& box : boxes) {
            const geom::Shape sphere = geom::Shape::Sphere(at, 0.5);
            EXPECT_EQ(ShortAndGeneral(sphere, box, 0.0, true), ShortAndGeneral(sphere, box, 0.0, false));
        }

    // And a crowd of collectors, shots and spheres of every size around turned boxes, near and far.
    std::mt19937 rng(1227);
    std::uniform_real_distribution<double> off(-3.0, 3.0), size(0.05, 2.5), unit(-1.0, 1.0), angle(0.0, 6.3);
    int touching = 0;
    for (int i = 0; i < 4000; ++i) {
        const DVec3 axis = glm::normalize(DVec3(unit(rng), unit(rng), unit(rng)) + DVec3(0.0, 1e-3, 0.0));
        const glm::dquat turn =
            i % 3 == 0 ? glm::angleAxis(angle(rng), DVec3(0.0, 1.0, 0.0)) : glm::angleAxis(angle(rng), axis);
        const geom::Shape box = TurnedBox(DVec3(off(rng), off(rng), off(rng)) * 4.0, turn,
                                          DVec3(size(rng), size(rng) * 0.5, size(rng)));
        const geom::Shape sphere = geom::Shape::Sphere(
            box.center + DVec3(off(rng), off(rng), off(rng)) * (i % 4 == 0 ? 0.3 : 1.0), size(rng) * 0.6);
        const double margin = i % 2 ? 0.0 : 0.01;
        const std::string fast = ShortAndGeneral(sphere, box, margin, true);
        ASSERT_EQ(fast, ShortAndGeneral(sphere, box, margin, false)) << i;
        touching += fast[0] == '1';
    }
    EXPECT_GT(touching, 800);  // the crowd really reaches the boxes
}

// TouchingOrGap against Touching, by their bits: the answer and the gap, and the normal and
// point when they touch.
std::string GapFirstAgainstTouching(const geom::Shape& a, const geom::Shape& b, double margin) {
    geom::Separation fast, full;
    const bool fastTouch = geom::TouchingOrGap(a, b, margin, fast);
    const bool fullTouch = geom::Touching(a, b, margin, full);
    std::ostringstream out;
    if (fastTouch != fullTouch) out << "touching " << fastTouch << " vs " << fullTouch << "; ";
    if (std::bit_cast<uint64_t>(fast.gap) != std::bit_cast<uint64_t>(full.gap))
        out << "gap " << fast.gap << " vs " << full.gap << "; ";
    auto differ = [](const DVec3& x, const DVec3& y) {
        for (int k = 0; k < 3; ++k)
            if (std::bit_cast<uint64_t>(x[k]) != std::bit_cast<uint64_t>(y[k])) return true;
        return false;
    };
    if (fullTouch && (differ(fast.normal, full.normal) || differ(fast.point, full.point)))
        out << "normal or point differ; ";
    return out.str();
}

TEST(GeometryShortcutTest, GapFirstTestAnswersAsTouchingForEveryPairOfShapes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const geom::Shape box = TurnedBox(DVec3(0.5, -0.25, 1.0), glm::angleAxis(1.1, DVec3(0.0, 1.0, 0.0)),
                                      DVec3(1.0, 0.5, 2.0));
    const geom::Shape tilted = TurnedBox(DVec3(-1.0, 0.5, 0.0),
                                         glm::angleAxis(2.3, glm::normalize(DVec3(1.0, -2.0, 0.5))),
                                         DVec3(0.7, 0.2, 1.1));
    const geom::Shape upright = geom::Shape::Capsule(DVec3(0.5, 0.3, 1.0), DVec3(0.5, 1.7, 1.0), 0.5);
    const geom::Shape slanted = geom::Shape::Capsule(DVec3(-1.0, 0.0, 0.2), DVec3(0.8, 1.1, -0.4), 0.3);
    const geom::Shape dot = geom::Shape::Capsule(DVec3(0.5, 0.3, 1.0), DVec3(0.5, 0.3, 1.0), 0.4);
    struct Case {
        const char* name;
        geom::Shape a, b;
    };
    const std::vector<Case> cases = {
        {"spheres apart", geom::Shape::Sphere(DVec3(0.0), 0.5), geom::Shape::Sphere(DVec3(2.0, 0, 0), 0.5)},
        {"spheres touching", geom::Shape::Sphere(DVec3(0.0), 0.5), geom::Shape::Sphere(DVec3(0.9, 0, 0), 0.5)},
        {"spheres on one spot", geom::Shape::Sphere(DVec3(1.0), 0.5), geom::Shape::Sphere(DVec3(1.0), 0.2)},
        {"sphere in a box", geom::Shape::Sphere(box.center, 0.3), box},
        {"box round a sphere", box, geom::Shape::Sphere(box.center + DVec3(0.1, 0.0, 0.0), 0.3)},
        {"sphere on a box", geom::Shape::Sphere(box.center + DVec3(0.0, 0.75, 0.0), 0.3), box},
        {"box under a sphere", box, geom::Shape::Sphere(box.center + DVec3(0.0, 0.8, 0.0), 0.3)},
        {"sphere by a tilted box", geom::Shape::Sphere(DVec3(-1.0, 1.1, 0.0), 0.4), tilted},
        {"capsule standing in a box", upright, box},
        {"box round a capsule", box, upright},
        {"capsule through a tilted box", slanted, tilted},
        {"capsule and sphere on its core", upright, geom::Shape::Sphere(DVec3(0.5, 1.0, 1.0), 0.2)},
        {"sphere and capsule", geom::Shape::Sphere(DVec3(1.2, 1.0, 1.0), 0.3), upright},
        {"capsules crossing", upright, slanted},
        {"capsules on one core", upright, upright},
        {"a capsule of no length and a box", dot, box},
        {"boxes", box, tilted},
        {"spheres at signed zeros", geom::Shape::Sphere(DVec3(-0.0, 0.0, -0.0), 0.5),
         geom::Shape::Sphere(DVec3(0.0, -0.0, 0.0), 0.5)},
        {"a sphere at signed zeros in a box at signed zeros", geom::Shape::Sphere(DVec3(-0.0, 0.0, -0.0), 0.5),
         TurnedBox(DVec3(0.0, -0.0, -0.0), glm::dquat(1.0, 0.0, 0.0, 0.0), DVec3(1.0))},
        {"not a number", geom::Shape::Sphere(DVec3(nan, 0.0, 0.0), 0.5), box},
        {"a box and not a number", box, geom::Shape::Capsule(DVec3(0.0), DVec3(0.0, nan, 0.0), 0.5)},
        {"far away", geom::Shape::Sphere(DVec3(inf, 0.0, 0.0), 0.5), upright},
    };
    for (const Case& c : cases)
        for (double margin : {0.0, 0.01, 0.5}) {
            EXPECT_EQ(GapFirstAgainstTouching(c.a, c.b, margin), "") << c.name << ", margin " << margin;
            EXPECT_EQ(GapFirstAgainstTouching(c.b, c.a, margin), "") << c.name << " turned round";
        }

    // Crowds of every kind against every kind, near the reach of each other.
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> off(-1.5, 1.5), size(0.05, 1.5), unit(-1.0, 1.0), angle(0.0, 6.3);
    auto any = [&](int kind, const DVec3& at) {
        if (kind == 0) return geom::Shape::Sphere(at, size(rng));
        if (kind == 1) {
            const DVec3 along = unit(rng) < -0.5 ? DVec3(0.0, 1.0, 0.0) : DVec3(unit(rng), unit(rng), unit(rng));
            return geom::Shape::Capsule(at - along * size(rng), at + along * size(rng), size(rng) * 0.5);
        }
        const glm::dquat turn = unit(rng) < 0.0
                                    ? glm::angleAxis(angle(rng), DVec3(0.0, 1.0, 0.0))
                                    : glm::angleAxis(angle(rng), glm::normalize(DVec3(unit(rng), unit(rng), 1.0)));
        return TurnedBox(at, turn, DVec3(size(rng), size(rng), size(rng)));
    };
    int touching = 0, apart = 0;
    for (int i = 0; i < 6000; ++i) {
        const DVec3 at(off(rng) * 5.0, off(rng), off(rng) * 5.0);
        const geom::Shape a = any(i % 3, at);
        const geom::Shape b = any((i / 3) % 3, at + DVec3(off(rng), off(rng), off(rng)) * 1.5);
        const double margin = i % 2 ? 0.0 : 0.02;
        ASSERT_EQ(GapFirstAgainstTouching(a, b, margin), "") << i;
        geom::Separation sep;
        (geom::Touching(a, b, margin, sep) ? touching : apart) += 1;
    }
    EXPECT_GT(touching, 1200);  // both answers come often
    EXPECT_GT(apart, 1500);
}

}  // namespace

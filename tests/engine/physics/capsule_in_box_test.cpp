// A capsule whose core reaches into a box, whole or in part, touches it and is at least its
// radius deep, whichever part of the core is inside (one end poking into a post while the
// middle of the core stays outside, a core crossing a corner, a core through the middle) and
// whichever shape comes first; apart, the gap is the distance of the cores less the radius.
// Both contact tests (Touching and the gap-first TouchingOrGap) are held against a reference
// that walks the core in fine steps and measures each point against the box on its own.

#include "engine/physics/Geometry.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

namespace geom = engine::geom;
using geom::DVec3;

// What the reference finds of a capsule against a box: the smallest distance of a core
// point from the box, and the deepest a core point is inside it (its distance from the
// nearest face; negative when no point is inside).
struct Reference {
    double distance;
    double depth;
    double step;  // the length of the walk's steps along the core: what it may miss by
};

Reference Walk(const geom::Shape& capsule, const geom::Shape& box) {
    constexpr int kSteps = 20000;
    const geom::DMat3 toLocal = glm::transpose(box.axes);
    Reference r{1e300, -1e300, glm::length(capsule.b - capsule.a) / kSteps};
    for (int k = 0; k <= kSteps; ++k) {
        const DVec3 q = capsule.a + (capsule.b - capsule.a) * (double(k) / kSteps);
        const DVec3 local = toLocal * (q - box.center);
        const DVec3 out = local - glm::clamp(local, -box.half, box.half);
        r.distance = std::min(r.distance, glm::length(out));
        double depth = 1e300;
        for (int i = 0; i < 3; ++i) depth = std::min(depth, box.half[i] - std::abs(local[i]));
        r.depth = std::max(r.depth, depth);
    }
    return r;
}

geom::Shape TurnedBox(const DVec3& center, const glm::dquat& turn, const DVec3& half) {
    return geom::Shape::Box(center, glm::mat3_cast(turn), half);
}

// Both tests, both ways round, against the reference; `what` names the case.
void ExpectAsTheWalkFinds(const geom::Shape& capsule, const geom::Shape& box, const std::string& what) {
    const Reference ref = Walk(capsule, box);
    const double slop = ref.step + 1e-9;
    for (int way = 0; way < 4; ++way) {
        geom::Separation sep;
        const bool gapFirst = way >= 2, boxFirst = way % 2 == 1;
        const geom::Shape& first = boxFirst ? box : capsule;
        const geom::Shape& second = boxFirst ? capsule : box;
        const bool touching =
            gapFirst ? geom::TouchingOrGap(first, second, 0.0, sep) : geom::Touching(first, second, 0.0, sep);
        const std::string where =
            what + (gapFirst ? ", gap first" : ", Touching") + (boxFirst ? ", box first" : ", capsule first");
        if (ref.depth > slop) {
            // A core point inside: they touch, the capsule at least its radius deep and no
            // deeper than its deepest point is inside.
            EXPECT_TRUE(touching) << where;
            EXPECT_LE(sep.gap, -capsule.radius + 1e-12) << where;
            EXPECT_GE(sep.gap, -(ref.depth + capsule.radius) - slop) << where;
        } else if (ref.distance > slop) {
            EXPECT_NEAR(sep.gap, ref.distance - capsule.radius, slop) << where;
            EXPECT_EQ(touching, ref.distance <= capsule.radius) << where;
        }
    }
}

TEST(CapsuleInBoxTest, ACoreReachingIntoABoxTouchesItHoweverLittleOfItIsIn) {
    const glm::dquat straight(1.0, 0.0, 0.0, 0.0);
    const glm::dquat aboutY = glm::angleAxis(glm::radians(25.0), DVec3(0.0, 1.0, 0.0));
    const glm::dquat anyWay = glm::angleAxis(0.9, glm::normalize(DVec3(1.0, 2.0, -0.5)));
    const geom::Shape post = TurnedBox(DVec3(-1.5556, 1.2, 1.5556), straight, DVec3(0.15, 1.2, 0.15));
    const geom::Shape turnedPost = TurnedBox(DVec3(-1.5556, 1.2, 1.5556), aboutY, DVec3(0.15, 1.2, 0.15));
    const geom::Shape tile = TurnedBox(DVec3(0.5, -0.5, 0.5), anyWay, DVec3(0.5));
    struct Case {
        const char* what;
        geom::Shape capsule;
        const geom::Shape* box;
    };
    const std::vector<Case> cases = {
        // A spinning capsule's end 0.17 inside a post, its middle far out.
        {"one end in a post",
         geom::Shape::Capsule(DVec3(-1.6637, 1.8211, 0.4293), DVec3(-1.6637, 0.1789, 1.5707), 0.2), &post},
        {"the other end in a post",
         geom::Shape::Capsule(DVec3(-1.6637, 0.1789, 1.5707), DVec3(-1.6637, 1.8211, 0.4293), 0.2), &post},
        {"an end just in",
         geom::Shape::Capsule(DVec3(-1.685, 1.911, 0.588), DVec3(-1.685, 0.089, 1.412), 0.2), &post},
        {"an end in a turned post", geom::Shape::Capsule(DVec3(-1.6, 1.0, -0.2), DVec3(-1.55, 0.6, 1.6), 0.1),
         &turnedPost},
        {"across a corner", geom::Shape::Capsule(DVec3(-2.5, 0.5, 1.2), DVec3(-1.2, 0.5, 2.5), 0.05), &post},
        {"through the middle", geom::Shape::Capsule(DVec3(-1.5556, 0.3, 0.2), DVec3(-1.5556, 0.3, 2.9), 0.2),
         &post},
        {"wholly inside", geom::Shape::Capsule(DVec3(-1.5, 0.5, 1.5), DVec3(-1.6, 1.9, 1.6), 0.3), &post},
        {"an end in a tile turned any way",
         geom::Shape::Capsule(DVec3(0.6, -0.4, 0.4), DVec3(3.0, 1.5, 2.5), 0.25), &tile},
        {"beside a post", geom::Shape::Capsule(DVec3(-1.2, 0.5, 0.5), DVec3(-1.2, 1.5, 2.5), 0.1), &post},
        {"just apart from a post", geom::Shape::Capsule(DVec3(-1.6, 0.5, 0.2), DVec3(-1.6, 0.5, 1.2), 0.2),
         &post},
    };
    for (const Case& c : cases) ExpectAsTheWalkFinds(c.capsule, *c.box, c.what);
}

TEST(CapsuleInBoxTest, LongCoresAroundTurnedBoxesTouchAsTheWalkFinds) {
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<double> unit(0.0, 1.0), around(-2.0, 2.0);
    for (int k = 0; k < 400; ++k) {
        const glm::dquat turn = glm::angleAxis(
            6.3 * unit(rng), glm::normalize(DVec3(around(rng), around(rng), around(rng)) + DVec3(1e-3)));
        const geom::Shape box = TurnedBox(DVec3(0.0), k % 2 ? turn : glm::dquat(1.0, 0.0, 0.0, 0.0),
                                          DVec3(0.1 + unit(rng), 0.1 + unit(rng), 0.1 + unit(rng)));
        // One end near the box, often inside, the other far off.
        const DVec3 a = DVec3(around(rng), around(rng), around(rng)) * 0.6;
        const DVec3 b = a + DVec3(around(rng), around(rng), around(rng)) * 1.5;
        ExpectAsTheWalkFinds(geom::Shape::Capsule(a, b, 0.05 + 0.3 * unit(rng)), box,
                             "case " + std::to_string(k));
    }
}

}  // namespace

// A walker's step back down to its floor trusts what an earlier one kept about the still
// solids around (which few to sweep, how far the rest can reach) while it walks within the
// disk that answer holds for. Walking over hex tiles of equal and nearly equal tops, past
// seams, gaps, walls, a tilted slab, a ball and a post, with the world changed now and then,
// every sweep gives the same hit, distance, normal and point as one that looks at every
// candidate.

#include "PhysicsFixture.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Vec3;
namespace geom = engine::geom;
using geom::DVec3;

bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool SameBits(const DVec3& a, const DVec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

class KeptDownTest : public testsupport::PhysicsTest {
protected:
    void TearDown() override {
        engine::PhysicsWorld::keepsDownAnswers = true;
        engine::PhysicsWorld::usesDownTwins = true;
        engine::PhysicsWorld::keepsDownAhead = true;
        PhysicsTest::TearDown();
    }

    // A hex tile: three boxes turned 0, 60 and 120 degrees about y with one top at `top`.
    std::vector<engine::BoxCollider*> Tile(const Vec3& at, float top) {
        std::vector<engine::BoxCollider*> parts;
        for (int k = 0; k < 3; ++k) {
            auto* b = Box("Tile", Vec3(at.x, top - 0.5f, at.z), Vec3(1.7f, 1.0f, 1.0f));
            b->transform().SetEulerAngles(Vec3(0.0f, 60.0f * float(k), 0.0f));
            parts.push_back(b);
        }
        return parts;
    }
};

TEST_F(KeptDownTest, WalkersStepDownOntoWhatSweepingEveryCandidateMeets) {
    // Tops: most at 0, some a hair or a little above or below (seams where a neighbour comes
    // first or ties), two missing (gaps to walk off), one raised into a ledge.
    std::vector<std::vector<engine::BoxCollider*>> tiles;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            const int i = row * 6 + col;
            if (i == 14 || i == 21) continue;
            const float x = 1.5f * float(col) + (row % 2 ? 0.75f : 0.0f), z = 1.3f * float(row);
            const float tops[] = {0.0f, 0.0f, 0.0f, 1e-6f, -1e-6f, 0.0f, 1e-3f, -0.02f, 0.0f, 0.25f};
            tiles.push_back(Tile(Vec3(x, 0.0f, z), tops[(i * 7) % 10]));
        }
    Box("Wall", Vec3(-1.2f, 1.0f, 3.0f), Vec3(0.4f, 2.0f, 6.0f));
    auto* slab = Box("Slab", Vec3(4.0f, 0.05f, 2.6f), Vec3(0.8f, 0.1f, 0.8f));
    slab->transform().SetEulerAngles(Vec3(8.0f, 20.0f, 0.0f));  // not turned about y alone
    Sphere("Ball", Vec3(6.1f, 0.1f, 4.0f), 0.3f);
    Capsule("Post", Vec3(2.2f, 0.5f, 5.3f), 0.2f, 1.0f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids kept, plain;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), where(-0.5, 8.5);
    DVec3 at(3.0, 0.3, 3.0);
    double heading = 0.0, radius = 0.5;
    const DVec3 down(0.0, -1.0, 0.0);
    int inDisk = 0, hits = 0, misses = 0;
    for (int i = 0; i < 6000; ++i) {
        if (i % 150 == 75) {
            // Every tile but the walker's slides a little across, or back (their order by top
            // stays): the still ones changed where a kept answer had bounded them.
            size_t nearest = 0;
            float best = 1e9f;
            for (size_t t = 0; t < tiles.size(); ++t) {
                const Vec3 p = tiles[t][0]->transform().position();
                const float dx = p.x - float(at.x), dz = p.z - float(at.z);
                if (dx * dx + dz * dz < best) {
                    best = dx * dx + dz * dz;
                    nearest = t;
                }
            }
            const float by = i % 300 == 75 ? 0.35f : -0.35f;
            for (size_t t = 0; t < tiles.size(); ++t)
                for (auto* b : tiles[t])
                    if (t != nearest)
                        b->transform().SetPosition(b->transform().position() + Vec3(by, 0.0f, 0.0f));
            Step();
        }
        if (i % 900 == 450) {
            at = DVec3(where(rng), at.y, where(rng));  // somewhere else at once
        }
        if (i % 1100 == 1000) radius = radius == 0.5 ? 0.35 : 0.5;
        heading += 0.05 * unit(rng) + 0.02;
        at.x = std::clamp(at.x + std::cos(heading) * 0.067, -0.8, 8.8);
        at.z = std::clamp(at.z + std::sin(heading) * 0.067, -0.8, 7.5);
        // The core's lowest end a step above the floor, give or take; now and then in it.
        const double lowY = radius + 0.3 + 0.05 * unit(rng) - (i % 53 == 0 ? 0.32 : 0.0);
        const DVec3 p0(at.x, lowY, at.z);
        const geom::Probe probe{p0, p0 + DVec3(0.0, 1.0, 0.0), radius};
        const double distance = 0.33 + 0.02 * unit(rng) + (i % 61 == 0 ? 3.0 : 0.0);
        {
            const auto& kd = kept.keptDown;
            const double dx = p0.x - kd.x, dz = p0.z - kd.z;
            if (kd.valid && dx * dx + dz * dz <= kd.reach2) ++inDisk;
        }
        geom::SweepResult a, b, c;
        engine::Collider *hitA = nullptr, *hitB = nullptr, *hitC = nullptr;
        kept.Reset();
        const bool metA = world.SweepNearSolids(*self, kept, 0.3f, probe, down, distance, a, hitA);
        engine::PhysicsWorld::keepsDownAnswers = false;
        plain.Reset();
        const bool metB = world.SweepNearSolids(*self, plain, 0.3f, probe, down, distance, b, hitB);
        engine::PhysicsWorld::keepsDownAnswers = true;
        const bool metC = world.SweepAgainstSolids(*self, probe, down, distance, c, hitC);
        ASSERT_EQ(metA, metB) << i;
        ASSERT_EQ(metA, metC) << i;
        ASSERT_EQ(hitA, hitB) << i << " " << (hitA ? hitA->gameObject().name() : "-");
        ASSERT_EQ(hitA, hitC) << i;
        if (!metA) {
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_TRUE(SameBits(a.distance, b.distance)) << i;
        ASSERT_TRUE(SameBits(a.distance, c.distance)) << i;
        ASSERT_TRUE(SameBits(a.normal, b.normal)) << i;
        ASSERT_TRUE(SameBits(a.point, b.point)) << i;
        ASSERT_EQ(a.startsInside, b.startsInside) << i;
    }
    EXPECT_GT(inDisk, 2000);  // the kept answers were used often
    EXPECT_GT(hits, 4000);
    EXPECT_GT(misses, 50);  // over the gaps
}

// A walker on a flat floor steps back down from the same heights move after move, so most of
// its sweeps are answered from the steps of an earlier one (at another place, onto another part
// of the same top). Walking over tiles of equal and nearly equal tops, a raised one, gaps, a
// wall and a ball, at a few heights and radii in turn, with the tiles moved now and then, every
// sweep meets what sweeping each box for real meets, and what sweeping every candidate meets.
TEST_F(KeptDownTest, StepsDownAnsweredFromEarlierStepsMeetWhatSweepingMeets) {
    std::vector<std::vector<engine::BoxCollider*>> tiles;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            const int i = row * 5 + col;
            if (i == 12) continue;
            const float x = 1.5f * float(col) + (row % 2 ? 0.75f : 0.0f), z = 1.3f * float(row);
            const float tops[] = {0.0f, 0.0f, 0.0f, 1e-6f, 0.0f, -1e-6f, 0.0f, 0.3f};
            tiles.push_back(Tile(Vec3(x, 0.0f, z), tops[(i * 3) % 8]));
        }
    Box("Wall", Vec3(-1.2f, 1.0f, 3.0f), Vec3(0.4f, 2.0f, 6.0f));
    Sphere("Ball", Vec3(4.6f, 0.1f, 2.0f), 0.3f);
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids twinned, swept;
    // The heights in turn: the probe's radius and its lowest end's height, and the sweep's length.
    struct Heights {
        double radius, lowY, distance;
    };
    const Heights heights[] = {
        {0.5, 0.82, 0.3367}, {0.5, 0.52, 0.3367}, {0.35, 0.4, 0.1}, {0.5, 0.82, 3.3}, {0.5, 0.49, 0.3},
    };
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    DVec3 at(3.1, 0.0, 2.9);
    double heading = 0.0;
    const DVec3 down(0.0, -1.0, 0.0);
    int fromSteps = 0, hits = 0;
    for (int i = 0; i < 5000; ++i) {
        if (i % 400 == 200) {
            const float by = i % 800 == 200 ? 0.2f : -0.2f;
            for (size_t t = 0; t < tiles.size(); t += 2)
                for (auto* b : tiles[t]) b->transform().SetPosition(b->transform().position() + Vec3(0.0f, 0.0f, by));
            Step();
        }
        const Heights& h = heights[size_t(i / 350) % std::size(heights)];
        heading += 0.04 * unit(rng) + 0.015;
        at.x = std::clamp(at.x + std::cos(heading) * 0.067, -0.8, 7.3);
        at.z = std::clamp(at.z + std::sin(heading) * 0.067, -0.8, 6.0);
        const DVec3 p0(at.x, h.lowY, at.z);
        const geom::Probe probe{p0, p0 + DVec3(0.0, 1.0, 0.0), h.radius};
        {
            const auto& kd = twinned.keptDown;
            fromSteps += kd.valid && kd.lastDown.twin.least >= 0.0 && SameBits(kd.lastDown.y0, p0.y) &&
                         SameBits(kd.lastDown.probeRadius, h.radius);
        }
        geom::SweepResult a, b, c;
        engine::Collider *hitA = nullptr, *hitB = nullptr, *hitC = nullptr;
        twinned.Reset();
        const bool metA = world.SweepNearSolids(*self, twinned, 0.3f, probe, down, h.distance, a, hitA);
        engine::PhysicsWorld::usesDownTwins = false;
        swept.Reset();
        const bool metB = world.SweepNearSolids(*self, swept, 0.3f, probe, down, h.distance, b, hitB);
        engine::PhysicsWorld::usesDownTwins = true;
        const bool metC = world.SweepAgainstSolids(*self, probe, down, h.distance, c, hitC);
        ASSERT_EQ(metA, metB) << i;
        ASSERT_EQ(metA, metC) << i;
        ASSERT_EQ(hitA, hitB) << i << " " << (hitA ? hitA->gameObject().name() : "-");
        ASSERT_EQ(hitA, hitC) << i;
        if (!metA) continue;
        ++hits;
        ASSERT_TRUE(SameBits(a.distance, b.distance)) << i;
        ASSERT_TRUE(SameBits(a.distance, c.distance)) << i;
        ASSERT_TRUE(SameBits(a.normal, b.normal)) << i;
        ASSERT_TRUE(SameBits(a.normal, c.normal)) << i;
        ASSERT_TRUE(SameBits(a.point, b.point)) << i;
        ASSERT_TRUE(SameBits(a.point, c.point)) << i;
        ASSERT_EQ(a.startsInside, b.startsInside) << i;
    }
    EXPECT_GT(fromSteps, 3500);  // most sweeps could be answered from earlier steps
    EXPECT_GT(hits, 4000);
}

// What a sweep kept is forgotten once a still solid changes, even one that keeps its place in
// the list: a tile beside the walker's, with the same top, slides under the walker. Both are
// met at the same distance, and the one made first wins the tie.
TEST_F(KeptDownTest, KeptAnswersForgetSolidsThatMoved) {
    auto* beside = Box("Beside", Vec3(2.3f, -0.5f, 0.0f), Vec3(1.4f, 1.0f, 2.0f));
    auto* under = Box("Under", Vec3(0.0f, -0.5f, 0.0f), Vec3(2.0f, 1.0f, 2.0f));
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    engine::PhysicsWorld::NearSolids near;
    const DVec3 p0(0.3, 0.8, 0.1), down(0.0, -1.0, 0.0);
    const geom::Probe probe{p0, p0 + DVec3(0.0, 1.0, 0.0), 0.5};
    geom::SweepResult r;
    engine::Collider* hit = nullptr;
    ASSERT_TRUE(world.SweepNearSolids(*self, near, 2.0f, probe, down, 0.5, r, hit));
    EXPECT_EQ(hit, under);
    ASSERT_TRUE(near.keptDown.valid);  // an answer was kept for sweeps around here
    beside->transform().SetPosition(Vec3(0.9f, -0.5f, 0.0f));
    Step();
    near.Reset();
    ASSERT_TRUE(world.SweepNearSolids(*self, near, 2.0f, probe, down, 0.5, r, hit));
    geom::SweepResult plain;
    engine::Collider* plainHit = nullptr;
    ASSERT_TRUE(world.SweepAgainstSolids(*self, probe, down, 0.5, plain, plainHit));
    EXPECT_EQ(plainHit, beside);
    EXPECT_EQ(hit, beside);
    EXPECT_TRUE(SameBits(r.distance, plain.distance));
    EXPECT_TRUE(SameBits(r.normal, plain.normal));
}

// A walker that leaves the kept disk, or whose still part is gathered anew, keeps again first
// (from the distance its last kept sweep found) and is answered as a kept one, instead of
// looking at every candidate and keeping after. Walking over tiles of equal and nearly equal
// tops, a raised one and a gap, at two paces, now gathering every step and now keeping the
// region, with tiles moved now and then: both ways meet what sweeping every candidate meets,
// to the bit, and every keeping that follows a hit holds a disk with the core in it.
TEST_F(KeptDownTest, KeepingAheadOfAWalkerMeetsWhatKeepingAfterMeets) {
    std::vector<std::vector<engine::BoxCollider*>> tiles;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            const int i = row * 6 + col;
            if (i == 20) continue;
            const float x = 1.5f * float(col) + (row % 2 ? 0.75f : 0.0f), z = 1.3f * float(row);
            const float tops[] = {0.0f, 0.0f, 0.0f, 0.0f, 1e-6f, 0.0f, -0.02f, 0.0f, 0.0f, 0.25f};
            tiles.push_back(Tile(Vec3(x, 0.0f, z), tops[(i * 3) % 10]));
        }
    auto* self = Mover("Self", Vec3(-30.0f, 0.0f, -30.0f));
    Step();
    engine::PhysicsWorld& world = World();
    struct Walk {
        bool gathersEachStep;
        double pace;
        unsigned seed;
    };
    const Walk walks[] = {{false, 0.067, 5}, {true, 0.067, 7}, {false, 0.2, 11}, {true, 0.13, 13}};
    const DVec3 down(0.0, -1.0, 0.0);
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.seed);
        engine::PhysicsWorld::NearSolids ahead, after, plain;
        std::mt19937 rng(walk.seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        DVec3 at(3.0, 0.0, 3.0);
        double heading = 0.0;
        int leftDisk = 0, hits = 0;
        for (int i = 0; i < 2500; ++i) {
            if (i % 500 == 250) {
                const float by = i % 1000 == 250 ? 0.3f : -0.3f;
                for (size_t t = 1; t < tiles.size(); t += 3)
                    for (auto* b : tiles[t]) b->transform().SetPosition(b->transform().position() + Vec3(by, 0.0f, 0.0f));
                Step();
            }
            heading += 0.05 * unit(rng) + 0.02;
            at.x = std::clamp(at.x + std::cos(heading) * walk.pace, -0.8, 8.8);
            at.z = std::clamp(at.z + std::sin(heading) * walk.pace, -0.8, 7.5);
            // Mostly the same heights step after step, as a walker on a flat floor sweeps them.
            const double lowY = i % 40 == 0 ? 0.7 + 0.1 * unit(rng) : 0.82;
            const DVec3 p0(at.x, lowY, at.z);
            const geom::Probe probe{p0, p0 + DVec3(0.0, 1.0, 0.0), 0.5};
            const double distance = 0.3367;
            {
                const auto& kd = ahead.keptDown;
                const double dx = p0.x - kd.x, dz = p0.z - kd.z;
                if (kd.hasBest && !(dx * dx + dz * dz <= kd.reach2)) ++leftDisk;
            }
            if (walk.gathersEachStep) {
                ahead.Reset();
                after.Reset();
            }
            plain.Reset();
            geom::SweepResult a, b, c;
            engine::Collider *hitA = nullptr, *hitB = nullptr, *hitC = nullptr;
            const bool metA = world.SweepNearSolids(*self, ahead, 0.3f, probe, down, distance, a, hitA);
            engine::PhysicsWorld::keepsDownAhead = false;
            const bool metB = world.SweepNearSolids(*self, after, 0.3f, probe, down, distance, b, hitB);
            engine::PhysicsWorld::keepsDownAnswers = false;
            const bool metC = world.SweepNearSolids(*self, plain, 0.3f, probe, down, distance, c, hitC);
            engine::PhysicsWorld::keepsDownAnswers = true;
            engine::PhysicsWorld::keepsDownAhead = true;
            ASSERT_EQ(metA, metB) << i;
            ASSERT_EQ(metA, metC) << i;
            ASSERT_EQ(hitA, hitB) << i;
            ASSERT_EQ(hitA, hitC) << i;
            for (const engine::PhysicsWorld::NearSolids* near : {&ahead, &after}) {
                const auto& kd = near->keptDown;
                const double dx = p0.x - kd.x, dz = p0.z - kd.z;
                if (metA && kd.valid) {
                    ASSERT_LE(dx * dx + dz * dz, kd.reach2) << i << " the core left its own disk";
                }
            }
            if (!metA) continue;
            ++hits;
            ASSERT_TRUE(SameBits(a.distance, b.distance)) << i;
            ASSERT_TRUE(SameBits(a.distance, c.distance)) << i;
            ASSERT_TRUE(SameBits(a.normal, b.normal)) << i;
            ASSERT_TRUE(SameBits(a.normal, c.normal)) << i;
            ASSERT_TRUE(SameBits(a.point, b.point)) << i;
            ASSERT_TRUE(SameBits(a.point, c.point)) << i;
            ASSERT_EQ(a.startsInside, c.startsInside) << i;
        }
        EXPECT_GT(leftDisk, 50);  // keeping ahead was asked for often
        EXPECT_GT(hits, 800);
    }
}

}  // namespace

// The broad phase against a brute-force look at every box, and moving triggers whose
// contacts must always be what a fresh look finds: the grid's still and moving buckets, its
// large list, boxes changing height, the step's sweep over moving colliders, and the kept
// answers of round colliders gliding over flat tops.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Aabb;
using engine::BroadPhase;
using engine::Vec3;
using testsupport::ContactLog;

struct Listed {
    Aabb box;
    bool moving = false;
    bool present = false;
};

Aabb RandomBox(std::mt19937& rng, float spread, float size) {
    std::uniform_real_distribution<float> at(-spread, spread), extent(0.05f, size), y(-3.0f, 3.0f);
    Aabb b;
    b.min = Vec3(at(rng), y(rng), at(rng));
    b.max = b.min + Vec3(extent(rng), extent(rng), extent(rng));
    return b;
}

engine::geom::Shape BoxShapeOf(const Aabb& b) {
    const engine::geom::DVec3 lo(b.min), hi(b.max);
    return engine::geom::Shape::Box((lo + hi) * 0.5, engine::geom::DMat3(1.0), (hi - lo) * 0.5);
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Six queries over the round entries' field, the first of them wide: `quick` answers each one
// as `full` does, slots and order, through Query and (with `moving`) QueryMoving too.
void ExpectSameAnswers(BroadPhase& quick, BroadPhase& full, std::mt19937& rng, int step, bool moving) {
    for (int q = 0; q < 6; ++q) {
        const Aabb query = RandomBox(rng, 16.0f, q == 0 ? 30.0f : 6.0f);
        std::vector<int> a, b;
        if (moving) {
            quick.QueryMoving(query, a);
            full.QueryMoving(query, b);
            ASSERT_EQ(a, b) << "step " << step << " query " << q;
            a.clear();
            b.clear();
        }
        quick.Query(query, a);
        full.Query(query, b);
        ASSERT_EQ(a, b) << "step " << step << " query " << q;
    }
}

TEST(BroadPhaseTest, QueriesFindExactlyTheOverlappingBoxesThroughMovesHeightChangesAndRemovals) {
    BroadPhase grid(4.0f);
    std::mt19937 rng(5);
    std::vector<Listed> listed(240);
    auto set = [&](int slot, const Aabb& box, bool moving) {
        listed[slot] = {box, moving, true};
        grid.Set(slot, box, BoxShapeOf(box), moving);
    };
    for (int s = 0; s < 240; ++s) {
        // Every tenth box spans far more cells than the grid lists a box in.
        set(s, RandomBox(rng, 30.0f, s % 10 == 0 ? 50.0f : 5.0f), s % 2 == 1);
    }
    std::uniform_int_distribution<int> pick(0, 239), kind(0, 5);
    std::uniform_real_distribution<float> nudge(-0.7f, 0.7f), lift(-2.0f, 2.0f);
    for (int round = 0; round < 60; ++round) {
        for (int change = 0; change < 40; ++change) {
            const int s = pick(rng);
            Listed& l = listed[s];
            switch (kind(rng)) {
                case 0:  // a small move, mostly within the same cells
                    if (l.present) {
                        const Vec3 d(nudge(rng), 0.0f, nudge(rng));
                        set(s, Aabb{l.box.min + d, l.box.max + d}, l.moving);
                    }
                    break;
                case 1:  // the top or bottom alone moves: the bucket's order of tops changes
                    if (l.present) {
                        Aabb b = l.box;
                        b.max.y = std::max(b.min.y + 0.01f, b.max.y + lift(rng));
                        set(s, b, l.moving);
                    }
                    break;
                case 2:
                    grid.Remove(s);
                    l.present = false;
                    break;
                case 3:  // comes back, or turns from still to moving and back
                    set(s, RandomBox(rng, 30.0f, 5.0f), !l.moving);
                    break;
                default:  // a jump across the field
                    set(s, RandomBox(rng, 30.0f, 5.0f), l.moving);
                    break;
            }
        }
        for (int q = 0; q < 25; ++q) {
            const Aabb query = RandomBox(rng, 32.0f, q % 5 == 0 ? 40.0f : 4.0f);
            std::vector<int> all, still, moving;
            for (int s = 0; s < 240; ++s)
                if (listed[s].present && listed[s].box.Overlaps(query)) {
                    all.push_back(s);
                    (listed[s].moving ? moving : still).push_back(s);
                }
            std::vector<int> got;
            grid.Query(query, got);
            ASSERT_EQ(Sorted(got), all) << "round " << round << " query " << q;
            got.clear();
            grid.QueryStill(query, got);
            ASSERT_EQ(Sorted(got), still) << "round " << round << " query " << q;
            got.clear();
            grid.QueryMoving(query, got);
            ASSERT_EQ(Sorted(got), moving) << "round " << round << " query " << q;
        }
    }
}

// Round moving entries (a shot's sphere) that stay in their cells skip the relinking; one
// whose box reaches a cell's edge exactly, or the float either side of it, must be found from
// that cell as a brute-force look finds it, on both sides of zero and along both axes.
TEST(BroadPhaseTest, RoundMovingBoxesOnCellEdgesAreFoundFromEveryCellTheyReach) {
    const float cell = 4.0f;
    BroadPhase grid(cell);
    struct Case {
        float edge;  // a cell boundary
        bool alongX;
    };
    const Case cases[] = {{4.0f, true},   {4.0f, false}, {-4.0f, true},
                          {-8.0f, false}, {0.0f, true},  {12.0f, false}};
    for (const Case& c : cases) {
        for (int fromBelow = 0; fromBelow < 2; ++fromBelow) {
            const int slot = 7;
            const float r = 0.5f;
            auto boxAt = [&](float along) {
                // The box's leading side (max from below, min from above) at `along`.
                const float lo = fromBelow ? along - 2.0f * r : along;
                const Vec3 a = c.alongX ? Vec3(lo, 0.0f, 1.0f) : Vec3(1.0f, 0.0f, lo);
                return Aabb{a, a + Vec3(2.0f * r)};
            };
            const engine::geom::Shape sphere = engine::geom::Shape::Sphere(engine::geom::DVec3(0.0), r);
            // From a quarter cell away, in float steps onto the edge and past it.
            float along = fromBelow ? c.edge - 1.0f : c.edge + 1.0f;
            grid.Set(slot, boxAt(along), sphere, true);
            std::vector<float> stops = {c.edge - 0.5f, std::nextafter(c.edge, -1e9f), c.edge,
                                        std::nextafter(c.edge, 1e9f), c.edge + 0.5f};
            if (!fromBelow) std::reverse(stops.begin(), stops.end());
            for (float stop : stops) {
                const Aabb box = boxAt(stop);
                grid.Set(slot, box, sphere, true);
                // Small queries on either side of the edge and across it.
                for (float q : {c.edge - 0.3f, std::nextafter(c.edge, -1e9f), c.edge, c.edge + 0.3f}) {
                    const Vec3 at = c.alongX ? Vec3(q, 0.2f, 1.2f) : Vec3(1.2f, 0.2f, q);
                    const Aabb query{at, at + Vec3(0.0f, 0.1f, 0.1f)};
                    std::vector<int> got;
                    grid.QueryMoving(query, got);
                    const bool want = box.Overlaps(query);
                    EXPECT_EQ(got.size(), want ? 1u : 0u)
                        << "edge " << c.edge << (c.alongX ? " x" : " z")
                        << (fromBelow ? " from below" : " from above") << ", leading side at " << stop
                        << ", query at " << q;
                }
            }
            grid.Remove(slot);
        }
    }
}

// A round moving entry that leaves its cells takes a short way (no box shape to look at, no
// full placement); it must leave the grid as the full way does for an upright moving box, to
// the order each query finds things in: spheres drifting across cell lines, jumping, growing
// past the large list's size and back, turning broken (NaN, infinite) and whole again, removed
// and set again, crowded into a few cells.
TEST(BroadPhaseTest, RoundEntriesLeavingTheirCellsEndAsTheFullWayLeavesThem) {
    BroadPhase quick(4.0f), full(4.0f);
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> at(-14.0f, 14.0f), nudge(-1.5f, 1.5f), radius(0.1f, 1.2f);
    std::uniform_int_distribution<int> kind(0, 19);
    const int n = 40;
    std::vector<Aabb> boxes(n);
    std::vector<bool> present(n, true);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto round = [](const Vec3& c, float r) { return Aabb{c - Vec3(r), c + Vec3(r)}; };
    auto set = [&](int s, const Aabb& box) {
        const engine::geom::DVec3 lo(box.min), hi(box.max);
        quick.SetMovingRound(s, box, engine::geom::Shape::Sphere((lo + hi) * 0.5, 0.5));
        // An upright box is listed as a round entry is, by the full way every time.
        full.Set(s, box, BoxShapeOf(box), true);
        boxes[s] = box;
        present[s] = true;
    };
    for (int s = 0; s < n; ++s) set(s, round(Vec3(at(rng), 0.5f, at(rng)), radius(rng)));
    for (int step = 0; step < 400; ++step) {
        for (int s = 0; s < n; ++s) {
            const Aabb& b = boxes[s];
            const Vec3 c = (b.min + b.max) * 0.5f;
            const float r = std::isfinite(c.x) ? (b.max.x - b.min.x) * 0.5f : 0.5f;
            switch (kind(rng)) {
                case 0:  // a jump across the field
                    set(s, round(Vec3(at(rng), 0.5f, at(rng)), r));
                    break;
                case 1:  // grown over more cells than the grid lists it in, or back
                    set(s, round(Vec3(at(rng), 0.5f, at(rng)), r > 5.0f ? radius(rng) : 20.0f));
                    break;
                case 2:
                    set(s, Aabb{Vec3(nan, 0.0f, 0.0f), Vec3(1.0f)});
                    break;
                case 3:
                    set(s, Aabb{Vec3(0.0f), Vec3(inf, 1.0f, 1.0f)});
                    break;
                case 4:
                    quick.Remove(s);
                    full.Remove(s);
                    present[s] = false;
                    break;
                case 5:  // into the middle cells, where they crowd
                    set(s, round(Vec3(nudge(rng), 0.5f, nudge(rng)), r));
                    break;
                default:
                    if (!std::isfinite(c.x) || !std::isfinite(r)) {
                        set(s, round(Vec3(at(rng), 0.5f, at(rng)), 0.5f));
                    } else {
                        const Vec3 d(nudge(rng), 0.0f, nudge(rng));
                        set(s, Aabb{b.min + d, b.max + d});
                    }
                    break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(quick, full, rng, step, true));
    }
}

// Where a box is listed is worked out for its four level sides together; a query walks the
// cells one side at a time. Boxes on cell lines and the floats either side of them, far out
// where the grid's edge cells are shared (a million cells and beyond), and at grids whose cell
// size is no power of two must be found by every query that meets them, still or moving.
TEST(BroadPhaseTest, BoxesAreFoundFromEveryCellTheirSidesFallIn) {
    const float big = 3.0e38f;
    for (const float cell : {4.0f, 1.0f, 2.5f, 0.3f}) {
        SCOPED_TRACE(cell);
        BroadPhase grid(cell);
        std::vector<Aabb> boxes;
        std::vector<float> sides;
        for (const float k : {0.0f, 1.0f, -1.0f, 7.0f, -13.0f, 999999.0f, 1000000.0f, -1000000.0f, 1000001.0f}) {
            const float line = k * cell;
            sides.insert(sides.end(), {line, std::nextafter(line, -big), std::nextafter(line, big)});
        }
        sides.insert(sides.end(), {-0.0f, 2.0e7f, -2.0e7f, big, -big});
        std::mt19937 rng(31);
        std::uniform_int_distribution<size_t> pick(0, sides.size() - 1);
        std::uniform_real_distribution<float> width(0.0f, 2.0f * cell);
        for (int i = 0; i < 120; ++i) {
            // One side of the box on a chosen number, the other a little way off (or on it).
            const float x = sides[pick(rng)], z = sides[pick(rng)];
            const float wx = i % 3 == 0 ? 0.0f : width(rng), wz = i % 5 == 0 ? 0.0f : width(rng);
            const Vec3 lo(i % 2 ? x : x - wx, 0.0f, i % 4 < 2 ? z : z - wz);
            const Vec3 hi(i % 2 ? x + wx : x, 1.0f, i % 4 < 2 ? z + wz : z);
            const Aabb box{lo, hi};
            boxes.push_back(box);
            grid.Set(i, box, BoxShapeOf(box), i % 2 == 0);
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Aabb& b = boxes[i];
            // The box itself and a point at each of its level corners.
            std::vector<Aabb> queries = {b};
            for (const float qx : {b.min.x, b.max.x})
                for (const float qz : {b.min.z, b.max.z})
                    queries.push_back(Aabb{Vec3(qx, 0.5f, qz), Vec3(qx, 0.5f, qz)});
            for (const Aabb& q : queries) {
                std::vector<int> got;
                grid.Query(q, got);
                std::vector<int> want;
                for (size_t j = 0; j < boxes.size(); ++j)
                    if (boxes[j].Overlaps(q)) want.push_back(int(j));
                std::sort(got.begin(), got.end());
                EXPECT_EQ(got, want) << "box " << i << " at (" << b.min.x << ", " << b.min.z << ")-(" << b.max.x
                                     << ", " << b.max.z << ")";
            }
        }
    }
}

// The lane's shots and the roots' followers hand a placed round entry its box's level corners
// and the sum of its height lanes' differences, worked out beside the box; with them the grid
// must end as the full way leaves it: boxes drifting across cell lines, onto them exactly,
// jumping, growing past the large list's size and back, broken in their height alone
// (infinite, NaN) and whole again.
TEST(BroadPhaseTest, RoundEntriesGivenTheirCornersEndAsTheFullWayLeavesThem) {
    BroadPhase quick(4.0f), full(4.0f);
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> at(-14.0f, 14.0f), nudge(-1.5f, 1.5f), radius(0.1f, 1.2f);
    std::uniform_int_distribution<int> kind(0, 15);
    const int n = 30;
    std::vector<Aabb> boxes(n);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto round = [](const Vec3& c, float r) { return Aabb{c - Vec3(r), c + Vec3(r)}; };
    auto set = [&](int s, const Aabb& box) {
        const engine::geom::Shape sphere =
            engine::geom::Shape::Sphere((engine::geom::DVec3(box.min) + engine::geom::DVec3(box.max)) * 0.5, 0.5);
        const BroadPhase::Corners corners{box.min.x, box.min.z, box.max.x, box.max.z};
        quick.SetPlacedRound(s, box, sphere, corners, box.min.y - box.min.y + (box.max.y - box.max.y));
        full.Set(s, box, BoxShapeOf(box), true);
        boxes[s] = box;
    };
    for (int s = 0; s < n; ++s) {
        const Aabb box = round(Vec3(at(rng), 0.5f, at(rng)), radius(rng));
        quick.Set(s, box, engine::geom::Shape::Sphere(engine::geom::DVec3(0.0), 0.5), true);
        full.Set(s, box, BoxShapeOf(box), true);
        boxes[s] = box;
    }
    for (int step = 0; step < 300; ++step) {
        for (int s = 0; s < n; ++s) {
            const Aabb& b = boxes[s];
            const Vec3 c = (b.min + b.max) * 0.5f;
            const float r = std::isfinite(b.max.x - b.min.x) ? (b.max.x - b.min.x) * 0.5f : 0.5f;
            const bool whole = std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
            switch (whole ? kind(rng) : 15) {
                case 0:  // a jump across the field
                    set(s, round(Vec3(at(rng), 0.5f, at(rng)), r));
                    break;
                case 1:  // grown over more cells than the grid lists it in, or back
                    set(s, round(Vec3(at(rng), 0.5f, at(rng)), r > 5.0f ? radius(rng) : 20.0f));
                    break;
                case 2:  // its height broken alone, its level sides where they were
                    set(s, Aabb{Vec3(b.min.x, -inf, b.min.z), b.max});
                    break;
                case 3:
                    set(s, Aabb{b.min, Vec3(b.max.x, nan, b.max.z)});
                    break;
                case 4: {  // its leading side onto the next line of the grid, exactly
                    const float line = 4.0f * std::floor(b.max.x / 4.0f + 1.0f);
                    set(s, Aabb{Vec3(line - 2.0f * r, b.min.y, b.min.z), Vec3(line, b.max.y, b.max.z)});
                    break;
                }
                case 15:  // whole again
                    set(s, round(Vec3(std::isfinite(c.x) ? c.x : at(rng), 0.5f, std::isfinite(c.z) ? c.z : at(rng)),
                                 r));
                    break;
                default: {
                    const Vec3 d(nudge(rng), 0.0f, nudge(rng));
                    set(s, Aabb{b.min + d, b.max + d});
                    break;
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(quick, full, rng, step, false));
    }
}

// Kinematic trigger spheres drifting, jumping across the field (so that their order along
// the sweep's axis shuffles), growing, changing layer and being switched off; each one's
// enters and exits must add up to what an overlap test finds after every step.
class SwarmTest : public testsupport::PhysicsTest {};

TEST_F(SwarmTest, MovingTriggersTouchWhatAFreshLookFindsEveryStep) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> at(-6.0f, 6.0f), nudge(-0.3f, 0.3f), size(0.2f, 1.0f);
    struct Member {
        engine::SphereCollider* sphere;
        ContactLog* log;
        std::set<std::string> touching;
    };
    std::vector<Member> swarm;
    for (int i = 0; i < 40; ++i) {
        auto* s = Sphere("S" + std::to_string(i), Vec3(at(rng), at(rng) * 0.2f, at(rng)), size(rng), 0, true);
        s->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        swarm.push_back({s, s->gameObject().AddComponent<ContactLog>(), {}});
    }
    // Two of them ride one body: they never touch each other.
    auto* rider = engine::GameObject::Create("Rider", &swarm[0].sphere->transform());
    auto* riderSphere = rider->AddComponent<engine::SphereCollider>();
    riderSphere->SetRadius(0.6f);
    riderSphere->SetIsTrigger(true);
    std::uniform_int_distribution<int> pick(0, 39), what(0, 9);
    std::vector<engine::Collider*> found;
    for (int step = 0; step < 120; ++step) {
        for (int c = 0; c < 12; ++c) {
            Member& m = swarm[pick(rng)];
            engine::Transform& t = m.sphere->transform();
            switch (what(rng)) {
                case 0:
                    t.SetPosition(Vec3(at(rng), at(rng) * 0.2f, at(rng)));
                    break;
                case 1:
                    m.sphere->SetRadius(size(rng));
                    break;
                case 2:
                    m.sphere->gameObject().SetLayer(
                        m.sphere->gameObject().layer() == 0 ? engine::Layer::Player : 0);
                    break;
                case 3:
                    // Switching off leaves silently on both sides; switching on enters again.
                    m.sphere->SetEnabled(!m.sphere->enabled());
                    if (!m.sphere->enabled()) {
                        m.touching.clear();
                        for (Member& o : swarm) o.touching.erase(m.sphere->gameObject().name());
                    }
                    break;
                default:
                    t.SetPosition(t.position() + Vec3(nudge(rng), 0.0f, nudge(rng)));
                    break;
            }
        }
        Step();
        for (Member& m : swarm) {
            for (const std::string& line : m.log->Take()) {
                if (line.rfind("enter:", 0) == 0) m.touching.insert(line.substr(6));
                if (line.rfind("exit:", 0) == 0) m.touching.erase(line.substr(5));
            }
            std::set<std::string> fresh;
            if (m.sphere->enabled()) {
                engine::Physics::OverlapSphere(m.sphere->transform().position(), m.sphere->radius(), found);
                for (engine::Collider* c : found) {
                    if (c == m.sphere || c->attachedRigidbody() == m.sphere->attachedRigidbody()) continue;
                    if (!engine::PhysicsWorld::Get().LayersCollide(c->gameObject().layer(),
                                                                   m.sphere->gameObject().layer()))
                        continue;
                    fresh.insert(c->gameObject().name());
                }
            }
            ASSERT_EQ(m.touching, fresh) << "step " << step << ", " << m.sphere->gameObject().name();
        }
    }
}

// A sphere and an upright capsule glide over a floor of flat boxes turned about the vertical
// (and one tilted box), rising and sinking through touching height, over tops, edges and
// gaps between boxes. Their enters and exits must add up to the exact test every step.
TEST_F(SwarmTest, RoundTriggersGlidingOverFlatTopsTouchWhatTheExactTestFindsEveryStep) {
    std::vector<engine::BoxCollider*> floor;
    for (int i = 0; i < 12; ++i) {
        const Vec3 at(float(i % 4) * 2.2f - 3.3f, -0.5f, float(i / 4) * 2.2f - 2.2f);
        auto* b = Box("Tile" + std::to_string(i), at, Vec3(2.0f, 1.0f, 1.6f));
        b->transform().SetRotation(engine::AngleAxis(float(i) * 30.0f, Vec3(0, 1, 0)));
        floor.push_back(b);
    }
    floor[5]->transform().SetRotation(engine::AngleAxis(12.0f, Vec3(1, 0, 0)));
    struct Glider {
        engine::Collider* collider;
        ContactLog* log;
        std::set<std::string> touching;
    };
    auto* ball = Sphere("Ball", Vec3(-4.0f, 0.6f, -2.5f), 0.5f, 0, true);
    auto* pill = Capsule("Pill", Vec3(-4.0f, 1.1f, 2.0f), 0.4f, 2.0f, 0, true);
    std::vector<Glider> gliders;
    for (engine::Collider* c : {static_cast<engine::Collider*>(ball), static_cast<engine::Collider*>(pill)}) {
        c->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        gliders.push_back({c, c->gameObject().AddComponent<ContactLog>(), {}});
    }
    Vec3 ballAt(-4.0f, 0.0f, -2.5f), pillAt(-4.0f, 0.0f, 2.0f);
    for (int step = 0; step < 400; ++step) {
        const float t = float(step);
        // Slow rises and sinks through the touching height, and a fast crossing at the end.
        const float rise = 0.12f * std::sin(t * 0.07f) - 0.02f;
        const Vec3 drift(step < 300 ? 0.03f : 0.12f, 0.0f, 0.011f * std::cos(t * 0.05f));
        ballAt += drift;
        pillAt += Vec3(drift.x, 0.0f, -drift.z);
        ball->transform().SetPosition(Vec3(ballAt.x, 0.5f + rise, ballAt.z));
        pill->transform().SetPosition(Vec3(pillAt.x, 1.0f + rise, pillAt.z));
        Step();
        for (Glider& g : gliders) {
            for (const std::string& line : g.log->Take()) {
                if (line.rfind("enter:", 0) == 0) g.touching.insert(line.substr(6));
                if (line.rfind("exit:", 0) == 0) g.touching.erase(line.substr(5));
            }
            std::set<std::string> exact;
            const engine::geom::Probe probe = engine::geom::AsProbe(g.collider->WorldShape());
            for (engine::BoxCollider* b : floor)
                if (engine::geom::Separate(probe, b->WorldShape()).gap <= 0.0)
                    exact.insert(b->gameObject().name());
            ASSERT_EQ(g.touching, exact) << "step " << step << ", " << g.collider->gameObject().name();
        }
    }
}

}  // namespace

namespace {

// A box turned about the vertical by `angle`, with the bounds that enclose it.
struct TurnedBox {
    engine::geom::Shape shape;
    Aabb box;
};

TurnedBox TurnedAt(const engine::geom::DVec3& center, const engine::geom::DVec3& half, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    engine::geom::DMat3 axes(1.0);
    axes[0] = engine::geom::DVec3(c, 0.0, s);
    axes[2] = engine::geom::DVec3(-s, 0.0, c);
    engine::geom::DVec3 reach(0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) reach[i] += std::abs(axes[j][i]) * half[j];
    return {engine::geom::Shape::Box(center, axes, half), Aabb{Vec3(center - reach), Vec3(center + reach)}};
}

// A round entry's move into other cells is told how it is listed by what its last placing
// left on its own line; whatever that placing was (a still box, a turned box moving or still,
// an upright box, a large one, a broken one, none), the move must end as the full way's:
// slots switching between every kind of placing and round moves, in the same cells and across
// their lines, against a grid placing everything by Set.
TEST(BroadPhaseTest, RoundMovesAfterEveryOtherKindOfPlacingEndAsTheFullWayLeavesThem) {
    BroadPhase quick(4.0f), full(4.0f);
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> at(-14.0f, 14.0f), nudge(-1.5f, 1.5f), radius(0.1f, 1.2f);
    std::uniform_real_distribution<double> turn(-3.0, 3.0);
    std::uniform_int_distribution<int> kind(0, 11);
    const int n = 24;
    std::vector<Aabb> boxes(n);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto round = [](const Vec3& c, float r) { return Aabb{c - Vec3(r), c + Vec3(r)}; };
    auto both = [&](int s, const Aabb& box, const engine::geom::Shape& shape, bool moving) {
        quick.Set(s, box, shape, moving);
        full.Set(s, box, shape, moving);
        boxes[s] = box;
    };
    auto roundMove = [&](int s, const Aabb& box) {
        const engine::geom::DVec3 lo(box.min), hi(box.max);
        const engine::geom::Shape sphere = engine::geom::Shape::Sphere((lo + hi) * 0.5, 0.5);
        if (s % 2) {
            quick.SetMovingRound(s, box, sphere);
        } else {
            const BroadPhase::Corners corners{box.min.x, box.min.z, box.max.x, box.max.z};
            quick.SetPlacedRound(s, box, sphere, corners, box.min.y - box.min.y + (box.max.y - box.max.y));
        }
        full.Set(s, box, BoxShapeOf(box), true);
        boxes[s] = box;
    };
    for (int s = 0; s < n; ++s) {
        const Aabb box = round(Vec3(at(rng), 0.5f, at(rng)), radius(rng));
        both(s, box, BoxShapeOf(box), true);
    }
    for (int step = 0; step < 300; ++step) {
        for (int s = 0; s < n; ++s) {
            const Aabb& b = boxes[s];
            const Vec3 c = (b.min + b.max) * 0.5f;
            const bool whole = std::isfinite(c.x) && std::isfinite(c.z) && b.max.x - b.min.x < 5.0f;
            const Vec3 from = whole ? c : Vec3(at(rng), 0.5f, at(rng));
            switch (kind(rng)) {
                case 0: {  // a still box where it is
                    const Aabb box = round(from, radius(rng));
                    both(s, box, BoxShapeOf(box), false);
                    break;
                }
                case 1:  // a turned box, moving or still
                case 2: {
                    const TurnedBox t =
                        TurnedAt(engine::geom::DVec3(from), engine::geom::DVec3(0.6, 0.4, 0.3), turn(rng));
                    both(s, t.box, t.shape, kind(rng) % 2 == 0);
                    break;
                }
                case 3: {  // over more cells than the grid lists it in
                    const Aabb box = round(from, 20.0f);
                    both(s, box, BoxShapeOf(box), true);
                    break;
                }
                case 4:
                    both(s, Aabb{Vec3(nan, 0.0f, 0.0f), Vec3(1.0f)}, BoxShapeOf(b), true);
                    break;
                case 5:
                    quick.Remove(s);
                    full.Remove(s);
                    break;
                case 6:  // a jump across the field
                    roundMove(s, round(Vec3(at(rng), 0.5f, at(rng)), radius(rng)));
                    break;
                default: {  // a drift, often across a line of the grid
                    const Vec3 d(nudge(rng), 0.0f, nudge(rng));
                    roundMove(s, whole ? Aabb{b.min + d, b.max + d} : round(from, 0.5f));
                    break;
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(quick, full, rng, step, true));
    }
}

// The order of a query's answer, folded: which slots and where each stands.
uint64_t Fold(uint64_t h, const std::vector<int>& got) {
    for (int s : got) h = (h ^ uint64_t(uint32_t(s) + 1u)) * 1099511628211ull;
    return (h ^ 0xffu) * 1099511628211ull;
}

}  // namespace

// Callers keep contacts in the order queries give them, so the order is part of the answer:
// a seeded walk of still and moving boxes (upright ones over several cells, turned ones
// listed by the cells they reach, large ones, ones with NaN or infinite sides, ones turning
// from moving to still) must answer its queries with the same slots in the same order as
// this grid has always given them. Query's answer, with the moving (or still) ones left out,
// is QueryStill's (QueryMoving's) in the same order.
TEST(BroadPhaseTest, QueriesAnswerInTheOrderTheGridHasAlwaysGiven) {
    struct Walk {
        float cell;
        unsigned seed;
        uint64_t fold;  // of every answer, as the grid gave them
    };
    const Walk walks[] = {
        {4.0f, 11u, 0xbd4389270bc1030full}, {1.0f, 12u, 0x0c300ae5af65e635ull}, {2.5f, 13u, 0xb25ae2e8c02db89full}};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const Walk& w : walks) {
        BroadPhase grid(w.cell);
        std::mt19937 rng(w.seed);
        constexpr int kSlots = 160;
        std::vector<int> moving(kSlots, -1);  // -1 absent, else whether it moves
        std::uniform_real_distribution<float> at(-20.0f, 20.0f), unit(0.0f, 1.0f);
        std::uniform_int_distribution<int> pick(0, kSlots - 1), kind(0, 9);
        auto place = [&](int s) {
            const bool moves = unit(rng) < 0.3f;
            const int k = kind(rng);
            if (k <= 1) {  // turned
                const engine::geom::DVec3 c(at(rng), 0.5 * at(rng) / 20.0, at(rng));
                const engine::geom::DVec3 half(0.3 + 3.0 * unit(rng), 0.2 + unit(rng), 0.2 + 2.0 * unit(rng));
                const TurnedBox t = TurnedAt(c, half, 0.2 + 1.2 * unit(rng));
                grid.Set(s, t.box, t.shape, moves);
            } else {
                Aabb b = RandomBox(rng, 20.0f, k == 2 ? 60.0f : 5.0f);  // k == 2: mostly large
                if (k == 3 && unit(rng) < 0.3f) b.max.x = inf;             // reaches one way for ever
                if (k == 3 && unit(rng) < 0.15f) b.min.z = nan;            // a broken transform
                if (k == 4) b.max.y = b.min.y + 0.05f;                     // a flat tile among tall ones
                grid.Set(s, b, BoxShapeOf(b), moves);
            }
            moving[s] = moves;
        };
        for (int s = 0; s < kSlots; ++s) place(s);
        uint64_t fold = 1469598103934665603ull;
        for (int round = 0; round < 40; ++round) {
            for (int change = 0; change < 20; ++change) {
                const int s = pick(rng);
                if (unit(rng) < 0.2f) {
                    grid.Remove(s);
                    moving[s] = -1;
                } else {
                    place(s);
                }
            }
            for (int q = 0; q < 30; ++q) {
                Aabb query = RandomBox(rng, 22.0f, q % 6 == 0 ? 30.0f : 4.0f);
                if (q == 29) query.max.z = inf;  // never answered
                std::vector<int> all, still, moved;
                grid.Query(query, all);
                grid.QueryStill(query, still);
                grid.QueryMoving(query, moved);
                std::vector<int> allStill, allMoved;
                for (int s : all) (moving[s] == 1 ? allMoved : allStill).push_back(s);
                ASSERT_EQ(still, allStill) << "cell " << w.cell << " round " << round << " query " << q;
                ASSERT_EQ(moved, allMoved) << "cell " << w.cell << " round " << round << " query " << q;
                fold = Fold(Fold(Fold(fold, all), still), moved);
            }
        }
        EXPECT_EQ(fold, w.fold) << std::hex << "cell " << w.cell << ": 0x" << fold;
    }
}

// Boxes stacked in one cell, each lower than the last (and some of equal tops, listed in the
// order they came): whatever height band a query spans, it answers exactly the boxes that
// overlap it, highest top first, and for equal tops in the order they were set. Crowds of
// every size up to three times four, so that the last box sits in every place of a run of
// four, and bands that start above, among and below them.
TEST(BroadPhaseTest, ABucketAnswersTheBoxesAQueryMeetsHighestTopFirstInEveryCrowdAndBand) {
    struct Stacked {
        float top, bottom;
        bool beside;  // across the cell from the query's column: never met
    };
    for (int crowd = 1; crowd <= 12; ++crowd) {
        BroadPhase grid(4.0f);
        std::vector<Stacked> stack;
        for (int i = 0; i < crowd; ++i) {
            const float top = 3.0f - 0.5f * float(i / 2 * 2 + (i % 3 == 2 ? 1 : 0));  // pairs of equal tops
            stack.push_back({top, top - 0.75f - 0.25f * float(i % 4), i % 5 == 3});
        }
        // Set in an order other than by height, so that the bucket orders them itself.
        std::vector<int> order(crowd), setAt(crowd);
        for (int i = 0; i < crowd; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(crowd)));
        for (int k = 0; k < crowd; ++k) {
            const int i = order[k];
            setAt[i] = k;
            const Stacked& s = stack[i];
            const float x = s.beside ? 3.0f : 1.0f;
            const Aabb b{Vec3(x, s.bottom, 1.0f), Vec3(x + 0.5f, s.top, 1.5f)};
            grid.Set(i, b, BoxShapeOf(b), false);
        }
        for (float low = 3.5f; low >= -4.0f; low -= 0.25f)
            for (float tall : {0.1f, 1.0f, 8.0f}) {
                const Aabb query{Vec3(0.9f, low, 0.9f), Vec3(1.6f, low + tall, 1.6f)};
                std::vector<int> want;
                for (int i = 0; i < crowd; ++i)
                    if (!stack[i].beside && stack[i].top >= query.min.y && stack[i].bottom <= query.max.y)
                        want.push_back(i);
                std::sort(want.begin(), want.end(), [&](int a, int b) {
                    return stack[a].top > stack[b].top || (stack[a].top == stack[b].top && setAt[a] < setAt[b]);
                });
                std::vector<int> got, all;
                grid.QueryStill(query, got);
                grid.Query(query, all);
                ASSERT_EQ(got, want) << "crowd " << crowd << ", band " << low << " + " << tall;
                ASSERT_EQ(all, want) << "crowd " << crowd << ", band " << low << " + " << tall;
            }
    }
}

// A box turned about the vertical only is tested against a query box by a shorter way than
// the general one: seeded boxes at every turn (quarter turns, tiny turns, turns past a half)
// against query boxes near and far, flat, inside out (min above max), huge, and placed just
// inside and just outside the grown volume along each of its axes, must get the general
// test's answer every time; a box tilted off the vertical is no such box.
TEST(BroadPhaseTest, TheTestOfABoxTurnedAboutTheVerticalAgreesWithTheGeneralOneToTheBit) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = 3.14159265358979323846;
    const double turns[] = {0.0, 1e-9, 0.3, pi / 4, pi / 2, 2.0, pi, -0.7, 5.9};
    int clear = 0, kept = 0;
    for (int n = 0; n < 4000; ++n) {
        const double angle = n < 9 * 50 ? turns[n % 9] : 7.0 * unit(rng) - 3.5;
        const engine::geom::DVec3 c(40.0 * unit(rng) - 20.0, 2.0 * unit(rng) - 1.0, 40.0 * unit(rng) - 20.0);
        const engine::geom::DVec3 half(0.01 + 3.0 * unit(rng), 0.05 + unit(rng), 0.01 + 2.0 * unit(rng));
        const TurnedBox t = TurnedAt(c, half, angle);
        // A query box about a point on one of the turned box's axes, at a distance near the
        // grown volume's face, or anywhere.
        const int axis = n % 3;
        const engine::geom::DVec3 u = t.shape.axes[axis];
        const double reach = half[axis] + BroadPhase::kPad;
        const double along = (n % 4 == 0) ? 30.0 * unit(rng) : reach + (unit(rng) - 0.5) * 0.2;
        const engine::geom::DVec3 at = c + u * along * (n % 2 ? 1.0 : -1.0);
        Vec3 size(float(0.5 * unit(rng)), float(0.5 * unit(rng)), float(0.5 * unit(rng)));
        if (n % 7 == 0) size.y = 0.0f;
        if (n % 11 == 0) size = -size;  // inside out
        if (n % 13 == 0) size *= 1e6f;
        const Aabb query{Vec3(at) - size, Vec3(at) + size};
        const bool general = BroadPhase::ClearOfTurned(t.shape, query, false);
        ASSERT_EQ(BroadPhase::ClearOfTurned(t.shape, query, true), general)
            << "case " << n << ", turn " << angle << ", axis " << axis << ", along " << along;
        (general ? clear : kept) += 1;
    }
    EXPECT_GT(clear, 1000);
    EXPECT_GT(kept, 1000);
    // Tilted a little off the vertical: no longer a box of that kind.
    TurnedBox tilted = TurnedAt(engine::geom::DVec3(0.0), engine::geom::DVec3(1.0), 0.5);
    tilted.shape.axes[1] = glm::normalize(engine::geom::DVec3(1e-3, 1.0, 0.0));
    EXPECT_FALSE(BroadPhase::ClearOfTurned(tilted.shape, Aabb{Vec3(5.0f), Vec3(6.0f)}, true));
    EXPECT_TRUE(BroadPhase::ClearOfTurned(tilted.shape, Aabb{Vec3(5.0f), Vec3(6.0f)}, false));
}

// A still box set again in the same cells (only its box or its turn changed) is tested as it
// is now: turned about the vertical, tilted, or upright, a query box in a corner of its bounds
// but clear of its turned volume finds it only while it is upright.
TEST(BroadPhaseTest, AStillBoxTurningInPlaceIsTestedByItsTurnOfNow) {
    BroadPhase grid(4.0f);
    const TurnedBox level = TurnedAt(engine::geom::DVec3(2.0, 0.0, 2.0), engine::geom::DVec3(1.2, 0.5, 0.1), 0.785398);
    TurnedBox tilted = level;
    tilted.shape.axes[1] = glm::normalize(engine::geom::DVec3(1e-4, 1.0, 0.0));
    tilted.shape.axes[0] = glm::normalize(glm::cross(tilted.shape.axes[1], tilted.shape.axes[2]));
    tilted.shape.axes[2] = glm::cross(tilted.shape.axes[0], tilted.shape.axes[1]);
    const Aabb corner{Vec3(level.box.min.x, level.box.min.y, level.box.max.z - 0.15f),
                      Vec3(level.box.min.x + 0.15f, level.box.max.y, level.box.max.z)};
    const Aabb middle{Vec3(1.9f, -0.1f, 1.9f), Vec3(2.1f, 0.1f, 2.1f)};
    struct Turn {
        const char* name;
        engine::geom::Shape shape;
        bool inCorner;
    };
    const Turn turns[] = {{"level", level.shape, false}, {"upright", BoxShapeOf(level.box), true},
                          {"tilted", tilted.shape, false}, {"level again", level.shape, false},
                          {"upright again", BoxShapeOf(level.box), true}};
    for (const Turn& t : turns) {
        grid.Set(3, level.box, t.shape, false);
        std::vector<int> got, near;
        grid.QueryStill(corner, got);
        EXPECT_EQ(got, t.inCorner ? std::vector<int>{3} : std::vector<int>{}) << t.name;
        grid.QueryNear(middle, 0.5f, near);
        EXPECT_EQ(near, std::vector<int>{3}) << t.name;
        near.clear();
        grid.QueryNear(corner, 0.0f, near);
        EXPECT_EQ(near, got) << t.name;
    }
}

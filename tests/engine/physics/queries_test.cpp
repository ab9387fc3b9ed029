// Ray, sphere, overlap and line queries: hits and misses at the edges, masks, triggers in
// and out, and the order of several hits.

#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vec3;

class QueryTest : public testsupport::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Box", Vec3(0, 0, 5), Vec3(2, 2, 2));                         // faces at z 4 and 6, x and y +-1
        Sphere("Ball", Vec3(5, 0, 5), 1.0f, engine::Layer::Wall);         // front at z 4
        Box("Zone", Vec3(0, 0, 10), Vec3(2, 2, 2), 0, /*trigger=*/true);  // faces at z 9 and 11
        Capsule("Pillar", Vec3(-5, 0, 5), 0.5f, 3.0f);                    // front at z 4.5
    }
};

struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expect;  // "" for a miss
    float distance;
    Vec3 normal;  // zero where the surface has no single normal (an edge)
};

TEST_F(QueryTest, RaycastTable) {
    const int all = engine::AllLayers;
    const auto global = QueryTriggerInteraction::UseGlobal;
    const RayCase cases[] = {
        {"front face", Vec3(0, 0, 0), Vec3(0, 0, 1), 100, all, global, "Box", 4.0f, Vec3(0, 0, -1)},
        {"length not normalised", Vec3(0, 0, 0), Vec3(0, 0, 7), 100, all, global, "Box", 4.0f,
         Vec3(0, 0, -1)},
        {"just short", Vec3(0, 0, 0), Vec3(0, 0, 1), 3.99f, all, global, "", 0, Vec3(0)},
        {"exactly at reach", Vec3(0, 0, 0), Vec3(0, 0, 1), 4.0f, all, global, "Box", 4.0f, Vec3(0, 0, -1)},
        {"along the box edge", Vec3(1, 0, 0), Vec3(0, 0, 1), 100, all, global, "Box", 4.0f, Vec3(0)},
        {"just past the edge", Vec3(1.01f, 0, 0), Vec3(0, 0, 1), 100, all, global, "", 0, Vec3(0)},
        {"layer masked out", Vec3(0, 0, 0), Vec3(0, 0, 1), 100, engine::LayerMask::Bit(engine::Layer::Wall),
         global, "", 0, Vec3(0)},
        {"sphere on its layer", Vec3(5, 0, 0), Vec3(0, 0, 1), 100,
         engine::LayerMask::Bit(engine::Layer::Wall), global, "Ball", 4.0f, Vec3(0, 0, -1)},
        {"capsule side", Vec3(-5, 0, 0), Vec3(0, 0, 1), 100, all, global, "Pillar", 4.5f, Vec3(0, 0, -1)},
        {"capsule cap from above", Vec3(-5, 10, 5), Vec3(0, -1, 0), 100, all, global, "Pillar", 8.5f,
         Vec3(0, 1, 0)},
        {"trigger by default", Vec3(0, 0, 8), Vec3(0, 0, 1), 100, all, global, "Zone", 1.0f, Vec3(0, 0, -1)},
        {"trigger ignored", Vec3(0, 0, 8), Vec3(0, 0, 1), 100, all, QueryTriggerInteraction::Ignore, "", 0,
         Vec3(0)},
        {"trigger asked for", Vec3(0, 0, 8), Vec3(0, 0, 1), 100, all, QueryTriggerInteraction::Collide,
         "Zone", 1.0f, Vec3(0, 0, -1)},
        {"starting inside skips it", Vec3(0, 0, 5), Vec3(0, 0, 1), 100, all, global, "Zone", 4.0f,
         Vec3(0, 0, -1)},
        {"zero direction", Vec3(0, 0, 0), Vec3(0, 0, 0), 100, all, global, "", 0, Vec3(0)},
        {"negative reach", Vec3(0, 0, 0), Vec3(0, 0, 1), -1, all, global, "", 0, Vec3(0)},
        {"oblique onto the top", Vec3(0, 5, 1), Vec3(0, -1, 1), 100, all, global, "Box", std::sqrt(32.0f),
         Vec3(0, 1, 0)},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(found, Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers));
        if (std::string(c.expect).empty()) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider->gameObject().name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        if (glm::length(c.normal) > 0.0f) {
            EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-3f);
        }
        Vec3 dir = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * hit.distance)), 0.0f, 1e-3f);
    }
}

TEST_F(QueryTest, RaycastAllSortsByDistanceThenCreation) {
    Box("Twin", Vec3(0, 0, 5), Vec3(2, 2, 2));  // same place as "Box", created later
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), hits, 100), 3);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Box");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Twin");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Zone");
    RaycastHit first;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), first, 100));
    EXPECT_EQ(first.collider->gameObject().name(), "Box");

    EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), hits, 100, engine::AllLayers,
                                  QueryTriggerInteraction::Ignore),
              2);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, -1), hits, 100), 0);
    EXPECT_TRUE(hits.empty());
}

TEST_F(QueryTest, SphereCastStraightDownFindsWallsButNotTheFloor) {
    const int walls =
        engine::LayerMask::Bit(engine::Layer::Wall) | engine::LayerMask::Bit(engine::Layer::AirWall);
    EXPECT_EQ(walls, 66560);
    Box("Floor", Vec3(20, -1, 0), Vec3(10, 2, 10));                    // layer 0, top at 0
    Box("Wall", Vec3(22, 1, 0), Vec3(1, 2, 10), engine::Layer::Wall);  // top at 2, x 21.5..22.5
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast(Vec3(18, 30.6f, 0), 0.4f, Vec3(0, -1, 0), hit, 30, walls));
    ASSERT_TRUE(Physics::SphereCast(Vec3(22, 30.6f, 0), 0.4f, Vec3(0, -1, 0), hit, 30, walls));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 30.6f - 0.4f - 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The sphere's rim still catches a wall its centre misses.
    EXPECT_TRUE(Physics::SphereCast(Vec3(21.2f, 30.6f, 0), 0.4f, Vec3(0, -1, 0), hit, 30, walls));
    EXPECT_FALSE(Physics::SphereCast(Vec3(21.0f, 30.6f, 0), 0.4f, Vec3(0, -1, 0), hit, 30, walls));
    // Too short a cast stops above the wall.
    EXPECT_FALSE(Physics::SphereCast(Vec3(22, 30.6f, 0), 0.4f, Vec3(0, -1, 0), hit, 28.1f, walls));
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInsideUnlessAsked) {
    // The sphere starts overlapping the box (face at z 4); the trigger zone lies ahead.
    const Vec3 from(0, 0, 3.5f), ahead(0, 0, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(from, 1.0f, ahead, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    EXPECT_NEAR(hit.distance, 9.0f - 1.0f - 3.5f, 1e-3f);
    EXPECT_FALSE(
        Physics::SphereCast(from, 1.0f, ahead, hit, 10, engine::AllLayers, QueryTriggerInteraction::Ignore));
    // The overlap queries are what finds the box.
    std::vector<engine::Collider*> inside;
    ASSERT_EQ(Physics::OverlapSphere(from, 1.0f, inside), 1);
    EXPECT_EQ(inside[0]->gameObject().name(), "Box");
    // Asked for, a start overlap is a hit at distance 0.
    ASSERT_TRUE(Physics::SphereCast(from, 1.0f, ahead, hit, 10, engine::AllLayers,
                                    QueryTriggerInteraction::UseGlobal, engine::CastStartInside::Hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Box");
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);

    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::SphereCastAll(from, 1.0f, ahead, hits, 10), 1);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Zone");
    ASSERT_EQ(Physics::SphereCastAll(from, 1.0f, ahead, hits, 10, engine::AllLayers,
                                     QueryTriggerInteraction::UseGlobal, engine::CastStartInside::Hit),
              2);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Box");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Zone");

    // Sweep-all from above, as a bounce search does: every collider touched, nearest first.
    int n = Physics::SphereCastAll(Vec3(0, 3, 7.5f), 2.0f, Vec3(0, -1, 0), hits, 5, engine::AllLayers,
                                   QueryTriggerInteraction::Collide);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Box");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Zone");
    EXPECT_LE(hits[0].distance, hits[1].distance);
}

TEST_F(QueryTest, LandingProbeBesideATallWallIsFree) {
    // A blink's landing test casts a sphere of 0.4 down from 30 above the point; "blocked" is a
    // hit. A wall 100 high that the sphere's start already touches does not block the point
    // beside it; a low wall under the sphere does.
    const int walls = 66560;
    Box("Floor", Vec3(0, -1, 0), Vec3(40, 2, 40));                              // top at 0
    Box("Tower", Vec3(2, 50, 0), Vec3(1, 100, 4), engine::Layer::Wall);         // x 1.5..2.5, z -2..2
    Box("Kerb", Vec3(-2, 0.25f, 0), Vec3(1, 0.5f, 4), engine::Layer::AirWall);  // x -2.5..-1.5, top 0.5
    struct Case {
        float x;
        engine::CastStartInside startInside;
        bool blocked;
    };
    const Case cases[] = {
        {1.2f, engine::CastStartInside::Skip, false},  // 0.3 from the tower's face
        {1.2f, engine::CastStartInside::Hit, true},    // the old reading pulled the hero back
        {2.0f, engine::CastStartInside::Skip, false},  // inside the tower: nothing to meet on the way
        {0.5f, engine::CastStartInside::Skip, false},  // clear of everything
        {-1.2f, engine::CastStartInside::Skip, true},  // the kerb's top is met on the way down
        {-1.2f, engine::CastStartInside::Hit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        RaycastHit hit;
        EXPECT_EQ(Physics::SphereCast(Vec3(c.x, 30.0f, 0), 0.4f, Vec3(0, -1, 0), hit, 30, walls,
                                      QueryTriggerInteraction::UseGlobal, c.startInside),
                  c.blocked);
    }
}

TEST_F(QueryTest, OverlapAndCheckSphereAtTheEdge) {
    std::vector<engine::Collider*> found;
    // Exactly touching the box's front face counts; a hair farther does not.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 3), 1.0f, found), 1);
    EXPECT_TRUE(Physics::CheckSphere(Vec3(0, 0, 3), 1.0f));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 2.99f), 1.0f, found), 0);
    EXPECT_FALSE(Physics::CheckSphere(Vec3(0, 0, 2.99f), 1.0f));
    // A big sphere finds everything, in creation order; masks and triggers filter.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0, 0, 5), 20.0f, found), 4);
    EXPECT_EQ(found[0]->gameObject().name(), "Box");
    EXPECT_EQ(found[1]->gameObject().name(), "Ball");
    EXPECT_EQ(found[2]->gameObject().name(), "Zone");
    EXPECT_EQ(found[3]->gameObject().name(), "Pillar");
    EXPECT_EQ(
        Physics::OverlapSphere(Vec3(0, 0, 5), 20.0f, found, engine::LayerMask::Bit(engine::Layer::Wall)), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 5), 20.0f, found, engine::AllLayers,
                                     QueryTriggerInteraction::Ignore),
              3);
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 5), 20.0f, found), 3);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 5), 20.0f, found, engine::AllLayers,
                                     QueryTriggerInteraction::Collide),
              4);
}

TEST_F(QueryTest, LinecastIsTheSegmentBetweenTwoPoints) {
    const int wallOnly = 1024;
    Box("Wall", Vec3(0, 0, -5), Vec3(4, 2, 1), engine::Layer::Wall);
    EXPECT_TRUE(Physics::Linecast(Vec3(0, 0, -3), Vec3(0, 0, -7), wallOnly));
    EXPECT_FALSE(Physics::Linecast(Vec3(0, 0, -3), Vec3(0, 0, -4.4f), wallOnly));  // ends before the wall
    EXPECT_FALSE(Physics::Linecast(Vec3(3, 0, -3), Vec3(3, 0, -7), wallOnly));     // passes beside it
    EXPECT_FALSE(Physics::Linecast(Vec3(0, 0, -3), Vec3(0, 0, -3), wallOnly));     // no length
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast(Vec3(0, 0, -7), Vec3(0, 0, -3), hit, wallOnly));
    EXPECT_NEAR(hit.point.z, -5.5f, 1e-3f);
}

TEST_F(QueryTest, ClosestPointAndBoundsFollowRotationScaleAndRuntimeSize) {
    auto* box = Box("Turned", Vec3(10, 0, 0), Vec3(2, 2, 2));
    box->transform().SetEulerAngles(Vec3(0, 45, 0));
    box->transform().SetLocalScale(Vec3(2, 1, 1));  // 4 along its own x
    Physics::SyncTransforms();
    engine::Bounds b = box->bounds();
    EXPECT_NEAR(b.extents.x, (2.0f + 1.0f) * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    // Inside: the point itself. Outside along the box's own x axis: on its end face.
    EXPECT_NEAR(glm::length(box->ClosestPoint(Vec3(10, 0.5f, 0)) - Vec3(10, 0.5f, 0)), 0.0f, 1e-5f);
    Vec3 axis = box->transform().right();
    Vec3 onFace = box->ClosestPoint(Vec3(10, 0, 0) + axis * 5.0f);
    EXPECT_NEAR(glm::length(onFace - (Vec3(10, 0, 0) + axis * 2.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(box->ClosestPointOnBounds(Vec3(0, 0, 0)) - Vec3(b.min().x, 0, 0)), 0.0f, 1e-4f);

    // A size set at run time counts at once.
    box->SetSize(Vec3(2, 20, 2));
    EXPECT_TRUE(Physics::Raycast(Vec3(10, 9, -5), Vec3(0, 0, 1), 10));
    box->SetCenter(Vec3(0, 30, 0));
    EXPECT_FALSE(Physics::Raycast(Vec3(10, 9, -5), Vec3(0, 0, 1), 10));
}

TEST_F(QueryTest, MovedByHandIsSeenAfterASyncOrTheNextFrame) {
    auto* box = Box("Mover", Vec3(30, 0, 0), Vec3(2, 2, 2));
    EXPECT_TRUE(Physics::Raycast(Vec3(30, 0, -5), Vec3(0, 0, 1), 10));
    box->transform().SetPosition(Vec3(40, 0, 0));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(Vec3(30, 0, -5), Vec3(0, 0, 1), 10));
    box->transform().SetPosition(Vec3(30, 0, 0));
    Frames(1);
    EXPECT_TRUE(Physics::Raycast(Vec3(30, 0, -5), Vec3(0, 0, 1), 10));
    // Switched off, it is found by nothing; a NaN position breaks nothing either.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(30, 0, -5), Vec3(0, 0, 1), 10));
    box->SetEnabled(true);
    box->transform().SetPosition(Vec3(std::nanf(""), 0, 0));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(Vec3(30, 0, -5), Vec3(0, 0, 1), 10));
    EXPECT_FALSE(Physics::Raycast(Vec3(std::nanf(""), 0, 0), Vec3(0, 0, 1), 10));
}

TEST_F(QueryTest, SingleColliderRaycast) {
    auto* ball = Sphere("Alone", Vec3(0, 50, 0), 2.0f);
    RaycastHit hit;
    ASSERT_TRUE(ball->Raycast(Vec3(0, 50, -10), Vec3(0, 0, 1), hit, 20));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_FALSE(ball->Raycast(Vec3(0, 50, -10), Vec3(0, 0, 1), hit, 7.5f));
}

// Turned boxes have bounding boxes much larger than themselves; the broad phase lists them by
// their own volume. Around them, every probe must see exactly what the exact distance says.
TEST_F(QueryTest, TurnedBoxesAreFoundWhereverTheyAreTouchedAndNowhereElse) {
    auto* wall = Box("Wall30", Vec3(31, 0, 1.3f), Vec3(12, 2, 1));
    wall->transform().SetEulerAngles(Vec3(0, 30, 0));
    auto* block = Box("Tilted", Vec3(24, 0.5f, -5), Vec3(3, 3, 3));
    block->transform().SetEulerAngles(Vec3(20, 45, 10));
    Physics::SyncTransforms();
    const float r = 0.3f;
    int touched = 0, checked = 0;
    std::vector<engine::Collider*> found;
    for (float y : {0.0f, 1.7f})
        for (float x = 16.0f; x <= 40.0f; x += 0.37f)
            for (float z = -12.0f; z <= 9.0f; z += 0.41f) {
                const Vec3 p(x, y, z);
                for (engine::BoxCollider* b : {wall, block}) {
                    const float d = glm::length(b->ClosestPoint(p) - p);
                    if (std::abs(d - r) < 1e-3f) continue;  // too close to call in floats
                    const bool expect = d <= r;
                    Physics::OverlapSphere(p, r, found);
                    const bool got = std::find(found.begin(), found.end(), b) != found.end();
                    ASSERT_EQ(got, expect) << b->gameObject().name() << " at " << x << " " << y << " " << z;
                    touched += expect;
                    ++checked;
                }
            }
    EXPECT_GT(touched, 100);  // the scan did pass over both boxes
    EXPECT_GT(checked, 10000);
}

}  // namespace

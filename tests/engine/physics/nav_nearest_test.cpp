// The nearest-walkable-point search that paths and SamplePosition start from skips the
// polygons that cannot win; it must give the very point, polygon and region the plain
// search (every polygon in the box measured) gives, ties included.

#include "PhysicsFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using engine::NavMeshWorld;
using engine::Vec3;

class NavNearestTest : public testsupport::LavaArenaTest {
protected:
    void SetUp() override {
        LavaArenaTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(NavMeshWorld::Get().HasMesh());
    }

    // Points where ties and near ties happen (tile centres, the edges two tiles share, the
    // corners three share), a little above, on and below the floor, and random points over,
    // beside and far off the arena.
    std::vector<Vec3> Points() const {
        std::vector<Vec3> out;
        for (size_t i = 0; i < tile.size(); ++i) {
            Vec3 a = tile[i]->position();
            for (float y : {-0.85f, -1.0f, -1.4f, 1.4f, -3.0f}) out.emplace_back(a.x, y, a.z);
            for (size_t j = i + 1; j < tile.size(); ++j) {
                Vec3 b = tile[j]->position();
                if (glm::length(Vec3(a.x - b.x, 0, a.z - b.z)) > 4.4f) continue;
                Vec3 mid = (a + b) * 0.5f;
                out.emplace_back(mid.x, -0.85f, mid.z);
                out.emplace_back(mid.x, -1.0f, mid.z);
            }
        }
        // Heights about the floor top (-1) and the climb (0.4), where a polygon right
        // under the point scores nothing and its neighbours score their distance.
        const float levels[] = {-0.85f, -0.55f, -0.45f, -0.3f, -0.1f, -1.2f, -1.5f, 0.5f};
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> across(-26.0f, 26.0f), up(-12.0f, 6.0f);
        for (int i = 0; i < 3000; ++i) {
            const float y = i % 9 == 8 ? up(rng) : levels[i % 9];
            out.emplace_back(across(rng), y, across(rng));
        }
        out.emplace_back(0.0f, -0.85f, 80.0f);
        out.emplace_back(-90.0f, 30.0f, 5.0f);
        return out;
    }

    // Every point against every box size, quick search against plain: returns the number
    // of queries that found a point, so that a table that finds nothing cannot pass.
    int Compare(const std::string& what) {
        NavMeshWorld& nav = NavMeshWorld::Get();
        int found = 0;
        for (const Vec3& p : Points()) {
            for (Vec3 ext : {Vec3(0.1f), Vec3(0.6f, 0.3f, 0.6f), Vec3(1.0f, 0.05f, 1.0f), Vec3(2.0f),
                             Vec3(4.0f), Vec3(60.0f)}) {
                Vec3 quick(7.0f), plain(7.0f);
                int quickRegion = -7, plainRegion = -7, quickPoly = -7, plainPoly = -7;
                const bool a = nav.NearestPoint(p, ext, quick, &quickRegion, &quickPoly);
                const bool b = nav.NearestPoint(p, ext, plain, &plainRegion, &plainPoly, true);
                EXPECT_EQ(a, b) << what << " at " << p.x << "," << p.y << "," << p.z << " box " << ext.x;
                if (!a || !b) continue;
                ++found;
                // Bit for bit: the same polygon measured the same way.
                EXPECT_EQ(quick.x, plain.x) << what << " at " << p.x << "," << p.y << "," << p.z;
                EXPECT_EQ(quick.y, plain.y) << what << " at " << p.x << "," << p.y << "," << p.z;
                EXPECT_EQ(quick.z, plain.z) << what << " at " << p.x << "," << p.y << "," << p.z;
                EXPECT_EQ(quickRegion, plainRegion) << what << " at " << p.x << "," << p.y << "," << p.z;
                // The polygon too: a path searched from another polygon may take another way.
                EXPECT_EQ(quickPoly, plainPoly) << what << " at " << p.x << "," << p.y << "," << p.z;
            }
        }
        return found;
    }

    // Paths between tile centres and between random points (on the floor, beside it, off
    // the arena, over sunk tiles) through the quick searches and through the plain ones:
    // the same result, status and corners. Returns the number of paths found.
    int ComparePaths(const std::string& what) {
        NavMeshWorld& nav = NavMeshWorld::Get();
        std::vector<std::pair<Vec3, Vec3>> ends;
        for (size_t i = 0; i < tile.size(); ++i)
            for (size_t j = 0; j < tile.size(); ++j)
                if (i != j && (i * 7 + j) % 4 == 0) {
                    Vec3 a = tile[i]->position(), b = tile[j]->position();
                    ends.emplace_back(Vec3(a.x, -0.85f, a.z), Vec3(b.x, -0.85f, b.z));
                }
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> across(-24.0f, 24.0f), up(-3.0f, 1.0f);
        for (int i = 0; i < 600; ++i)
            ends.emplace_back(Vec3(across(rng), up(rng), across(rng)),
                              Vec3(across(rng), up(rng), across(rng)));
        int found = 0;
        engine::NavMeshPath quick, plain;
        for (const auto& [from, to] : ends) {
            nav.UsePlainSearch(false);
            const bool a = nav.CalculatePath(from, to, quick);
            nav.UsePlainSearch(true);
            const bool b = nav.CalculatePath(from, to, plain);
            nav.UsePlainSearch(false);
            const std::string where = what + " from " + std::to_string(from.x) + "," +
                                      std::to_string(from.z) + " to " + std::to_string(to.x) + "," +
                                      std::to_string(to.z);
            EXPECT_EQ(a, b) << where;
            EXPECT_EQ(quick.status, plain.status) << where;
            EXPECT_EQ(quick.corners, plain.corners) << where;  // bit for bit
            found += a ? 1 : 0;
        }
        return found;
    }
};

TEST_F(NavNearestTest, QuickSearchFindsWhatThePlainSearchFinds) {
    EXPECT_GT(Compare("whole arena"), 5000);
    // Sunk tiles leave the walkable set: the searches must skip the same polygons.
    NavMeshWorld& nav = NavMeshWorld::Get();
    for (int t : {0, 1, 2, 10, 11, 17, 29, 30, 31, 44, 45, 60}) nav.SetRegionWalkable(t, false);
    EXPECT_GT(Compare("twelve tiles sunk"), 5000);
    // A mesh built with tiles at other heights: steps, drops and tiles under a climb apart.
    for (int t : {3, 21, 40}) tile[t]->SetPosition(tile[t]->position() + Vec3(0, -0.3f, 0));
    for (int t : {22, 38}) tile[t]->SetPosition(tile[t]->position() + Vec3(0, 0.9f, 0));
    engine::Physics::SyncTransforms();
    auto* surface = arena->GetComponent<engine::NavMeshSurface>();
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_GT(Compare("tiles at several heights"), 5000);
}

TEST_F(NavNearestTest, QuickPathSearchFindsThePlainSearchsPaths) {
    EXPECT_GT(ComparePaths("whole arena"), 800);
    NavMeshWorld& nav = NavMeshWorld::Get();
    // A ring of sunk tiles cuts the centre off: partial paths to the reachable point nearest.
    for (int t : {22, 23, 24, 29, 31, 36, 37, 38}) nav.SetRegionWalkable(t, false);
    EXPECT_GT(ComparePaths("centre cut off"), 800);
    for (int t : {0, 1, 2, 10, 11, 17, 44, 45, 60}) nav.SetRegionWalkable(t, false);
    EXPECT_GT(ComparePaths("more tiles sunk"), 800);
    for (int t : {3, 21, 40}) tile[t]->SetPosition(tile[t]->position() + Vec3(0, -0.3f, 0));
    for (int t : {22, 38}) tile[t]->SetPosition(tile[t]->position() + Vec3(0, 0.9f, 0));
    engine::Physics::SyncTransforms();
    ASSERT_TRUE(arena->GetComponent<engine::NavMeshSurface>()->BuildNavMesh());
    EXPECT_GT(ComparePaths("tiles at several heights"), 800);
}

TEST_F(NavNearestTest, BothSearchesAgreeOnNothingFound) {
    NavMeshWorld& nav = NavMeshWorld::Get();
    Vec3 out(7.0f);
    for (bool plain : {false, true}) {
        EXPECT_FALSE(nav.NearestPoint(Vec3(0, -0.85f, 200.0f), Vec3(2.0f), out, nullptr, nullptr, plain));
        EXPECT_FALSE(nav.NearestPoint(Vec3(0, 40.0f, 0), Vec3(2.0f), out, nullptr, nullptr, plain));
        EXPECT_EQ(out, Vec3(7.0f));  // untouched
    }
    nav.Clear();
    EXPECT_FALSE(nav.NearestPoint(Vec3(0, -0.85f, 0), Vec3(2.0f), out));
}

}  // namespace

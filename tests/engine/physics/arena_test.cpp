// The lava arena template as a test bed: its 61 tiles and their numbering, the floor the
// queries see, the walls and the lava; then navigation over it: paths, obstacles, gaps of
// sunk tiles and the nearest walkable point.

#include "PhysicsFixture.h"
#include "engine/Layers.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::Physics;
using engine::Vec3;
using testsupport::ContactLog;

constexpr float kStanding = -6.05f;
constexpr float kSunk = -8.0f;
constexpr float kFloorTop = -1.0f;
constexpr int kWalls = 66560;  // layers Wall and AirWall

class ArenaTest : public testsupport::LavaArenaTest {
protected:
    void SetUp() override {
        LavaArenaTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(engine::NavMeshWorld::Get().HasMesh());
    }
    // Builds the navigation mesh again (after adding an obstacle).
    void Build() {
        auto* surface = arena->GetComponent<engine::NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(surface->BuildNavMesh());
    }
    static float Ground(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }
};

TEST_F(ArenaTest, SixtyOneTilesNumberedRowByRowAroundTile30) {
    ASSERT_EQ(tile.size(), 61u);
    EXPECT_EQ(tile[0]->gameObject().name(), "Tile_00");
    EXPECT_EQ(tile[60]->gameObject().name(), "Tile_60");
    // Rows of 5, 6, 7, 8, 9, 8, 7, 6, 5 by their z.
    std::vector<int> rows;
    float lastZ = 1e9f;
    for (engine::Transform* t : tile) {
        EXPECT_FLOAT_EQ(t->position().y, kStanding);
        if (std::abs(t->position().z - lastZ) > 0.01f) {
            rows.push_back(0);
            lastZ = t->position().z;
        }
        ++rows.back();
    }
    EXPECT_EQ(rows, (std::vector<int>{5, 6, 7, 8, 9, 8, 7, 6, 5}));
    // Tile 30 is the centre; exactly 21, 22, 29, 31, 38 and 39 touch it.
    EXPECT_NEAR(glm::length(tile[30]->position() - Vec3(0, kStanding, 0)), 0.0f, 1e-4f);
    const float across = std::sqrt(3.0f) * 2.5f;
    std::vector<int> neighbours;
    for (int i = 0; i < 61; ++i)
        if (i != 30 && Ground(tile[i]->position(), tile[30]->position()) < across + 0.01f)
            neighbours.push_back(i);
    EXPECT_EQ(neighbours, (std::vector<int>{21, 22, 29, 31, 38, 39}));
    for (const char* region : {"Walls", "Lava", "LavaDeadLine"})
        EXPECT_NE(arena->transform().Find(region), nullptr) << region;
}

TEST_F(ArenaTest, TheFloorIsSolidEverywhereAndFreeOfWalls) {
    for (int i = 0; i < 61; ++i) {
        SCOPED_TRACE(i);
        engine::RaycastHit hit;
        // Every tile's top is floor on the default layer, at the same height, near its rim too.
        ASSERT_TRUE(Physics::Raycast(Top(i) + Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 10,
                                     engine::LayerMask::Bit(0), engine::QueryTriggerInteraction::Ignore));
        EXPECT_NEAR(hit.point.y, kFloorTop, 1e-3f);
        EXPECT_TRUE(Physics::Raycast(Top(i) + Vec3(2.1f, 5, 0), Vec3(0, -1, 0), 10, 1,
                                     engine::QueryTriggerInteraction::Ignore));
        // The safe-spot probe finds no wall over a tile.
        EXPECT_FALSE(
            Physics::SphereCast(Vec3(Top(i).x, 30.6f, Top(i).z), 0.4f, Vec3(0, -1, 0), hit, 30, kWalls));
    }
    // ... but does over the ring of walls.
    engine::RaycastHit hit;
    EXPECT_TRUE(Physics::SphereCast(Vec3(0, 30.6f, 20.0f), 0.4f, Vec3(0, -1, 0), hit, 30, kWalls));
    EXPECT_EQ(hit.collider->tag(), "AirWall");
    EXPECT_TRUE(Physics::SphereCast(Vec3(0, 30.6f, 20.0f), 0.4f, Vec3(0, -1, 0), hit, 40, 1024));
    EXPECT_EQ(hit.collider->tag(), "BoundWall");
}

TEST_F(ArenaTest, WallsKeepCharactersInAndASunkTileDropsThemIntoTheLava) {
    for (float angle : {0.0f, 45.0f, 90.0f, 180.0f, 250.0f}) {
        SCOPED_TRACE(angle);
        auto* hero = Mover("Hero", Top(30) + Vec3(0, 0.02f, 0));
        Vec3 dir(std::sin(glm::radians(angle)), 0, std::cos(glm::radians(angle)));
        for (int i = 0; i < 60; ++i) hero->Move(dir * 1.0f);
        float out = Ground(hero->transform().position(), Vec3(0));
        EXPECT_GT(out, 19.5f - 1.0f);
        EXPECT_LT(out, 22.6f);
        engine::DestroyImmediate(&hero->gameObject());
    }
    auto* hero = Mover("Hero", Top(30) + Vec3(0, 0.02f, 0));
    auto* heroLog = hero->gameObject().AddComponent<ContactLog>();
    // Only the trigger reports matter here (standing on the tile's boxes reports collisions).
    auto triggers = [&] {
        std::vector<std::string> out;
        for (auto& l : heroLog->Take())
            if (l.rfind("enter:", 0) == 0 || l.rfind("stay:", 0) == 0 || l.rfind("exit:", 0) == 0)
                out.push_back(l);
        return out;
    };
    for (int i = 0; i < 10; ++i) {
        hero->Move(Vec3(0, -10.0f / 60.0f, 0));  // the hero's own gravity
        Step();
    }
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_EQ(triggers(), std::vector<std::string>{});
    SetTileHeight(30, kSunk);
    std::vector<std::string> lines;
    for (int i = 0; i < 20 && hero->transform().position().y > -2.0f; ++i) {
        hero->Move(Vec3(0, -10.0f / 60.0f, 0));
        Step();
        for (auto& l : triggers()) lines.push_back(l);
    }
    EXPECT_LT(hero->transform().position().y, -1.3f);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "enter:Lava");
}

TEST_F(ArenaTest, PathAcrossTheArenaIsStraightAndStartsAtTheRobotsHeight) {
    NavMeshPath path;
    Vec3 from = Top(26), to = Top(34);
    from.y = to.y = -0.85f;  // where a robot asks from
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_LT(Ground(path.corners.front(), from), 0.6f);
    EXPECT_LT(Ground(path.corners.back(), to), 0.6f);
    EXPECT_NEAR(path.corners.front().y, kFloorTop, 0.25f);
    // The same path object is reused: corners are replaced, not appended.
    ASSERT_TRUE(NavMesh::CalculatePath(Top(0), Top(60), NavMesh::AllAreas, path));
    EXPECT_LT(Ground(path.corners.front(), Top(0)), 0.6f);
    EXPECT_LT(Ground(path.corners.back(), Top(60)), 0.6f);
    EXPECT_FALSE(NavMesh::CalculatePath(Top(0), Top(60), 0, path));
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(ArenaTest, PathGoesAroundAnObstacle) {
    // A wall across the middle row, from tile 28 to tile 32, before the mesh is built.
    auto* wall = engine::GameObject::Create("Obstacle", &arena->transform());
    wall->SetLayer(engine::Layer::Wall);
    wall->transform().SetPosition(Vec3(0, 0, 0));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3(18, 3, 1));
    Build();
    NavMeshPath path;
    Vec3 from = Top(21), to = Top(38);  // just either side of the wall
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    ASSERT_GE(path.corners.size(), 3u);
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        Vec3 a = path.corners[i - 1] + Vec3(0, 0.5f, 0), b = path.corners[i] + Vec3(0, 0.5f, 0);
        length += glm::length(b - a);
        EXPECT_FALSE(Physics::Linecast(a, b, 1024)) << "segment " << i << " crosses the wall";
        // Each corner keeps the agent's radius from the wall.
        EXPECT_FALSE(Physics::CheckSphere(path.corners[i] + Vec3(0, 0.6f, 0), 0.45f, 1024));
    }
    EXPECT_GT(length, Ground(from, to) + 4.0f);
}

TEST_F(ArenaTest, AGapOfSunkTilesGivesAPartialPathUntilTheyRise) {
    using engine::NavMeshPathStatus;
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Top(21), Top(38), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    for (int i = 26; i <= 34; ++i) SetTileHeight(i, kSunk);  // the whole middle row
    Frames(1);
    EXPECT_FALSE(NavMesh::IsRegionWalkable(30));
    // The goal is on the other island: the path runs to the edge of the gap on the start's
    // side, the point nearest to the goal that can be reached.
    auto expectPartialToTheGap = [&] {
        ASSERT_TRUE(NavMesh::CalculatePath(Top(21), Top(38), NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        ASSERT_FALSE(path.corners.empty());
        EXPECT_LT(Ground(path.corners.front(), Top(21)), 0.6f);
        for (const Vec3& c : path.corners) EXPECT_GT(c.z * Top(21).z, 0.0f) << "a corner across the gap";
        const Vec3 last = path.corners.back();
        EXPECT_GT(std::abs(last.z), 1.25f);  // the middle row's tiles reach 1.25 to 2.5 from z 0
        EXPECT_LT(std::abs(last.z), std::abs(Top(21).z) - 1.0f);
        EXPECT_LT(Ground(last, Top(38)), Ground(Top(21), Top(38)) - 1.0f);
    };
    expectPartialToTheGap();
    // Paths on one side are still complete.
    EXPECT_TRUE(NavMesh::CalculatePath(Top(18), Top(25), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A tile half-way down is still walkable; the tolerance is half a unit.
    SetTileHeight(30, kStanding - 0.3f);
    Frames(1);
    EXPECT_TRUE(NavMesh::IsRegionWalkable(30));
    EXPECT_TRUE(NavMesh::CalculatePath(Top(21), Top(38), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    SetTileHeight(30, kSunk);
    Frames(1);
    expectPartialToTheGap();
    // The arena can also switch regions itself.
    for (int i = 26; i <= 34; ++i) SetTileHeight(i, kStanding);
    Frames(1);
    EXPECT_TRUE(NavMesh::CalculatePath(Top(21), Top(38), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A deactivated tile leaves the walkable set too.
    for (int i = 26; i <= 34; ++i) tile[i]->gameObject().SetActive(false);
    expectPartialToTheGap();
}

// A region looks at its tile again only when something it depends on changed; each of these
// changes must still reach the walkable set on the next frame.
TEST_F(ArenaTest, ARegionFollowsEveryChangeItDependsOn) {
    engine::Transform* tiles = tile[30]->parent();
    auto* region = tile[30]->gameObject().GetComponent<engine::NavRegion>();
    ASSERT_NE(region, nullptr);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool walkable;
    };
    const std::vector<Case> cases = {
        {"a parent sinks", [&] { tiles->SetPosition(tiles->position() + Vec3(0, -2, 0)); }, false},
        {"the parent rises again", [&] { tiles->SetPosition(tiles->position() + Vec3(0, 2, 0)); }, true},
        {"another hand switches it off", [] { NavMesh::SetRegionWalkable(30, false); }, true},
        {"the tile sinks a little", [&] { SetTileHeight(30, kStanding - 0.3f); }, true},
        {"its tolerance narrows", [&] { region->heightTolerance = 0.1f; }, false},
        {"it stops following height", [&] { region->followHeight = false; }, true},
    };
    for (const Case& c : cases) {
        c.change();
        Frames(1);
        EXPECT_EQ(NavMesh::IsRegionWalkable(30), c.walkable) << c.what;
        Frames(1);  // and it stays so while nothing changes
        EXPECT_EQ(NavMesh::IsRegionWalkable(30), c.walkable) << c.what << ", a frame later";
    }
}

TEST_F(ArenaTest, AStartOnASunkTileSnapsToIntactGroundWithinTheReachTheCallerSets) {
    using engine::NavMeshPathStatus;
    // Tile 30 and every neighbour but 38 sink; a robot stands on 30, on the side away from 38,
    // and asks from its own position at the robots' height: intact ground is about 3 away.
    for (int i : {21, 22, 29, 30, 31, 39}) SetTileHeight(i, kSunk);
    Frames(1);
    const Vec3 toward = glm::normalize(Top(38) - Top(30));
    Vec3 from = Top(30) - toward * 0.9f;
    from.y = -0.85f;
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(from, hit, 4.0f, NavMesh::AllAreas));
    EXPECT_EQ(hit.region, 38);
    EXPECT_GT(hit.distance, 2.5f);

    NavMeshPath path;
    EXPECT_EQ(engine::NavMeshWorld::Get().pathStartReach(), engine::NavMeshWorld::kEndPointReach);
    EXPECT_FALSE(NavMesh::CalculatePath(from, Top(47), NavMesh::AllAreas, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

    NavMesh::SetPathStartReach(4.0f);
    ASSERT_TRUE(NavMesh::CalculatePath(from, Top(47), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 2u);
    // The path starts where the nearest walkable point is, on tile 38.
    EXPECT_LT(glm::length(path.corners.front() - hit.position), 0.05f);
    EXPECT_LT(Ground(path.corners.back(), Top(47)), 0.6f);
    // Farther out over the lava than the reach there is still no path.
    EXPECT_FALSE(NavMesh::CalculatePath(Vec3(-30.0f, -0.85f, 0.0f), Top(38), NavMesh::AllAreas, path));
    EXPECT_TRUE(path.corners.empty());
    // A reach that is no distance is refused and the last one kept.
    NavMesh::SetPathStartReach(-1.0f);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "start reach"));
    EXPECT_EQ(engine::NavMeshWorld::Get().pathStartReach(), 4.0f);
}

TEST_F(ArenaTest, AGoalInsideAWallGivesAPartialPathToItsFoot) {
    // A block 6 wide and 20 high over the centre tile, built into the mesh.
    auto* block = engine::GameObject::Create("Block", &arena->transform());
    block->SetLayer(engine::Layer::Wall);
    block->transform().SetPosition(Vec3(0, 9, 0));
    block->AddComponent<engine::BoxCollider>()->SetSize(Vec3(6, 20, 6));
    Build();
    const Vec3 goal(0, -0.85f, 0), from = Top(26);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, goal, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathPartial);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_LT(Ground(path.corners.front(), from), 0.6f);
    // It ends at the foot of the block, the agent's radius off its face (3 from the centre).
    const float toGoal = Ground(path.corners.back(), goal);
    EXPECT_GT(toGoal, 3.0f);
    EXPECT_LT(toGoal, 4.5f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(Physics::Linecast(path.corners[i - 1] + Vec3(0, 0.5f, 0),
                                       path.corners[i] + Vec3(0, 0.5f, 0), 1024))
            << "segment " << i << " crosses the block";
}

TEST_F(ArenaTest, NearestWalkablePointOffTheEdgeAndOverSunkTiles) {
    NavMeshHit hit;
    // Beyond the leftmost tile (26, centre x -17.3, flat side at x -19.5) over the lava.
    Vec3 off(-22.0f, kFloorTop, 0.0f);
    ASSERT_TRUE(NavMesh::SamplePosition(off, hit, 5.0f, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.region, 26);
    EXPECT_GT(hit.position.x, -19.5f);
    EXPECT_LT(hit.position.x, -18.5f);
    EXPECT_NEAR(hit.distance, glm::length(hit.position - off), 1e-4f);
    EXPECT_FALSE(NavMesh::SamplePosition(off, hit, 2.0f, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    // From above a tile, as the robots ask (height 1.4, within 4): the tile's top.
    ASSERT_TRUE(NavMesh::SamplePosition(Vec3(Top(40).x, 1.4f, Top(40).z), hit, 4.0f, NavMesh::AllAreas));
    EXPECT_EQ(hit.region, 40) << hit.position.x << " " << hit.position.y << " " << hit.position.z;
    EXPECT_NEAR(hit.position.y, kFloorTop, 0.25f);
    EXPECT_LT(Ground(hit.position, Top(40)), 0.01f);
    // Over a sunk tile the nearest point lies on a standing neighbour.
    SetTileHeight(30, kSunk);
    Frames(1);
    ASSERT_TRUE(NavMesh::SamplePosition(Top(30), hit, 4.0f, NavMesh::AllAreas));
    EXPECT_NE(hit.region, 30);
    EXPECT_GT(Ground(hit.position, Top(30)), 1.8f);  // the shared edge lies 2.17 away
}

TEST(NavMeshWithoutArena, AnsweresNothingAndReportsBadBuilds) {
    testsupport::PhysicsTest::SetUpTestSuite();
    engine::LogCapture capture;
    engine::Engine e;
    NavMeshPath path;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::CalculatePath(Vec3(0), Vec3(1, 0, 0), NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), hit, 10.0f, NavMesh::AllAreas));
    std::string error;
    EXPECT_FALSE(engine::NavMeshWorld::Get().Build({}, engine::NavMeshBuildSettings{}, &error));
    EXPECT_EQ(error, "no walkable geometry");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Navigation mesh build failed"));
    // A box too steep to stand on gives no polygon, and the failure says so.
    engine::NavMeshBuildSource slope;
    slope.shape = engine::geom::Shape::Box(
        engine::geom::DVec3(0), engine::geom::DMat3(glm::rotate(glm::dmat4(1.0), 1.2, glm::dvec3(1, 0, 0))),
        engine::geom::DVec3(0.1, 3, 0.1));
    EXPECT_FALSE(engine::NavMeshWorld::Get().Build({slope}, engine::NavMeshBuildSettings{}, &error));
    EXPECT_FALSE(engine::NavMeshWorld::Get().HasMesh());
    // A tiny but positive cell size is refused for what it is.
    engine::NavMeshBuildSettings fine;
    fine.cellSize = 0.005f;
    EXPECT_FALSE(engine::NavMeshWorld::Get().Build({slope}, fine, &error));
    EXPECT_EQ(error.rfind("cell sizes must be above 0.01", 0), 0u) << error;
    engine::NavMeshBuildSettings flat;
    flat.agentHeight = 0.0f;
    EXPECT_FALSE(engine::NavMeshWorld::Get().Build({slope}, flat, &error));
    EXPECT_EQ(error, "the agent height must be positive and its radius 0 or more");
}

}  // namespace

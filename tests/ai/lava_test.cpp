// Robots on the shipped arena with their rules on: they hunt and cast, and they leave a tile
// that sank under them.

#include <gtest/gtest.h>

#include "LavaAiFixture.h"
#include "ai/AIBase.h"
#include "ai/AIEnums.h"
#include "ai/AIMoveActions.h"
#include "ai/AIMoveComponent.h"
#include "characters/PlayerCtrl.h"
#include "engine/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "battle/arena/LavaArena.h"

namespace {

using characters::PlayerCtrl;

class LavaRobotTest : public aitest::LavaAiTest {};

TEST_F(LavaRobotTest, ARobotWalksToAnEnemyAndCastsAtIt) {
    PlayerCtrl& robot = Robot(0);
    PlayerCtrl& enemy = Robot(1);
    for (characters::PlayerCtrl* h : Heroes())
        if (h != &robot && h != &enemy) h->SetHasDead(true);
    Put(robot, 22);
    Put(enemy, 38);
    robot.Gravity = 10.0f;
    robot.AiLevel = 5;
    robot.TestAI = false;
    aitest::CastSpy& spy = Spy(robot);
    const auto ground = [&] {
        engine::Vec3 d = enemy.transform().position() - robot.transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    const float start = ground();
    float closest = start;
    for (int i = 0; i < 60 * 20 && spy.casts.empty(); ++i) {
        Frames(1);
        closest = std::min(closest, ground());
    }
    EXPECT_LT(closest, start - 2.0f) << "the robot walked towards its enemy";
    ASSERT_FALSE(spy.casts.empty());
    EXPECT_EQ(spy.casts[0].skillId, WeaponSkill(robot));
}

// The hero's mover climbs 0.4 at most and a sunk tile's top lies 1.95 below its neighbours': a
// robot cannot walk out. It heads for the nearest standing tile and, while its move skill is
// ready, jumps towards a standing tile; the jump itself is the move skill's to carry out.
TEST_F(LavaRobotTest, ARobotWhoseTileSankHeadsForStandingGroundAndJumps) {
    PlayerCtrl& robot = Robot(0);
    for (characters::PlayerCtrl* h : Heroes())
        if (h != &robot) h->SetHasDead(true);
    FramesUntil([&] { return Arena().StandingCount() < 61; }, 60 * 20);
    Seconds(2.5);
    int sunk = -1;
    for (size_t i = 0; i < Arena().DropAreaList.size() && sunk < 0; ++i)
        if (Arena().Tile(i)->State != battle::LavaState::Normal) sunk = static_cast<int>(i);
    ASSERT_GE(sunk, 0);
    const engine::Vec3 start =
        Arena().Tile(static_cast<size_t>(sunk))->StandPoint() + engine::Vec3(0.0f, -1.9f, 0.0f);
    robot.transform().SetPosition(start);
    robot.Gravity = 10.0f;
    robot.AiLevel = 5;
    // The rules were built at the robot's level 1: the move-skill rule holds 20 % odds and the
    // choice comes every 2.9 s, so whether it jumped within the window hung on the shared
    // generator's stream. Its odds made certain, the cast is what the rule choice decides.
    for (const auto& rule : robot.AiComponent()->Rules())
        if (rule->Data()->ActionType == static_cast<int>(ai::ActionType::UseMoveSkill))
            rule->Probability = 100;
    robot.health = robot.maxHealth() * 10;  // time enough to watch it
    robot.TestAI = false;
    aitest::CastSpy& spy = Spy(robot);
    Seconds(2.0);
    ASSERT_TRUE(robot.InUnsafeArea);
    ASSERT_FALSE(spy.casts.empty()) << "the move skill is cast in the lava";
    EXPECT_EQ(spy.casts[0].skillId, kJump);
    // It walked to the tile's edge, towards the nearest standing tile.
    const ai::AIMoveComponent& mover = *robot.AiMoveComponent();
    ASSERT_TRUE(mover.HasNextPoint());
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(mover.NextPoint(), hit, 0.5f, engine::NavMesh::AllAreas));
    const engine::Vec3 moved = robot.transform().position() - start;
    EXPECT_GT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.5f);
}

TEST_F(LavaRobotTest, AWanderingRobotSamplesItsTileAfreshOnceTheWalkableSetChanged) {
    battle::WarLockScene& arena = Arena();
    battle::LavaGround* tile = arena.Tile(30);
    // Every other tile counts as going down: the robot wanders to tile 30 only.
    for (const auto& ref : arena.DropAreaList)
        if (battle::LavaGround* g = ref.Get(); g && g != tile) g->State = battle::LavaState::Down;
    ai::AIActionSaunter saunter(&Robot(0), "5", 1, "");
    auto fresh = [&] {
        engine::NavMeshHit hit;
        return engine::NavMesh::SamplePosition(tile->StandPoint(), hit, 4.0f, engine::NavMesh::AllAreas)
                   ? hit.position
                   : engine::Vec3(0.0f);
    };
    const engine::Vec3 onTile = fresh();
    ASSERT_NE(onTile, engine::Vec3(0.0f));
    EXPECT_EQ(saunter.RandomNavmeshLocation(), onTile);
    EXPECT_EQ(saunter.RandomNavmeshLocation(), onTile);
    // The tile leaves the walkable set before its state says so: the answer follows the mesh.
    auto* region = tile->gameObject().GetComponentInChildren<engine::NavRegion>();
    ASSERT_NE(region, nullptr);
    engine::NavMeshWorld::Get().SetRegionWalkable(region->Id(), false);
    const engine::Vec3 offTile = fresh();
    ASSERT_NE(offTile, onTile);
    EXPECT_EQ(saunter.RandomNavmeshLocation(), offTile);
    engine::NavMeshWorld::Get().SetRegionWalkable(region->Id(), true);
    EXPECT_EQ(saunter.RandomNavmeshLocation(), onTile);
}

}  // namespace

// The lava match's start and stages: the count-down 3, 2, 1 and "GO!", then every 14 ticks
// of the match clock a stage ends: warnings at tick 10 (2 then 0), the rise at 13, the sink
// at 14 (52, 43, 34, 25, 16, 7 tiles left, the plan held at the last); a sunk tile falls to
// the sunk height, leaves the walkable set, and rejoins it when it rises.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LavaFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "match/LaunchHooks.h"

namespace {

class StagesTest : public lavatest::LavaTest {};

TEST_F(StagesTest, CountDownThenSixStagesOnTheClockThenThePlanHolds) {
    L().GameStartButton(match::RoomType::LavaRank);
    FramesUntil([&] { return Mode() != nullptr; }, 60 * 10);
    ASSERT_NE(Mode(), nullptr);
    // The count-down as the player sees it, until the mode starts 3 s after it began.
    std::vector<int> shown;
    const double startedAt = E().time().time;
    while (Mode()->ModeState1() == battle::ModeState::None && E().time().time - startedAt < 6.0) {
        if (shown.empty() || shown.back() != Mode()->CountDownSecondLeft())
            shown.push_back(Mode()->CountDownSecondLeft());
        HoldHeroes();
        Frames(1);
    }
    EXPECT_NEAR(E().time().time - startedAt, 3.0, 0.1);
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
    ASSERT_EQ(Mode()->ModeState1(), battle::ModeState::Start);
    auto* countDown = battle::MyGameManager::Instance()->Canvas_T.Get()->transform().Find("CountDownText");
    ASSERT_NE(countDown, nullptr);
    EXPECT_EQ(countDown->gameObject().GetComponent<engine::Text>()->text(), "GO!");

    // Warnings travel through the launcher; record them with the tick they came in.
    std::vector<std::string> events;
    int ticks = 0;
    match::LaunchHooks& hooks = match::LaunchHooks::Get();
    auto forward = hooks.modeShowWarning;
    hooks.modeShowWarning = [&](int state, int plan) {
        events.push_back("warn " + std::to_string(state) + "/" + std::to_string(plan) + " @" +
                         std::to_string(Mode()->DropClockTime()));
        forward(state, plan);
    };
    struct Stage {
        int sinkTick, standing, planAfter;
    };
    const Stage table[] = {{14, 52, 1}, {28, 43, 2}, {42, 34, 3}, {56, 25, 4},
                           {70, 16, 5}, {84, 7, 5},  {98, 7, 5}};
    std::vector<Stage> seen;
    int lastClock = Mode()->DropClockTime(), lastStanding = Arena().StandingCount();
    bool roseAt13 = true;
    HoldHeroes();
    while (ticks < 100) {
        Frames(1);
        if (Mode()->DropClockTime() == lastClock) continue;
        ++ticks;
        lastClock = Mode()->DropClockTime();
        if (lastClock == 13 && !Mode()->Sync().AreaUp) roseAt13 = false;
        const int standing = Arena().StandingCount();
        if (lastClock == 0) seen.push_back({ticks, standing, Mode()->PlanIndex()});
        EXPECT_TRUE(lastClock == 0 || standing == lastStanding) << "tiles changed at tick " << ticks;
        lastStanding = standing;
    }
    EXPECT_TRUE(roseAt13);
    ASSERT_EQ(seen.size(), std::size(table));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].sinkTick, table[i].sinkTick) << "stage " << i + 1;
        EXPECT_EQ(seen[i].standing, table[i].standing) << "stage " << i + 1;
        EXPECT_EQ(seen[i].planAfter, table[i].planAfter) << "stage " << i + 1;
    }
    // Second 10 of each stage: the screen warning (2), then the tile previews (0).
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], "warn 2/0 @10");
    EXPECT_EQ(events[1], "warn 0/0 @10");
    EXPECT_EQ(events[2], "warn 2/1 @10");
    EXPECT_EQ(events[3], "warn 0/1 @10");
    // The stage text counts the seconds left.
    auto* label = battle::MyGameMgr_Extensions::GetWarlockTimeText(*battle::MyGameManager::Instance());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text().rfind("塌陷:", 0), 0u);
}

TEST_F(StagesTest, ASunkTileFallsLeavesTheWalkableSetAndRejoinsItWhenRisen) {
    EnterLavaMatch();
    HoldHeroes();
    battle::LavaGround* tile = Arena().Tile(0);
    ASSERT_NE(tile, nullptr);
    const int region = tile->GetComponent<engine::NavRegion>()->Id();
    Frames(2);
    ASSERT_TRUE(engine::NavMesh::IsRegionWalkable(region));

    tile->State = battle::LavaState::Down;
    tile->Cube()->FallWarnning(2.0f);
    Frames(60);  // red warning: the tile still stands
    EXPECT_FLOAT_EQ(tile->transform().position().y, battle::GameMode_WarlockBattle::NormalHeight);
    EXPECT_TRUE(engine::NavMesh::IsRegionWalkable(region));
    Frames(60 * 4);  // 2 s more of warning, 2 s of fall
    EXPECT_FLOAT_EQ(tile->transform().position().y,
                    static_cast<float>(battle::GameMode_WarlockBattle::MinHeight));
    EXPECT_FALSE(engine::NavMesh::IsRegionWalkable(region));

    tile->State = battle::LavaState::Normal;
    tile->Cube()->GoToNormal(1.0f);
    Frames(66);
    EXPECT_FLOAT_EQ(tile->transform().position().y, battle::GameMode_WarlockBattle::NormalHeight);
    EXPECT_TRUE(engine::NavMesh::IsRegionWalkable(region));
}

}  // namespace

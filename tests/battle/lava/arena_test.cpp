// The lava surface and the death plane: a hero in the lava takes a tick on entry (which only
// burns) and then one every 0.25 s, growing by 1 % of its maximum health per tick up to 5 %
// (in single precision, so 5 % of 1000 is 49); leaving and coming back starts again;
// nothing burns before "GO!"; the death plane eliminates.

#include <gtest/gtest.h>

#include <vector>

#include "LavaFixture.h"
#include "characters/LavaStandIn.h"

namespace {

class LavaSurfaceTest : public lavatest::LavaTest {
protected:
    characters::PlayerCtrl& Local() { return *characters::PlayerCtrl::LocalPlayerInstance(); }
    void PutAt(const engine::Vec3& at) { Local().transform().SetPosition(at); }
    // Just beyond the tiles, inside the lava volume.
    const engine::Vec3 inLava{0.0f, -3.0f, 18.5f};
    const engine::Vec3 outside{0.0f, 0.5f, 0.0f};
};

TEST_F(LavaSurfaceTest, TicksOnEntryThenEveryQuarterSecondGrowingToFivePercent) {
    EnterLavaMatch();
    HoldHeroes();
    Local().maxhealth = 1000;
    Local().ppData()->playerMaxHealth = 1000;
    Local().health = 1000;
    PutAt(inLava);
    Frames(5);
    EXPECT_EQ(Local().health, 1000) << "the lava burns only once the match is on";
    PutAt(outside);
    RunToGo();
    Frames(2);
    PutAt(inLava);
    std::vector<int> losses;
    int last = Local().health;
    for (int frame = 0; frame < 60 * 2; ++frame) {
        Frames(1);
        if (Local().health != last) losses.push_back(last - Local().health);
        last = Local().health;
    }
    // Entry, then ticks just past each 0.25 s of standing in it (16 steps of 1/60 s).
    EXPECT_EQ(losses, (std::vector<int>{10, 20, 30, 40, 49, 49, 49}));
    PutAt(outside);
    Frames(3);
    EXPECT_FALSE(Local().InUnsafeArea);
    const int before = Local().health;
    PutAt(inLava);
    Frames(2);
    EXPECT_EQ(before - Local().health, 0) << "a fresh entry starts again with a tick that only burns";
    EXPECT_TRUE(Local().InUnsafeArea);
}

TEST_F(LavaSurfaceTest, TheDeathPlaneEliminatesALivingHeroOnce) {
    EnterLavaMatch();
    HoldHeroes();
    RunToGo();
    L().gameRoomCanReviveForAdsNum = 0;
    characters::PlayerCtrl* robot = Heroes().back();
    robot->transform().SetPosition(engine::Vec3(0.0f, -15.0f, 30.0f));
    Frames(3);
    EXPECT_TRUE(characters::IsDead(*robot));
    ASSERT_EQ(Mode()->AllDeathData().size(), 1u);
    EXPECT_EQ(Mode()->AllDeathData()[0].first, robot->ppData()->PlayerID);
    EXPECT_EQ(Mode()->AllDeathData()[0].second.Rank, 10);
}

}  // namespace

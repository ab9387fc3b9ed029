// The hero's life in a seeded lava rank match: the lava tick's growth (a table of rooms and
// heroes), a kill with its record, credit and drops, a reborn at a tile, and the stick
// walking the local hero across the floor to a wall before it is pushed into the lava.

#include <gtest/gtest.h>

#include <cmath>

#include "battle/lava/LavaFixture.h"
#include "core/events/ModeMsg.h"
#include "data/profile/GameDataManager.h"
#include "HeroFixture.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "skills/events/WeaponPool.h"

namespace {

using characters::PlayerCtrl;

class LavaLifeTest : public lavatest::LavaTest {
protected:
    void SetUp() override {
        LavaTest::SetUp();
        engine::Random::InitState(7);
        EnterLavaMatch();
        RunToGo();  // the heroes land on their tiles during the count-down
        Mode()->Notify()->add(
            core::ModeMsg::PlayerDie,
            core::Callback<std::string>([this](const std::string& id) { died.push_back(id); }));
    }
    PlayerCtrl& Local() { return *PlayerCtrl::LocalPlayerInstance(); }
    PlayerCtrl& Robot(size_t i) { return *Heroes()[i + 1]; }
    std::vector<std::string> died;
};

TEST_F(LavaLifeTest, LavaTicksGrowToFivePercentOfTheMaximumHealth) {
    struct Case {
        const char* name;
        data::RoomType room;
        bool local;
        int maxHealth;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        // 5 x 0.01 in single precision lies just below 0.05: 9, not 10.
        {"lava rank, local hero", data::RoomType::LavaRank, true, 200, {0, 2, 4, 6, 8, 9, 9}},
        {"tutorial, robot: twice the rate", data::RoomType::LavaGuide, false, 60, {0, 1, 2, 3, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::GameDataManager::SetRoomType(c.room);
        PlayerCtrl& hero = c.local ? Local() : Robot(0);
        hero.ppData()->playerMaxHealth = c.maxHealth;
        hero.health = c.maxHealth;
        hero.LavaDamageCount = 0;  // entering the lava
        std::vector<int> losses;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            const int before = hero.health;
            hero.LavaDamage();
            losses.push_back(before - hero.health);
        }
        EXPECT_EQ(losses, c.ticks);
        EXPECT_EQ(hero.LavaDamageCount, static_cast<int>(c.ticks.size()));
    }
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
}

TEST_F(LavaLifeTest, AKilledRobotReportsItsDeathCreditsTheKillerAndDropsBeans) {
    PlayerCtrl& robot = Robot(0);
    herotest::CallSpy& spy = *Local().gameObject().AddComponent<herotest::CallSpy>();
    robot.playerScore = 100;
    robot.ppData()->playerMaxHealth = 200;
    const std::string counters = Local().ppDataScoreStr();
    robot.OnDamage(99999, Local().OwnerID(), nullptr, 1000000, &Local().gameObject(), 0.0f);
    EXPECT_TRUE(robot.HasDead());
    EXPECT_EQ(robot.health, 0);
    EXPECT_EQ(robot.transform().localScale(), engine::Vec3(0.0f));
    ASSERT_EQ(died, (std::vector<std::string>{robot.ppData()->PlayerID}));
    EXPECT_EQ(robot.ppData()->wasKilledby_ID, Local().OwnerID());
    // The killer: one kill and one score point, and the next level (at most 5).
    const auto credit = spy.Of("RPC_AddScoreToPlayer");
    ASSERT_EQ(credit.size(), 1u);
    EXPECT_EQ(credit[0].numbers, (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(spy.Of("RPC_RefreshLevel").size(), 1u);
    EXPECT_EQ(Local().ppData()->Level, 2);
    EXPECT_FLOAT_EQ(Local().InitPressTime, 1.25f);
    EXPECT_NE(Local().ppDataScoreStr(), counters);
    // Score 100: n = 20 -> 6 of type 0, then 14 >= 12 -> 3 of type 1, then 2 of type 0; and
    // 200 x 0.3 in single precision just above 60 -> 61 -> 2 healing beans.
    EXPECT_EQ(robot.lastDeathDrops, (std::vector<std::pair<int, int>>{{0, 6}, {1, 3}, {0, 2}, {3, 2}}));
    // A second hit on the dead robot changes nothing.
    robot.OnDamage(10, Local().OwnerID(), nullptr, 1000000, &Local().gameObject(), 0.0f);
    EXPECT_EQ(died.size(), 1u);
}

TEST_F(LavaLifeTest, AKillCreditsOnlyIdsOfFourOrMoreCharacters) {
    PlayerCtrl& robot = Robot(0);
    robot.ppData()->lastHitPlayerID = "59";
    robot.OnDamage(99999, "59", nullptr, 0, nullptr, 0.0f);
    EXPECT_TRUE(robot.HasDead());
    EXPECT_EQ(robot.ppData()->wasKilledby_ID, "0");
    EXPECT_EQ(died.size(), 1u);
    EXPECT_EQ(Local().ppDataScoreStr(), "0@0@0") << "the lava gets no kill";
}

TEST_F(LavaLifeTest, ARebornRobotComesBackOnATileWithFullHealthAfterTheCountDown) {
    PlayerCtrl& robot = Robot(1);
    robot.TestAI = true;  // its AI would walk it off the tile it comes back on
    // A status effect shown on the body: it hides with the death and shows again at reborn.
    engine::GameObject* status = engine::GameObject::Create("Status", &robot.EffectObjAnchor());
    engine::GameObject* statusFx = engine::GameObject::Create("Fx", &status->transform());
    robot.OnDamage(99999, "0", nullptr, 0, nullptr, 0.0f);
    ASSERT_TRUE(robot.HasDead());
    EXPECT_FALSE(statusFx->activeSelf());
    robot.Reborn();
    Seconds(3.1);
    EXPECT_TRUE(robot.HasDead()) << "moved to its tile, still hidden";
    Seconds(2.0);
    EXPECT_FALSE(robot.HasDead());
    EXPECT_EQ(robot.health, robot.maxHealth());
    EXPECT_EQ(robot.RebornTimes(), 1);
    EXPECT_EQ(robot.ppData()->wasKilledby_ID, "0");
    EXPECT_TRUE(statusFx->activeSelf());
    bool onATile = false;
    for (battle::LavaGround* g : Mode()->GetRebornPlan()) {
        const engine::Vec3 d = g->StandPoint() - robot.transform().position();
        if (std::abs(d.x) < 1e-3f && std::abs(d.z) < 1e-3f) onATile = true;
    }
    EXPECT_TRUE(onATile);
}

TEST_F(LavaLifeTest, DeathGivesBackTheBodysMarksAndLeavesItsBurstWhereTheHeroFell) {
    PlayerCtrl& robot = Robot(2);
    robot.Delay_Hero_Deceleration();
    robot.Delay_Hero_Silent();
    skills::HitPoolTick* slow = robot.decelerationEffectPoolTick.Get();
    skills::HitPoolTick* silent = robot.silentEffectPoolTick.Get();
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(silent, nullptr);
    const engine::Vec3 fell = robot.transform().position();
    robot.OnDamage(99999, "0", nullptr, 0, nullptr, 0.0f);
    ASSERT_TRUE(robot.HasDead());
    EXPECT_FALSE(robot.decelerationEffectPoolTick) << "the marks go back to their pool at once";
    EXPECT_FALSE(robot.silentEffectPoolTick);
    EXPECT_FALSE(slow->gameObject().activeSelf());
    EXPECT_FALSE(silent->gameObject().activeSelf());
    // The burst: a death effect where the hero fell, given back after a second.
    engine::GameObject* burst = nullptr;
    for (engine::GameObject* go : engine::Engine::Get().AllObjects())
        if (auto* tick = go->GetComponent<skills::HitPoolTick>();
            tick && go->activeInHierarchy() && tick->selfType == skills::HitPoolType::HERO_DEATH)
            burst = go;
    ASSERT_NE(burst, nullptr);
    const engine::Vec3 at = burst->transform().position();
    EXPECT_NEAR(at.x, fell.x, 1e-4f);
    EXPECT_NEAR(at.z, fell.z, 1e-4f);
    Seconds(1.2);
    EXPECT_FALSE(burst->activeInHierarchy());
}

TEST_F(LavaLifeTest, TheStickWalksTheHeroToAWallAndAHeroPushedIntoTheLavaBurnsAndDies) {
    PlayerCtrl& hero = Local();
    const engine::Vec3 start = hero.transform().position();
    hero.Gravity = 0.0f;  // walk level across the gap between the last tiles and the wall
    std::vector<engine::Vec3> trail;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        hero.JoyStickControlMove(engine::Vec2(0.0f, 1.0f));
        Frames(1);
        trail.push_back(hero.transform().position());
    }
    const engine::Vec3 end = trail.back();
    const float walked = std::hypot(end.x - start.x, end.z - start.z);
    EXPECT_GT(walked, 8.0f) << "the stick moves the hero";
    EXPECT_LT(std::hypot(end.x, end.z), 20.0f) << "the wall ring holds the hero inside";
    const engine::Vec3 second = trail[trail.size() - 60];
    EXPECT_LT(std::hypot(end.x - second.x, end.z - second.z), 0.05f) << "stopped at the wall";
    // Now pushed off into the lava below: the lava burns, then the hero dies.
    hero.Gravity = 10.0f;
    const int full = hero.health;
    bool burned = false;
    for (int frame = 0; frame < 60 * 20 && !hero.HasDead(); ++frame) {
        hero.ConstraintMove(engine::Vec3(0.0f, -1.0f, 0.0f), 0.2f);
        Frames(1);
        if (!hero.HasDead() && hero.health < full) burned = true;
    }
    EXPECT_TRUE(hero.InUnsafeArea || hero.HasDead());
    EXPECT_TRUE(burned) << "lava damage came before the death";
    EXPECT_TRUE(hero.HasDead());
    ASSERT_FALSE(died.empty());
    EXPECT_EQ(died.front(), hero.ppData()->PlayerID);
}

}  // namespace

// The game mode manager and the mode bases: the mode of each room type, the scene start's
// timer service and skill script set-up, the in-battle quest counters on the mode's table,
// the robot AI levels of the lava mode, and the per-second regeneration.

#include <gtest/gtest.h>

#include <typeinfo>

#include "BattleFixture.h"
#include "battle/modes/FightTaskManager.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "characters/PlayerCtrl.h"
#include "core/events/ModeMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/timers/TimerSystem.h"
#include "data/profile/GameDataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/LaunchManager.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillTriggerManager.h"

namespace {

using battle::FightTaskInfoBase;
using battle::TaskType;

// These tests check the modes at two levels. Some attach a GameModeManager and let a frame start
// it, while others build a bare mode, call Init and drive it through its event table or its public
// methods. Init has to come first, since it readies the table and the level list that the later
// calls use. Room type, highest model and current level are static values, so they are set before
// the mode that reads them runs.
class ModesTest : public battletest::BattleTest {};

TEST_F(ModesTest, EachRoomTypeGetsItsMode) {
    struct Case {
        int roomType;
        // A type_info cannot be copied, so the case holds a reference to it.
        const std::type_info& mode;
    };
    const Case cases[] = {
        {0, typeid(battle::GameModeBasic)},
        {1, typeid(battle::GameMode_Normal)},
        {2, typeid(battle::GameMode_Normal)},
        {3, typeid(battle::GameMode_SoloRank)},
        {4, typeid(battle::GameModeBasic)},
        {5, typeid(battle::GameMode_Normal)},
        {6, typeid(battle::GameModeBasic)},
        {7, typeid(battle::GameModeBasic)},
        {8, typeid(battle::GameMode_WarlockSeason)},
        {9, typeid(battle::GameMode_WarlockBattle)},
        {10, typeid(battle::GameMode_WarlockInfinity)},
        {11, typeid(battle::GameMode_WarlockGuide)},
        {12, typeid(battle::GameModeBasic)},
    };
    for (const Case& c : cases) {
        auto mode = battle::GameModeManager::MakeMode(c.roomType);
        ASSERT_NE(mode, nullptr);
        // On a dereferenced polymorphic pointer, typeid gives the object's real type. The match is
        // exact, so a derived mode does not pass for GameModeBasic.
        EXPECT_EQ(typeid(*mode), c.mode) << c.roomType;
    }
}

TEST_F(ModesTest, SceneStartMakesOneTimerServiceAndSetsUpTheSkillScripts) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
    auto* first = engine::GameObject::Create("Modes")->AddComponent<battle::GameModeManager>();
    Frames(1);
    ASSERT_EQ(battle::GameModeManager::Instance(), first);
    ASSERT_NE(first->GameMode(), nullptr);
    EXPECT_NE(first->GameMode()->Notify(), nullptr);
    EXPECT_EQ(first->GameMode()->ModeState1(), battle::ModeState::None);
    EXPECT_NE(first->GetComponent<skills::SkillTriggerManager>(), nullptr);
    ASSERT_NE(core::TimerSystem::Inst(), nullptr);
    // A second manager must find the timer service that the first one made and use it, or timers
    // would be split between two services.
    engine::GameObject::Create("Modes2")->AddComponent<battle::GameModeManager>();
    Frames(1);
    EXPECT_EQ(E().FindObjectsOfType<core::TimerSystem>().size(), 1u);
}

TEST_F(ModesTest, QuestTalliesAddUpPerTypeAndConditionOnTheModesTable) {
    battle::GameModeBasic mode;
    mode.Init();
    auto* notify = mode.Notify();
    auto tally = [&](TaskType type, int condition, int count) {
        notify->broadcast(core::ModeMsg::CalculateFightTask,
                          std::make_shared<FightTaskInfoBase>(type, condition, count));
    };
    // Tallies with the same type and condition merge into one entry, so three broadcasts of 1
    // leave a single entry with count 3.
    for (int i = 0; i < 3; ++i) tally(TaskType::UseHookOneGame, 9, 1);
    // The condition separates entries within a type: condition 1 collects 10 + 10 = 20 and
    // condition 2 keeps 10. Entries stand in the order in which their condition first appeared,
    // which the index checks below rely on.
    tally(TaskType::UseRuneSkillOneGame, 1, 10);
    tally(TaskType::UseRuneSkillOneGame, 2, 10);
    tally(TaskType::UseRuneSkillOneGame, 1, 10);
    tally(TaskType::GetItemTotal, 4, 2);
    // The list form goes through the same adding up, so 1 and 2 for one type and condition become
    // 3.
    notify->broadcast(core::ModeMsg::CalculateFightTasks,
                      std::vector<battle::FightTaskInfoPtr>{
                          std::make_shared<FightTaskInfoBase>(TaskType::KillTotal, 0, 1),
                          std::make_shared<FightTaskInfoBase>(TaskType::KillTotal, 0, 2)});
    const auto& dic = mode.TaskManager()->TaskDic();
    ASSERT_EQ(dic.at(TaskType::UseHookOneGame).size(), 1u);
    EXPECT_EQ(dic.at(TaskType::UseHookOneGame)[0]->Count(), 3);
    EXPECT_EQ(dic.at(TaskType::UseHookOneGame)[0]->ConditionParam(), 9);
    ASSERT_EQ(dic.at(TaskType::UseRuneSkillOneGame).size(), 2u);
    EXPECT_EQ(dic.at(TaskType::UseRuneSkillOneGame)[0]->Count(), 20);
    EXPECT_EQ(dic.at(TaskType::UseRuneSkillOneGame)[1]->Count(), 10);
    ASSERT_EQ(dic.at(TaskType::GetItemTotal).size(), 1u);  // made on first use
    ASSERT_EQ(dic.at(TaskType::KillTotal).size(), 1u);
    EXPECT_EQ(dic.at(TaskType::KillTotal)[0]->Count(), 3);
    // Match has a list from the start, empty until something is tallied, and at() would throw if
    // it were absent. The other type has no key at all, so readers cannot assume that one exists
    // for every type.
    EXPECT_TRUE(dic.at(TaskType::Match).empty());
    EXPECT_FALSE(dic.count(TaskType::CombineRuneSkillTotal));
}

TEST_F(ModesTest, LavaModeHandsOutRobotLevelsByTheHighestHeroLevel) {
    struct Case {
        int maxModel;
        std::vector<int> levels;
    };
    // A higher model shifts the nine levels upwards: 6 gives five ones and four twos, while 50
    // gives five fours and four fives. Values outside the bands, such as 0 and 51, fall back to
    // the list for 1.
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1, 1, 1, 2, 2}},  {0, {1, 1, 1, 1, 1, 1, 1, 2, 2}},
        {51, {1, 1, 1, 1, 1, 1, 1, 2, 2}}, {6, {1, 1, 1, 1, 1, 2, 2, 2, 2}},
        {15, {1, 1, 1, 2, 2, 2, 2, 3, 3}}, {20, {2, 2, 2, 2, 2, 3, 3, 3, 3}},
        {25, {2, 2, 2, 2, 2, 3, 3, 4, 4}}, {30, {3, 3, 3, 3, 3, 4, 4, 4, 4}},
        {35, {4, 4, 4, 4, 4, 4, 4, 5, 5}}, {50, {4, 4, 4, 4, 4, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxModel);
        data::GameDataManager::SetPlayerMaxModelId(c.maxModel);
        // GetAI uses up the list as it goes, so each case needs a fresh mode, made after the
        // highest model is set.
        battle::GameMode_WarlockBattle mode;
        mode.Init();
        std::vector<int> got;
        for (int i = 0; i < 9; ++i) got.push_back(mode.GetAI());
        EXPECT_EQ(got, c.levels);
        // Past the end the answer is a fixed 1, not a return to the start of the list, as the case
        // for 50 shows: its list begins with 4.
        EXPECT_EQ(mode.GetAI(), 1);  // the tenth robot
    }
}

TEST_F(ModesTest, EverySecondHealsTheLocalHeroByItsRegenerationShare) {
    net::Network::SetOfflineMode(true);
    ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
    match::LaunchManager::nowLevel = 1;
    match::PlayerPrivateData r;
    r.PlayerID = "player-1";
    r.ModelId = 1;
    r.TeamID = 10001;
    // The record goes into the room before the hero is created, and its PlayerID equals the owner
    // id given to the hero below, which ties the two together.
    match::RoomDataExtensions::WriteRecord(*net::Network::CurrentRoom(), r);
    engine::GameObject* go =
        net::Network::Instantiate("Heroes/Hero_001", engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
    auto* hero = go->GetComponent<characters::PlayerCtrl>();
    hero->SetOwnerID("player-1");
    Seconds(0.3);
    // Set-up must be over before the health values are overwritten, because set-up gives the hero
    // health of its own.
    ASSERT_TRUE(hero->InitDown);
    hero->SetMaxHealth(301);
    hero->health = 100;
    // The share is taken of the maximum health and rounded up: 301 * 0.05 = 15.05 becomes 16, so
    // 100 rises to 116. The odd maximum is what makes the rounding visible.
    hero->ppData()->player_5012_Rate = 0.05f;
    battle::GameModeBasic mode;
    mode.Init();
    mode.GameCountDownEverySec(5);
    EXPECT_EQ(hero->health, 116);
    // A hero at zero health is dead, and regeneration must not bring it back.
    hero->health = 0;
    mode.GameCountDownEverySec(4);
    EXPECT_EQ(hero->health, 0);
    // The level is static, so it is reset to keep it from reaching later tests.
    match::LaunchManager::nowLevel = 0;
}

}  // namespace

// The match scene from the battle button on: the local hero at its seat after the first
// frame, then one robot every 0.2 s from its record, each record rewritten before its
// character is made, and the game mode of the room type running.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "BattleFixture.h"
#include "battle/MyGameMgr_Extensions.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "characters/PlayerCtrl.h"
#include "core/json/JsonUtilityPlus.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "match/LaunchManager.h"
#include "match/RoomDataExtensions.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"

namespace {

using Ext = match::RoomDataExtensions;

class SpawningTest : public battletest::BattleTest {
protected:
    // Presses the battle button and runs until the match scene is loaded.
    void EnterLavaMatch() {
        L().GameStartButton(match::RoomType::LavaRank);
        FramesUntil([&] { return E().scenes().GetActiveScene().name == "KorrBasics_Room_30001"; }, 60 * 8);
        ASSERT_EQ(E().scenes().GetActiveScene().name, "KorrBasics_Room_30001");
    }
    battle::MyGameManager& Manager() { return *battle::MyGameManager::Instance(); }
    engine::Vec3 Seat(int i) {
        return battle::MyGameMgr_Extensions::GetRebornPositionList(Manager())[static_cast<size_t>(i)]
            ->transform()
            .position();
    }
};

TEST_F(SpawningTest, LocalHeroThenOneRobotEveryFifthOfASecondFromTheirRecords) {
    EnterLavaMatch();
    ASSERT_NE(battle::MyGameManager::Instance(), nullptr);
    const double entered = E().time().time;
    std::map<std::string, double> spawnedAt;
    auto note = [&] {
        for (const auto& ref : Manager().SpawnedHeroes())
            if (auto* pc = ref.Get()) spawnedAt.try_emplace(pc->OwnerID(), E().time().time - entered);
    };
    for (int i = 0; i < 60 * 3; ++i) {
        Frames(1);
        note();
    }
    ASSERT_EQ(Manager().SpawnedHeroes().size(), 10u);

    // The local hero first, at the seat of its team number, owned by the local player.
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Manager().SpawnedHeroes().front().Get(), local);
    EXPECT_EQ(local->OwnerID(), "player-1");
    EXPECT_FALSE(local->isRobot());
    EXPECT_TRUE(local->InitDown);
    EXPECT_LE(spawnedAt["player-1"], 1.0 / 30.0);
    EXPECT_EQ(L().LocalPlayerCtrl.Get(), local);
    EXPECT_EQ(local->maxHealth(), 206);  // model 1 adds 0.03 to health
    EXPECT_EQ(local->health, 206);
    // The launcher writes three empty rune skill ids into every record; they name no skill.
    EXPECT_EQ(local->ppData()->RuneSkillIDList, (std::vector<std::string>{"", "", ""}));

    // Robots 0.2 s apart, in the launcher's order, each at its own seat, facing its seat's way.
    net::Room* room = net::Network::CurrentRoom();
    ASSERT_NE(room, nullptr);
    double previous = -1.0;
    for (size_t i = 0; i < L().RobotIDs.size(); ++i) {
        const std::string& id = L().RobotIDs[i];
        ASSERT_TRUE(spawnedAt.count(id)) << id;
        if (previous >= 0) {
            EXPECT_NEAR(spawnedAt[id] - previous, 0.2, 1.0 / 30.0) << id;
        }
        previous = spawnedAt[id];
        auto text = Ext::GetJson(*room, "ID_" + id);
        ASSERT_TRUE(text);
        core::JsonValue json = core::JsonUtilityPlus::ToObjectFromJS(*text);
        EXPECT_TRUE(json.Get("isCreated").GetBoolean()) << id;
        const int config = json.Get("AIConfig").GetInt();
        EXPECT_GE(config, 1);
        EXPECT_LE(config, 15);
    }
    EXPECT_EQ(Ext::GetRoomRobotNum(*room), 0);
    for (const auto& ref : Manager().SpawnedHeroes()) {
        characters::PlayerCtrl* pc = ref.Get();
        ASSERT_NE(pc, nullptr);
        EXPECT_TRUE(pc->InitDown) << pc->OwnerID();
        const int seat = pc->ppData()->TeamID % 10000 - 1;
        const engine::Vec3 p = pc->transform().position();
        EXPECT_NEAR(p.x, Seat(seat).x, 1e-3) << pc->OwnerID();
        EXPECT_NEAR(p.z, Seat(seat).z, 1e-3) << pc->OwnerID();
        if (!pc->isRobot()) continue;
        EXPECT_EQ(pc->ppData()->BaseCtrl.Get(), pc);
        // The robot's configuration is the one its record carries.
        auto json = core::JsonUtilityPlus::ToObjectFromJS(*Ext::GetJson(*room, "ID_" + pc->OwnerID()));
        EXPECT_EQ(pc->AIConfigId, json.Get("AIConfig").GetInt());
        EXPECT_NE(pc->AiComponent(), nullptr);
        // The robot's castable skills: its weapon's, then its hero model's move skill.
        const data::WeaponData* weapon = data::RefWeaponList::Instance().GetDataByID(pc->ppData()->WeaponId);
        const data::ModelData* model = data::RefModelList::Instance().GetDataByID(pc->ppData()->ModelId);
        ASSERT_NE(weapon, nullptr);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(pc->ppData()->RuneSkillIDList, (std::vector<std::string>{weapon->SkillId, model->MoveSkillId}));
        EXPECT_GE(pc->playerScore, 1);
        EXPECT_LE(pc->playerScore, 29);
    }

    // Every hero registered itself in the room's registry once set up.
    auto* rooms = match::RoomDataManager::instance();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->GetAllPlayerData().size(), 10u);
    for (const auto& ref : Manager().SpawnedHeroes()) {
        EXPECT_TRUE(ref->addPlayerDataDown) << ref->OwnerID();
        EXPECT_EQ(rooms->GetPlayerCtrl(ref->OwnerID()), ref.Get());
    }

    // The lava battle mode runs; the robots drew their levels from its list in order.
    auto* modes = battle::GameModeManager::Instance();
    ASSERT_NE(modes, nullptr);
    auto* lava = dynamic_cast<battle::GameMode_WarlockBattle*>(modes->GameMode());
    ASSERT_NE(lava, nullptr);
    EXPECT_TRUE(lava->HasInit);
    std::vector<int> levels;
    for (const auto& ref : Manager().SpawnedHeroes())
        if (ref->isRobot()) levels.push_back(ref->AiLevel);
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 2}));
}

TEST_F(SpawningTest, AMissingRobotRecordIsSkippedAndTheNextOneSpawns) {
    EnterLavaMatch();
    Frames(1);  // the room data manager has listed the robots to spawn
    net::Room* room = net::Network::CurrentRoom();
    ASSERT_FALSE(L().RobotIDs.empty());
    const std::string missing = L().RobotIDs.front();
    room->SetCustomProperty("ID_" + missing, net::PropertyValue());
    Seconds(2.5);
    EXPECT_TRUE(log->Contains(battle::MyGameManager::kNoRobotRecord));
    EXPECT_EQ(Manager().SpawnedHeroes().size(), 9u);
    for (const auto& ref : Manager().SpawnedHeroes()) EXPECT_NE(ref->OwnerID(), missing);
}

}  // namespace

namespace {

TEST_F(SpawningTest, TheEarlyTutorialSeatsTheLocalHeroFirstAndRobotsAtItsStepSeats) {
    data::GameDataManager::SetGuideLevel(1);
    data::GameDataManager::SetInt(data::GameDataParamName::gameDataPlayerGuideOpen, 1);
    EnterLavaMatch();
    FramesUntil([&] { return Manager().SpawnedHeroes().size() >= 2; }, 60 * 3);
    ASSERT_GE(Manager().SpawnedHeroes().size(), 2u);
    auto flat = [](const engine::Vec3& v) { return engine::Vec2(v.x, v.z); };
    characters::PlayerCtrl* local = Manager().SpawnedHeroes()[0].Get();
    characters::PlayerCtrl* robot = Manager().SpawnedHeroes()[1].Get();
    ASSERT_TRUE(local && robot);
    EXPECT_EQ(flat(local->transform().position()), flat(Seat(0)));
    EXPECT_EQ(local->transform().rotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Step 1 of the tutorial: the robot comes in at seat 1.
    EXPECT_EQ(Manager().GuideLevel(), 1);
    EXPECT_EQ(flat(robot->transform().position()), flat(Seat(1)));
    EXPECT_EQ(robot->transform().rotation(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    data::GameDataManager::SetGuideLevel(10);
    data::GameDataManager::SetInt(data::GameDataParamName::gameDataPlayerGuideOpen, 0);
}

}  // namespace

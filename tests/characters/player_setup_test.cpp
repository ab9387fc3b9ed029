// The hero's set-up from its record in the room: the local hero, robots, the tutorial room,
// a late owner id, a missing record or weapon row, the bought battle buff and the level-up
// card (spent by the local player's own hero only).

#include <gtest/gtest.h>

#include "battle/manager/BattleFixture.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "data/profile/GameDataManager.h"
#include "hud/HpUIRoot.h"
#include "hud/FollowTarget.h"
#include "match/LaunchManager.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"

namespace {

using characters::PlayerCtrl;
using Ext = match::RoomDataExtensions;

// Runs the hero's set-up against an offline room and checks what it leaves on the hero. A test
// writes a record into the room's properties, spawns a hero whose owner id matches the record's
// key, and lets time pass until InitDown turns true. Room type, level number, battle buff and card
// count are static state that the set-up reads, so they must be in place before that time runs.
// The last test goes on from a finished set-up to the score counters.
class PlayerSetupTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Offline mode comes before CreateRoom so that the room is made without a server.
        // WriteRecord dereferences the current room, so a failure to create it ends the test here.
        net::Network::SetOfflineMode(true);
        ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
        // Level 0 is the lobby, where a hero outside the tutorial is not set up; any test that
        // expects InitDown in a lava rank room depends on this value.
        match::LaunchManager::nowLevel = 1;
        data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
    }
    void TearDown() override {
        // The level is static and would otherwise carry over into the next test.
        match::LaunchManager::nowLevel = 0;
        BattleTest::TearDown();
    }
    // Writes a record under "ID_" + id, with "AIConfig" when config is not 0.
    void WriteRecord(const std::string& id, bool robot, int model, int team, int config = 0) {
        match::PlayerPrivateData r;
        r.PlayerID = id;
        r.NickName = "nick-" + id;
        r.isRobot = robot;
        r.ModelId = model;
        r.TeamID = team;
        core::JsonValue doc = r.ToJson();
        // The configuration goes into the JSON document beside the record's own fields. With 0 the
        // key is left out altogether, which is how a record without a configuration looks.
        if (config) doc.Add("AIConfig", core::JsonValue(config));
        Ext::SetJson(*net::Network::CurrentRoom(), "ID_" + id, core::JsonUtilityPlus::ToStringForJS(doc));
    }
    // A hero made and bound the way the spawner does it.
    PlayerCtrl* Spawn(const std::string& id, bool robot, int model = 1) {
        char path[32];
        // The number picks the body's template, padded to three digits: model 1 gives
        // "Heroes/Hero_001". It is separate from the record's ModelId, so a robot with model 44 in
        // its record can still use body 1.
        std::snprintf(path, sizeof path, "Heroes/Hero_%03d", model);
        engine::GameObject* go =
            robot ? net::Network::InstantiateRoomObject(path, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0))
                  : net::Network::Instantiate(path, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr);
        auto* pc = go->GetComponent<PlayerCtrl>();
        // An empty id is skipped, which leaves the hero to find its owner id later. Id and robot
        // flag can still be set after the object exists because the set-up waits before it reads
        // them.
        if (!id.empty()) pc->SetOwnerID(id);
        pc->SetIsRobot(robot);
        return pc;
    }
};

TEST_F(PlayerSetupTest, LocalHeroBecomesTheLocalPlayerWithItsRecordAndColours) {
    WriteRecord("player-1", false, 1, 10003);
    PlayerCtrl* hero = Spawn("player-1", false);
    hero->Gravity = 0.0f;  // no floor here: the set-up's placement stays
    Seconds(0.05);
    EXPECT_FALSE(hero->InitDown);  // the set-up waits 0.1 s first
    Seconds(0.2);
    ASSERT_TRUE(hero->InitDown);
    EXPECT_EQ(PlayerCtrl::LocalPlayerInstance(), hero);
    EXPECT_EQ(L().LocalPlayerCtrl.Get(), hero);
    EXPECT_EQ(hero->ppData()->TeamID, 10003);
    EXPECT_EQ(hero->ppData()->BaseCtrl.Get(), hero);
    // A human hero's record has no configuration here, and the hero gets no AI component either.
    EXPECT_EQ(hero->AIConfigId, 0);
    // Model 1 adds 0.03 to health: (1 + 0.03) x 200.
    EXPECT_EQ(hero->maxHealth(), 206);
    EXPECT_EQ(hero->health, 206);
    EXPECT_FLOAT_EQ(hero->transform().position().y, 1.69f);
    EXPECT_EQ(hud::FollowTarget::Target(), &hero->transform());
    hud::HpItem* bar = hero->Hp();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->NameText, "nick-player-1");
    EXPECT_EQ(bar->HpSprite, "Combat_2");
    EXPECT_EQ(bar->HpText, "206");
    EXPECT_NE(hero->SkillComponent(), nullptr);
    EXPECT_EQ(hero->AiComponent(), nullptr);
}

TEST_F(PlayerSetupTest, RobotTakesItsConfigurationAndLevelAndScore) {
    WriteRecord("999999999", true, 1, 10002, 7);
    PlayerCtrl* robot = Spawn("999999999", true);
    Seconds(0.3);
    ASSERT_TRUE(robot->InitDown);
    EXPECT_EQ(robot->AIConfigId, 7);
    EXPECT_EQ(robot->AiLevel, 1);  // no lava mode: level 1
    ASSERT_NE(robot->AiComponent(), nullptr);
    EXPECT_NE(robot->WponComponent(), nullptr);
    ASSERT_NE(robot->WponComponent()->WponData(), nullptr);
    EXPECT_EQ(robot->WponComponent()->WponData()->Id, 1);
    // The starting score is drawn at random, so the test can check just its range, 1 to 29.
    EXPECT_GE(robot->playerScore, 1);
    EXPECT_LE(robot->playerScore, 29);
    EXPECT_EQ(robot->Hp()->HpSprite, "Combat_5");
    EXPECT_EQ(PlayerCtrl::LocalPlayerInstance(), nullptr);
}

TEST_F(PlayerSetupTest, EndlessRobotLevelDependsOnItsModel) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaRankDeadFight);
    auto& models = data::RefModelList::Instance();
    // The two rows share body and weapon and differ in their id alone. They have to be in the list
    // before the robots' set-up looks up their models.
    models.Add(
        R"([{"Id":44,"ModelName":"Hero_001","WeaponId":1},{"Id":45,"ModelName":"Hero_001","WeaponId":1}])");
    WriteRecord("999999999", true, 44, 10002, 3);
    WriteRecord("999999998", true, 45, 10003, 4);
    PlayerCtrl* low = Spawn("999999999", true);
    PlayerCtrl* high = Spawn("999999998", true);
    Seconds(0.3);
    ASSERT_TRUE(low->InitDown && high->InitDown);
    // Model 44 is held at level 1, while the next id, 45, draws a level from 2 to 5.
    EXPECT_EQ(low->AiLevel, 1);
    EXPECT_GE(high->AiLevel, 2);
    EXPECT_LE(high->AiLevel, 5);
    // The walking speed was fixed before the level was chosen.
    EXPECT_FLOAT_EQ(high->moveSpeedDefault, 3.9f);
}

TEST_F(PlayerSetupTest, MissingRecordStopsTheSetUpWithAnErrorLine) {
    PlayerCtrl* hero = Spawn("player-1", false);
    // A full second is well past the 0.1 s wait, so a set-up that was merely slow would have
    // finished by now.
    Seconds(1.0);
    EXPECT_FALSE(hero->InitDown);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, std::string(PlayerCtrl::kNoRecordError) + "player-1"));
}

TEST_F(PlayerSetupTest, MissingWeaponRowLeavesTheRobotWithoutAWeapon) {
    data::RefModelList::Instance().Add(R"([{"Id":30,"ModelName":"Hero_001","WeaponId":77}])");
    WriteRecord("999999999", true, 30, 10002, 2);
    PlayerCtrl* robot = Spawn("999999999", true);
    Seconds(0.3);
    // A missing weapon row does not stop the set-up, unlike a missing record: the robot finishes
    // without a weapon component, and its data keeps the id 77 that was not found.
    EXPECT_TRUE(robot->InitDown);
    EXPECT_EQ(robot->WponComponent(), nullptr);
    EXPECT_EQ(robot->ppData()->WeaponId, 77);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "WeaponList: no row with id 77"));
}

TEST_F(PlayerSetupTest, OwnerIdArrivesLateFromTheViewsOwnerAndTheLobbyNeverSetsUp) {
    WriteRecord("player-1", false, 1, 10001);
    // The nickname has to be set before the spawn, as the view's owner supplies it as the owner
    // id.
    net::Network::SetNickName("player-1");
    match::LaunchManager::nowLevel = 0;
    PlayerCtrl* hero = Spawn("", false);
    Seconds(1.0);
    EXPECT_EQ(hero->OwnerID(), "player-1");  // taken from the view's owner
    EXPECT_FALSE(hero->InitDown);            // but the lobby is loaded
    match::LaunchManager::nowLevel = 1;
    // The hero kept waiting in the lobby rather than giving up, so the set-up completes soon after
    // the level changes, with no new spawn.
    Seconds(0.15);
    EXPECT_TRUE(hero->InitDown);
}

TEST_F(PlayerSetupTest, TutorialHeroIsDrivenByTheAi) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaGuide);
    match::LaunchManager::nowLevel = 0;  // the tutorial arena lies in the lobby scene
    WriteRecord("player-1", false, 1, 10001);
    WriteRecord("999999999", true, 1, 10002);
    PlayerCtrl* hero = Spawn("player-1", false);
    PlayerCtrl* robot = Spawn("999999999", true);
    Seconds(0.3);
    ASSERT_TRUE(hero->InitDown && robot->InitDown);
    EXPECT_EQ(PlayerCtrl::LocalPlayerInstance(), hero);
    // The record says the hero is no robot, but the tutorial turns it into one so that the AI can
    // steer it. Neither record holds a configuration; 22 and 21 come from the room type.
    EXPECT_TRUE(hero->isRobot());
    EXPECT_EQ(hero->AIConfigId, 22);
    EXPECT_EQ(robot->AIConfigId, 21);
    EXPECT_EQ(hero->maxHealth(), 200);  // the tutorial's own hero; its robots have 60
    EXPECT_EQ(hero->JoyStick_T.Get(), nullptr);
}

TEST_F(PlayerSetupTest, BoughtBattleBuffServesOneMatch) {
    struct Case {
        int type;
        int maxHealth;
        float speed;
    };
    // Model 1's own additions: 0.03 health, 0.01 speed.
    for (const Case& c :
         {Case{2, 236, 3.9f * 1.01f}, Case{3, 206, 3.9f * 1.16f}, Case{1, 206, 3.9f * 1.01f}}) {
        SCOPED_TRACE(c.type);
        data::GameDataManager::SetPlayerBattleBuffType(c.type);
        WriteRecord("player-1", false, 1, 10001);
        PlayerCtrl* hero = Spawn("player-1", false);
        Seconds(0.3);
        ASSERT_TRUE(hero->InitDown);
        EXPECT_EQ(hero->maxHealth(), c.maxHealth);
        EXPECT_EQ(hero->health, c.maxHealth);
        EXPECT_NEAR(hero->MoveSpeed(), c.speed, 1e-4);
        // The set-up resets the type once it has used it, so each row has to set it again before
        // its spawn.
        EXPECT_EQ(data::GameDataManager::PlayerBattleBuffType(), 0);
        // The hero is removed and a frame run before the next row spawns another under the same
        // id.
        net::Network::Destroy(&hero->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerSetupTest, LevelUpCardIsSpentByTheLocalHeroOnly) {
    data::GameDataManager::SetGameDataLevelUpCardNum(2);
    WriteRecord("999999999", true, 1, 10002, 1);
    WriteRecord("999999998", true, 1, 10003, 1);
    // The robots are set up first and alone, so a card spent by either of them would show before
    // the local hero takes its one.
    Spawn("999999999", true);
    Spawn("999999998", true);
    Seconds(0.3);
    EXPECT_EQ(data::GameDataManager::GameDataLevelUpCardNum(), 2);
    EXPECT_FALSE(L().HadBattleBuffFormAds);
    WriteRecord("player-1", false, 1, 10001);
    PlayerCtrl* hero = Spawn("player-1", false);
    Seconds(0.3);
    ASSERT_TRUE(hero->InitDown);
    EXPECT_EQ(data::GameDataManager::GameDataLevelUpCardNum(), 1);
    EXPECT_TRUE(L().HadBattleBuffFormAds);
}

}  // namespace

namespace {

TEST_F(PlayerSetupTest, ScoreCreditsAddUpInTheCounters) {
    WriteRecord("player-1", false, 1, 10001);
    PlayerCtrl* hero = Spawn("player-1", false);
    Seconds(0.3);
    ASSERT_TRUE(hero->InitDown);
    EXPECT_EQ(hero->ppDataScoreStr(), "0@0@0");
    struct Case {
        std::vector<int32_t> credit;
        const char* counters;
        int score;
    };
    // Starts the score from a known value, since the set-up may have left another. The rows then
    // build on each other and are not reset in between.
    hero->playerScore = 0;
    // The first three numbers add to the three counters in order. A fourth, when present, adds to
    // the score, so the two three-number credits leave it at 2.
    for (const Case& c : {Case{{1, 0, 0, 1}, "1@0@0", 1}, Case{{1, 0, 0, 1}, "2@0@0", 2},
                          Case{{0, 1, 0}, "2@1@0", 2}, Case{{0, 0, 1}, "2@1@1", 2}}) {
        hero->Notify()->broadcast(core::FightMsg::AddScoreToPlayer, c.credit);
        EXPECT_EQ(hero->ppDataScoreStr(), c.counters);
        EXPECT_EQ(hero->playerScore, c.score);
    }
}

}  // namespace

// What the launcher and the team modes call on the battle manager: the robots of the
// endless mode and of the skill test panel, and the tower counters of team rooms.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/MyGameMgr_Extensions.h"
#include "characters/PlayerCtrl.h"
#include "core/json/JsonUtilityPlus.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "core/timers/TimerSystem.h"
#include "engine/Preferences.h"
#include "engine/SceneBuilder.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "match/LaunchHooks.h"
#include "match/RoomDataManager.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"

namespace {

using Ext = match::RoomDataExtensions;

// Drives a battle manager added by hand to an offline room, without starting a match. The tests
// write player records into the room, call the manager directly or through the launcher's hooks,
// and read back its spawn log, the room's records or the UI objects. The manager's own start runs
// with the first frames and looks for the local player's record, leaving the room if there is
// none, so a test that needs both the room and a frame has to write that record first or make a
// new room afterwards.
class ManagerCallsTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        net::Network::SetOfflineMode(true);
        ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
        auto* go = engine::GameObject::Create("MyGameManager");
        manager = go->AddComponent<battle::MyGameManager>();
        manager->playerPrefabList = {"Heroes/Hero_001", "Heroes/Hero_002"};
    }
    // Stores a robot's record in the current room under the key "ID_" plus its id, which is where
    // the manager looks it up when it spawns the robot.
    void WriteRobot(const std::string& id, int model) {
        match::PlayerPrivateData r;
        r.PlayerID = id;
        r.isRobot = true;
        r.ModelId = model;
        r.TeamID = 10002;
        Ext::WriteRecord(*net::Network::CurrentRoom(), r);
    }
    battle::MyGameManager* manager = nullptr;
};

// The model passed to the endless hook is 5 but the record says 2, and the record wins. No frame
// runs between the hooks and the checks, so both robots must be spawned inside the calls
// themselves.
TEST_F(ManagerCallsTest, LauncherSpawnsEndlessAndTestRobotsThroughItsHooks) {
    WriteRobot("999999990", 2);
    WriteRobot("888", 1);
    // Announces the two robots as still to come; the count has to be back at 0 once both are
    // spawned.
    Ext::SetRoomRobotNum(*net::Network::CurrentRoom(), 2);
    match::LaunchHooks::Get().createRobotByModelId(5, 999999990, engine::Vec3(1, 0, 2));
    match::LaunchHooks::Get().createTestRobot(4, "888", engine::Vec3(3, 0, 0), engine::Vec3(3, 0, 5));
    ASSERT_EQ(manager->SpawnedHeroes().size(), 2u);
    characters::PlayerCtrl* endless = manager->SpawnedHeroes()[0].Get();
    characters::PlayerCtrl* test = manager->SpawnedHeroes()[1].Get();
    EXPECT_EQ(endless->OwnerID(), "999999990");
    EXPECT_EQ(endless->ppData()->ModelId, 2);  // the model comes from the record
    EXPECT_NEAR(endless->transform().position().x, 1.0f, 1e-5);
    EXPECT_TRUE(test->TestAI);
    // Spawning the test robot also writes to its record: the hook's first argument ends up as
    // AIConfig, and isCreated is set.
    auto json = core::JsonUtilityPlus::ToObjectFromJS(*Ext::GetJson(*net::Network::CurrentRoom(), "ID_888"));
    EXPECT_EQ(json.Get("AIConfig").GetInt(), 4);
    EXPECT_TRUE(json.Get("isCreated").GetBoolean());
    EXPECT_EQ(Ext::GetRoomRobotNum(*net::Network::CurrentRoom()), 0);
    // Facing the look-at point (straight ahead along z).
    const engine::Vec3 forward = test->transform().forward();
    // The robot stands at (3, 0, 0) and looks at (3, 0, 5), so its forward direction is (0, 0, 1).
    EXPECT_NEAR(forward.z, 1.0f, 1e-4);
}

// Counts arrive in team order, so with local team 3 the list {4, 0, 7} shows as 7, 0, 4. The local
// team's count changes places with the first one; moving the others along instead would show 7, 4,
// 0.
TEST_F(ManagerCallsTest, TowerCountersPutTheLocalTeamFirst) {
    auto* team = engine::GameObject::Create("Team")->AddComponent<battle::MyGameMgr_Extensions_Team>();
    for (int i = 0; i < 3; ++i) {
        auto* label = engine::GameObject::Create("Count" + std::to_string(i));
        label->AddComponent<engine::Text>();
        team->towerCountTextList.emplace_back(label);
    }
    auto* parent = engine::GameObject::Create("AddParent");
    auto* add = engine::GameObject::Create("Add", &parent->transform());
    add->AddComponent<engine::Text>();
    manager->TowerAddNumTxt = add;
    auto text = [&](int i) {
        return team->towerCountTextList[static_cast<size_t>(i)]->GetComponent<engine::Text>()->text();
    };

    L().localPlayerTeamID = 3;
    manager->RefreshTowerCount({4, 0, 7});
    EXPECT_EQ(text(0), "7");
    EXPECT_EQ(text(1), "0");
    EXPECT_EQ(text(2), "4");
    // Too few counts show nothing.
    manager->RefreshTowerCount({1, 1});
    // A list of two has no entry for local team 3, and the labels keep the values of the previous
    // call.
    EXPECT_EQ(text(0), "7");
}

TEST_F(ManagerCallsTest, RebornCountDownIsMadeOnceAndHiddenAtZero) {
    manager->ShowRebornCountDown(0);
    engine::GameObject* canvas = manager->RebornCountDownObj();
    ASSERT_NE(canvas, nullptr);  // made even by a first call of 0, then hidden
    EXPECT_FALSE(canvas->activeSelf());
    manager->ShowRebornCountDown(2);
    // The same pointer as before shows that the canvas is reused and not built again for each
    // second.
    EXPECT_EQ(manager->RebornCountDownObj(), canvas);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(canvas->transform().Find("Number")->gameObject().GetComponent<engine::Text>()->text(), "2");
    EXPECT_EQ(canvas->transform().Find("Caption")->gameObject().GetComponent<engine::Text>()->text(),
              "Reborn in");
    // A negative count hides the canvas just as 0 does.
    manager->ShowRebornCountDown(-1);
    EXPECT_FALSE(canvas->activeSelf());
}

}  // namespace

namespace {

// Runs CreateOne once for each room type with the same local record and tells the spawn place by
// its x. Types 9, 3 and 11 use the seat, type 1 uses a team point, and 5, 6 and 7 spawn no hero
// here.
TEST_F(ManagerCallsTest, LocalHeroSpawnsBySeatTeamPointOrNotAtAllByRoomType) {
    match::PlayerPrivateData me;
    me.PlayerID = "player-1";
    me.ModelId = 1;
    me.TeamID = 10003;
    // The record must be in the room before the first frame, or the manager's own start would
    // leave the room.
    Ext::WriteRecord(*net::Network::CurrentRoom(), me);
    auto* holders = engine::GameObject::Create("Holders");
    auto* normal = holders->AddComponent<battle::MyGameMgr_Extensions_Normal>();
    auto* team = holders->AddComponent<battle::MyGameMgr_Extensions_Team>();
    for (int i = 0; i < 3; ++i) {
        auto* seat = engine::GameObject::Create("Seat" + std::to_string(i));
        // A seat's x equals its index, so x alone names the seat: team 10003 minus 10001 is seat
        // 2.
        seat->transform().SetPosition(engine::Vec3(static_cast<float>(i), 0.0f, 5.0f));
        normal->rebornPosTransList.emplace_back(seat);
        auto* point = engine::GameObject::Create("Point" + std::to_string(i));
        // The three points share x -10 and differ only in z, so the check holds whichever of them
        // is picked.
        point->transform().SetPosition(engine::Vec3(-10.0f, 0.0f, static_cast<float>(i)));
        team->teamRebornPositionList.push_back({0, point});
    }
    Frames(2);  // the manager's own start spawns the hero once (room type 9)
    ASSERT_EQ(manager->SpawnLog().size(), 1u);
    struct Case {
        int roomType;
        bool spawns;
        float x;  // seat 2 (team 10003) is at x 2; the team point of group 0 at x -10
    };
    for (const Case& c :
         {Case{9, true, 2.0f}, Case{3, true, 2.0f}, Case{11, true, 2.0f}, Case{1, true, -10.0f},
          Case{5, false, 0.0f}, Case{6, false, 0.0f}, Case{7, false, 0.0f}}) {
        SCOPED_TRACE(c.roomType);
        data::GameDataManager::SetRoomType(static_cast<data::RoomType>(c.roomType));
        const size_t before = manager->SpawnLog().size();
        manager->StartCoroutine(manager->CreateOne(false));
        Frames(1);
        // The log grows over all cases, so its size is checked before its last entry is read;
        // otherwise back() could be the spawn of an earlier case.
        ASSERT_EQ(manager->SpawnLog().size(), before + (c.spawns ? 1 : 0));
        if (!c.spawns) continue;
        EXPECT_NEAR(manager->SpawnLog().back().position.x, c.x, 1e-5);
        EXPECT_EQ(manager->SpawnLog().back().ownerId, "player-1");
    }
}

// With no record for the local player, CreateOne logs an error, leaves the room and spawns
// nothing.
TEST_F(ManagerCallsTest, MissingLocalRecordLeavesTheRoom) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
    manager->StartCoroutine(manager->CreateOne(false));
    Frames(1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, battle::MyGameManager::kNoLocalRecord));
    EXPECT_FALSE(net::Network::InRoom());
    EXPECT_TRUE(manager->SpawnLog().empty());
}

}  // namespace

namespace {

// The holder's objects and button are assigned before the first frame, because that frame puts the
// panel in its closed state and connects the click. Each click then flips the row count between 5
// and 12 together with the two switch objects.
TEST_F(ManagerCallsTest, ScoreboardSwitchFlipsBetweenTwelveAndFiveRows) {
    auto* rooms = engine::GameObject::Create("RoomDataManager")->AddComponent<match::RoomDataManager>();
    auto* holder = engine::GameObject::Create("Holder")->AddComponent<battle::MyGameMgr_Extensions_Normal>();
    auto* up = engine::GameObject::Create("Up");
    auto* down = engine::GameObject::Create("Down");
    holder->rankPanelSwitchObj_UP = up;
    holder->rankPanelSwitchObj_DOWN = down;
    auto* button = engine::GameObject::Create("Switch");
    auto* click = button->AddComponent<engine::Button>();
    holder->rankPanelSwitchBtn = button;
    Frames(1);
    EXPECT_EQ(rooms->RankShowCount, 5);  // closed
    EXPECT_FALSE(up->activeSelf());
    EXPECT_TRUE(down->activeSelf());
    click->onClick.Invoke();
    EXPECT_EQ(rooms->RankShowCount, 12);
    EXPECT_TRUE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
    click->onClick.Invoke();
    EXPECT_EQ(rooms->RankShowCount, 5);
    EXPECT_FALSE(up->activeSelf());
}

}  // namespace

namespace {

// The two faults end differently: a robot whose seat does not exist is reported and still spawned,
// while one whose record cannot be parsed is reported and skipped.
TEST_F(ManagerCallsTest, BadRecordsAndSeatsAreReportedInsteadOfCrashing) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
    // These frames must come before the new room is made, since a later start of the manager would
    // leave that room in the middle of the test.
    Frames(2);  // the manager's own start: no local record yet, so it leaves the room
    ASSERT_TRUE(net::Network::CreateRoom("room2", net::RoomOptions{}));
    net::Room* room = net::Network::CurrentRoom();
    // A robot whose team number points past the last seat, and one whose record is no JSON.
    match::PlayerPrivateData far;
    far.PlayerID = "999999999";
    far.isRobot = true;
    far.ModelId = 1;
    // Seats count from team 10001, so 10015 asks for seat 14.
    far.TeamID = 10015;
    Ext::WriteRecord(*room, far);
    Ext::SetJson(*room, "ID_999999998", "{not json");
    manager->CreateOneRobot("999999999", false, false, 0);
    manager->CreateOneRobot("999999998", false, false, 0);
    // Only the robot with the bad seat is in the log.
    ASSERT_EQ(manager->SpawnLog().size(), 1u);
    EXPECT_EQ(manager->SpawnLog()[0].seat, 14);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no seat 14"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, battle::MyGameManager::kNoRobotRecord));
}

}  // namespace

namespace {

// The respawn happens within the call, at the given point raised by 0.5, so y 1.0 becomes 1.5. The
// hero is owned by the local player and starts with one count of the HideSkin state.
TEST_F(ManagerCallsTest, EndlessRespawnOfTheLocalHeroIsRaisedAndHidden) {
    match::PlayerPrivateData me;
    me.PlayerID = "player-1";
    me.ModelId = 2;
    me.TeamID = 10001;
    Ext::WriteRecord(*net::Network::CurrentRoom(), me);
    Frames(2);
    // The manager's start has already spawned the hero once, so the respawn is counted from here.
    const size_t before = manager->SpawnedHeroes().size();
    manager->CreateNewOne("player-1", engine::Vec3(2.0f, 1.0f, 3.0f));
    ASSERT_EQ(manager->SpawnedHeroes().size(), before + 1);
    characters::PlayerCtrl* hero = manager->SpawnedHeroes().back().Get();
    EXPECT_NEAR(hero->transform().position().y, 1.5f, 1e-5);
    EXPECT_FALSE(hero->isRobot());
    EXPECT_EQ(hero->StateCount(characters::PlayerState::HideSkin), 1);
    EXPECT_TRUE(net::NetworkView::Get(hero->gameObject())->IsMine());
    EXPECT_EQ(net::NetworkView::Get(hero->gameObject())->Owner(), &net::Network::LocalPlayer());
    // An id with no record in the room is only logged.
    manager->CreateNewOne("nobody", engine::Vec3(0.0f));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "数据未初始化，无法生成，请检查"));
}

}  // namespace

namespace {

TEST_F(ManagerCallsTest, SettingsPanelTogglesWriteTheProfileAndThePingHintHidesAgain) {
    engine::GameObject::Create("TimerSystem")->AddComponent<core::TimerSystem>();
    // The manager's fields hold object paths, which the scene builder turns into references to the
    // children listed below.
    const auto desc = engine::Json::parse(R"({"name": "Mgr", "components": [
        {"type": "MyGameManager", "Tog_MusicBg": "Mgr/Bgm", "Tog_OperationFix": "Mgr/Fix",
         "Obj_SettingPanel": "Mgr/Panel", "objPanelExit": "Mgr/Exit", "objOffline": "Mgr/Badge", "objBg": "Mgr/Hint"}],
      "children": [{"name": "Bgm", "components": [{"type": "Toggle"}]},
                   {"name": "Fix", "components": [{"type": "Toggle"}]},
                   {"name": "Panel"}, {"name": "Exit"},
                   {"name": "Badge", "components": [{"type": "Button"}]}, {"name": "Hint"}]})");
    engine::GameObject* root = engine::SceneBuilder::BuildOne(desc, nullptr, "settings test");
    ASSERT_NE(root, nullptr);
    auto* mgr = root->GetComponent<battle::MyGameManager>();
    auto child = [&](const char* name) { return &root->transform().Find(name)->gameObject(); };
    // No frame has run since the build, so the panel and the hint are hidden as part of building
    // the object.
    EXPECT_FALSE(child("Panel")->activeSelf());
    EXPECT_FALSE(child("Hint")->activeSelf());
    auto* fix = child("Fix")->GetComponent<engine::Toggle>();
    EXPECT_TRUE(fix->isOn());  // the fixed control mode while BattleOpType is false
    fix->SetIsOn(false);
    // The stored value is the reverse of the toggle: off writes 1 and on writes 0. The default of
    // -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BattleOpTypeKey", -1), 1);
    fix->SetIsOn(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BattleOpTypeKey", -1), 0);
    auto* bgm = child("Bgm")->GetComponent<engine::Toggle>();
    // Flipping first makes sure the toggle really changes to off at some point, whichever state it
    // began in, so the profile is written.
    bgm->SetIsOn(!bgm->isOn());
    bgm->SetIsOn(false);
    EXPECT_EQ(data::GameDataManager::SystemMusic(), "0");

    mgr->OpenSettingWnd();
    mgr->OpenPanelExitWnd();
    // Closing the settings window has to close the exit panel too, though that one was opened by
    // its own call.
    mgr->CloseSettingWnd();
    EXPECT_FALSE(child("Panel")->activeSelf());
    EXPECT_FALSE(child("Exit")->activeSelf());

    child("Badge")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(child("Hint")->activeSelf());
    // The hint is still up after 1.5 s and gone after 2.1 s, so the hiding falls between the two.
    Seconds(1.5);
    EXPECT_TRUE(child("Hint")->activeSelf());
    Seconds(0.6);
    EXPECT_FALSE(child("Hint")->activeSelf());
}

}  // namespace

// The launcher: the battle button, room creation by type, the robot fillers up to the start
// call, the give-up paths and their energy refund, the kill feed and the match clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MatchFixture.h"
#include "engine/SceneManager.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Text.h"
#include "data/profile/GameDataManager.h"
#include "match/LaunchData.h"
#include "match/NetSyncBase.h"
#include "match/RoomDataManager.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkView.h"

namespace {

using match::GameRoomState;
using match::LaunchData;
using match::LaunchHooks;
using match::LaunchManager;
using match::RoomType;
using Ext = match::RoomDataExtensions;

// Records what the launcher reports through two of its hooks, the fake joining messages and the
// kill banners, so tests can check their content, order and timing after running frames.
class LauncherTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        LaunchHooks& hooks = LaunchHooks::Get();
        // The hooks capture this, which holds because the base TearDown resets them while the
        // fixture still exists.
        hooks.waitRefreshNum = [this](int num, int total) {
            joins.push_back(std::to_string(num) + "/" + std::to_string(total));
        };
        hooks.comboAddRecord = [this](const std::string& killer, const std::string& killed, int times, int,
                                      int, int, int) {
            // The engine time is kept with the text, for example "Tester>Victim#2" at 0.5 s, so
            // the gaps between banners can be measured.
            banners.push_back({killer + ">" + killed + "#" + std::to_string(times), E().time().time});
        };
    }
    bool Started() { return L().gameRoomState == GameRoomState::EnterGame; }

    std::vector<std::string> joins;
    std::vector<std::pair<std::string, double>> banners;
};

TEST_F(LauncherTest, LavaRankFromTheButtonToTheStartCall) {
    data::GameDataManager::SetRankLevel(1234);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(L().networkView()->ViewID(), LaunchManager::kViewId);
    // Read before the press, because the price is taken in the press itself and not when the match
    // starts.
    const int before = LaunchData::Energy();
    L().GameStartButton(RoomType::LavaRank);
    EXPECT_EQ(LaunchData::Energy(), before - LaunchManager::energyCast);
    ASSERT_NE(Room(), nullptr);
    // Created and joined inside the press: the local record is there at once.
    EXPECT_EQ(L().gameRoomState, GameRoomState::WaitingPlayer);
    EXPECT_EQ(Room()->MaxPlayers(), 10);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(Ext::GetJson(*Room(), "Partner_player-1"), std::optional<std::string>("0"));
    EXPECT_EQ(Room()->CustomProperties().Get<int32_t>(Ext::RoomMasterStep, -1), 2);

    // The filler waits for the first whole second of waiting.
    Seconds(0.95);
    EXPECT_EQ(L().gameRoomState, GameRoomState::WaitingPlayer);
    // At most 360 frames, six seconds. The wait gives no error of its own when it runs out, hence
    // the assertion that follows.
    FramesUntil([&] { return Started(); }, 60 * 6);
    ASSERT_TRUE(Started());
    // The earliest possible start: one second of waiting, another 0.3 s, then 0.2 s for each of
    // the nine robots, 3.1 s together.
    EXPECT_GE(E().time().time, 1.0 + 0.3 + 9 * 0.2);

    const auto records = Records();
    ASSERT_EQ(records.size(), 10u);
    std::set<int> teams;
    // Robot ids count down from here in the order of the records. The decrement below happens only
    // for robots, so after nine of them the counter stands at 999999990 and the last id used is
    // 999999991.
    int expectedId = 999999999;
    for (const auto& r : records) {
        teams.insert(r.TeamID);
        EXPECT_GE(r.TeamID, 10001);
        EXPECT_LE(r.TeamID, 10010);
        if (!r.isRobot) {
            EXPECT_EQ(r.PlayerID, "player-1");
            EXPECT_EQ(r.SkillIDList, std::vector<int>{0});
            continue;
        }
        EXPECT_EQ(r.PlayerID, std::to_string(expectedId--));
        // Robots take over the local player's rank score, set to 1234 at the top.
        EXPECT_EQ(r.WorldRankScore, 1234);
        EXPECT_EQ(r.SkillIDList, std::vector<int>{1001});
        EXPECT_GE(r.ModelId, 1);
        EXPECT_LE(r.ModelId, 6);  // player level 1: models 1 to 6
    }
    // Ten different values within 10001 to 10010 mean that each team number is used exactly once.
    EXPECT_EQ(teams.size(), 10u);
    EXPECT_EQ(expectedId, 999999990);
    // The local player counts as the first of the ten, so the sequence runs from 1/10 to 10/10.
    EXPECT_EQ(joins.front(), "1/10");
    EXPECT_EQ(joins.back(), "10/10");

    const auto& props = Room()->CustomProperties();
    EXPECT_EQ(props.Get<std::string>(Ext::RoomMap, ""), "KorrBasics_Room_30001");
    // A new room holds the start time as the string "0". Finding an int here shows that the start
    // call replaced it with a real time.
    EXPECT_NE(props.TryGet<int32_t>(Ext::RoomStartTime), nullptr);
    EXPECT_EQ(Ext::GetRoomRobotNum(*Room()), 9);
    EXPECT_EQ(Ext::GetStartCountDown(*Room()), 3);
    // The plan is drawn at random, so only its range of 0 to 5 is checked.
    EXPECT_GE(Ext::GetRoomLavaPlan(*Room()), 0);
    EXPECT_LT(Ext::GetRoomLavaPlan(*Room()), 6);
    EXPECT_TRUE(props.Has(Ext::DeadCount));
    EXPECT_TRUE(props.Has("CaptureFlagTime_Dic_3"));
    // The start call only requests the scene. The next frame makes it active, and one more frame
    // lets the room data manager in it set itself up.
    EXPECT_TRUE(E().scenes().HasPendingLoad());
    Frames(1);
    EXPECT_EQ(E().scenes().GetActiveScene().name, "KorrBasics_Room_30001");
    EXPECT_EQ(LaunchManager::nowLevel, 1);
    Frames(1);
    ASSERT_NE(match::RoomDataManager::instance(), nullptr);
    EXPECT_TRUE(match::RoomDataManager::instance()->InitDown);
    EXPECT_EQ(match::RoomDataManager::instance()->allInitPlayer_Dic.size(), 10u);
    EXPECT_EQ(L().RobotIDs.size(), 9u);  // listed for the battle manager's spawner
    EXPECT_EQ(LaunchData::Energy(), before - LaunchManager::energyCast);  // spent for good
}

TEST_F(LauncherTest, TheSameSeedFillsTheSameRoom) {
    // Puts back everything the fill draws from, all three generators and the reference tables, so
    // the second run starts from the same state as the first.
    auto fill = [&] {
        engine::Random::InitState(11);
        engine::CryptoRandom::SetDeterministicSeed(11);
        core::RandomTool::ResetSeed();
        for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
        data::LoadAllReferenceTables(nullptr);  // the names drawn come out of the table
        L().GameStartButton(RoomType::LavaRank);
        FramesUntil([&] { return Started(); }, 60 * 6);
        // Joins the fields that depend on random draws, so one string comparison covers the whole
        // room.
        std::string digest;
        for (const auto& r : Records())
            digest += r.PlayerID + "," + r.NickName + "," + std::to_string(r.TeamID) + "," +
                      std::to_string(r.ModelId) + "," + r.Country + ";";
        // Ends the first match, since a press while a room is open would be ignored.
        net::Network::LeaveRoom();
        return digest;
    };
    const std::string first = fill();
    EXPECT_EQ(fill(), first);
    // Two empty rooms would compare equal as well. The ninth robot's id in the text proves that
    // the fill was complete.
    EXPECT_NE(first.find("999999991"), std::string::npos);
}

TEST_F(LauncherTest, RoomSizeAndSeatFlagsByType) {
    // seatFlags tells whether the room carries the vacant seat properties and seatValue what they
    // hold. A model of -1 means that creating the room adds no record for the local player.
    struct Case {
        RoomType type;
        int maxPlayers;
        bool seatFlags;
        bool seatValue;
        int model;
    };
    const Case cases[] = {
        {RoomType::LavaRank, 10, true, false, 3},          {RoomType::LaveSeason, 10, true, false, 3},
        {RoomType::LavaRankDeadFight, 10, true, false, 3}, {RoomType::LavaGuide, 2, true, false, 15},
        {RoomType::TeamRank, 15, true, true, -1},          {RoomType::SelfRoom, 9, false, false, -1},
    };
    // The lava types take this current model of the player. The tutorial ignores it and uses 15.
    data::GameDataManager::SetPlayerCurrModelId(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(match::RoomTypeName(c.type));
        L().CreateRoomWithMyOptions(c.type);
        ASSERT_NE(Room(), nullptr);
        EXPECT_EQ(Room()->MaxPlayers(), c.maxPlayers);
        const auto& props = Room()->CustomProperties();
        EXPECT_EQ(props.Get<int32_t>(Ext::RoomType, -1), static_cast<int>(c.type));
        EXPECT_EQ(props.Get<int32_t>(Ext::RoomLevel, -1), 1);
        // Stored as text at creation; reading it as a string must succeed here.
        EXPECT_EQ(props.Get<std::string>(Ext::RoomStartTime, ""), "0");
        EXPECT_EQ(props.Has(Ext::VacantSeatTwo), c.seatFlags);
        if (c.seatFlags) {
            // The default is the opposite of the expected value, so a missing property fails the
            // check and cannot pass by luck.
            EXPECT_EQ(props.Get<bool>(Ext::VacantSeatThree, !c.seatValue), c.seatValue);
        }
        const auto records = Records();
        if (c.model < 0) {
            EXPECT_TRUE(records.empty());
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].ModelId, c.model);
            // A provisional team: the filler later hands out numbers from 10001 upwards.
            EXPECT_EQ(records[0].TeamID, 1);
        }
        net::Network::LeaveRoom();
    }
    // SelfRoom is not handled by the creation code, yet it still yields a room, with nine seats
    // and this log line.
    EXPECT_TRUE(log->Contains("调用了未处理的房间类型！SelfRoom"));
}

TEST_F(LauncherTest, TooLittleEnergyStartsNothingAndASecondPressIsIgnored) {
    // A different type is stored first, to show that a refused press does not change the chosen
    // room type either.
    data::GameDataManager::SetRoomType(RoomType::LavaRankDeadFight);
    SetEnergy(4);
    L().GameStartButton(RoomType::LavaRank);
    EXPECT_EQ(Room(), nullptr);
    EXPECT_EQ(L().gameRoomState, GameRoomState::None);
    EXPECT_EQ(LaunchData::GetRoomType(), RoomType::LavaRankDeadFight);

    // Exactly the price of one match, so the lower limit is included and nothing is left
    // afterwards.
    SetEnergy(5);
    L().GameStartButton(RoomType::LavaRank);
    ASSERT_NE(Room(), nullptr);
    const std::string first = Room()->Name();
    L().GameStartButton(RoomType::LavaRank);
    EXPECT_EQ(LaunchData::Energy(), 0);
    // Room names are compared because a second room would also be non-null.
    EXPECT_EQ(Room()->Name(), first);
}

TEST_F(LauncherTest, GivingUpBeforeTheStartCallGivesTheEnergyBack) {
    // No network at the first whole second; then no network after three robots.
    for (int robotsBeforeLoss : {0, 3}) {
        SCOPED_TRACE(robotsBeforeLoss);
        // The previous round left the setting at "none"; without this the second round would lose
        // its network too early.
        engine::Settings::Unset(engine::Settings::kReachability);
        SetEnergy(20);
        bool started = false;
        LaunchHooks::Get().waitUpdate = [&](int, const std::string&, const std::string&) {};
        if (robotsBeforeLoss == 0) engine::Settings::Set(engine::Settings::kReachability, "none");
        L().GameStartButton(RoomType::LavaRank);
        EXPECT_EQ(LaunchData::Energy(), 15);
        // With 0 robots this holds at once, since the local record is there after the press. With
        // 3 it waits for four records. The second condition ends the wait if the room is lost
        // before that.
        FramesUntil([&] { return Records().size() == 1u + robotsBeforeLoss || !Room(); }, 60 * 5);
        if (robotsBeforeLoss > 0) engine::Settings::Set(engine::Settings::kReachability, "none");
        FramesUntil(
            [&] {
                // Noted in each frame, because leaving the room sets the state back to None and a
                // brief start would no longer be visible at the end.
                started = started || Started();
                return !Room();
            },
            60 * 5);
        EXPECT_FALSE(started);
        EXPECT_EQ(Room(), nullptr);
        EXPECT_EQ(L().gameRoomState, GameRoomState::None);
        EXPECT_FALSE(LaunchHooks::Get().waitIsOpen());
        // 20 - 5 at the press and + 5 on giving up. More than 20 would mean that the refund was
        // paid twice.
        EXPECT_EQ(LaunchData::Energy(), 20);
        Seconds(1.0);
    }
}

TEST_F(LauncherTest, TutorialStartsWithoutNetworkOnTheFrameAfterItsPanelOpens) {
    // No network from the beginning: the other lava mode gives up in this state, but the tutorial
    // must go on.
    engine::Settings::Set(engine::Settings::kReachability, "none");
    LaunchData::SetRoomType(RoomType::LavaGuide);
    L().CreateRoomWithMyOptions(RoomType::LavaGuide);
    // Starts the filler directly with no delay, so neither the button nor the first second of
    // waiting takes part.
    L().StartCoroutine(L().PrepareRoomDataForLavaRank(0.0f));
    Frames(2);
    EXPECT_EQ(L().gameRoomState, GameRoomState::EnterGame);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    // The player's record comes first, with the tutorial's fixed model, and the single robot
    // follows in the next team.
    EXPECT_EQ(records[0].ModelId, 15);
    EXPECT_EQ(records[0].TeamID, 10001);
    EXPECT_EQ(records[1].TeamID, 10002);
    EXPECT_EQ(Ext::GetRoomMapName(*Room()), "KorrBasics_Room_30001");
    EXPECT_FALSE(E().scenes().HasPendingLoad());  // the tutorial plays in the lobby scene
}

TEST_F(LauncherTest, EndlessFillsSilentlyOneRobotAFrameAndPlaysItsOwnScene) {
    int overlayOpens = 0;
    LaunchHooks::Get().wait4Open = [&] { ++overlayOpens; };
    // The ordinary waiting window must stay closed in this mode, so a call to its hook fails the
    // test at once.
    LaunchHooks::Get().waitOpen = [] { ADD_FAILURE() << "the endless mode waits behind its own overlay"; };
    const int before = LaunchData::Energy();
    L().GameStartButton(RoomType::LavaRankDeadFight);
    EXPECT_EQ(LaunchData::Energy(), before);  // the endless button pays with a ticket, not here
    Seconds(0.95);
    // The first whole second falls within the ten frames after 0.95 s. Stopping right at
    // PrepareData lets the count below begin with the first robot.
    FramesUntil([&] { return L().gameRoomState == GameRoomState::PrepareData; }, 10);
    EXPECT_EQ(L().gameRoomState, GameRoomState::PrepareData);
    const int frames = FramesUntil([&] { return Started(); });
    // Nine robots at one a frame. The ranked mode spends 0.2 s on each of them.
    EXPECT_EQ(frames, 9);
    EXPECT_TRUE(joins.empty());  // no fake joining sequence
    EXPECT_GT(overlayOpens, 0);
    EXPECT_EQ(Records().size(), 10u);
    EXPECT_EQ(Ext::GetRoomMapName(*Room()), "KorrBasics_Room_30001");  // the scene goes by room type
    Frames(1);
    EXPECT_EQ(E().scenes().GetActiveScene().name, "KorrBasics_Room_30002");
}

TEST_F(LauncherTest, ARoomTypeWithoutAFillerIsLeftAfterThirtySeconds) {
    L().GameStartButton(RoomType::TeamRank);
    ASSERT_NE(Room(), nullptr);
    // The limit is bracketed: at 29.9 s the room is still waiting, and at 30.1 s it has been left.
    Seconds(29.9);
    EXPECT_EQ(L().gameRoomState, GameRoomState::WaitingPlayer);
    Seconds(0.2);
    EXPECT_EQ(L().gameRoomState, GameRoomState::None);
    EXPECT_EQ(Room(), nullptr);
}

TEST_F(LauncherTest, KillFeedShowsTheLocalPlayersKillsHalfASecondApartAndForgetsThemWithTheRoom) {
    L().gameTimeInt = 9999;
    // Four kills, of which three belong to the local player. The one by Other shows no banner but
    // still takes up its slot in the queue.
    for (const char* killer : {"Tester", "Other", "Tester", "Tester"})
        L().RPC_AddDyingMsg(killer, "Victim", 2, 3, 4, 50, 100);
    L().KillMsgQueue.push_back({"Tester", "x"});  // malformed: dropped with a log line
    // Five entries of about 0.5 s each, with a little to spare. The malformed one comes last and
    // must not stop the queue.
    Seconds(2.6);
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_EQ(banners[0].first, "Tester>Victim#2");
    // Each slot lasts the first frame at or after 0.5 s; the other killer's slot lies in between.
    EXPECT_NEAR(banners[1].second - banners[0].second, 1.0, 0.05);
    EXPECT_NEAR(banners[2].second - banners[1].second, 0.5, 0.03);
    EXPECT_TRUE(log->Contains("击杀信息有误请检查！msg.Count=2"));

    // Entries left when the room is left do not reach the next match.
    L().CreateRoomWithMyOptions(RoomType::LavaRank);
    L().RPC_AddDyingMsg("Tester", "Late", 1, 1, 1, 1, 1);
    // The clock goes to 0 for leaving and back up afterwards, so an entry that survived would have
    // a whole second to appear as a fourth banner.
    L().gameTimeInt = 0;
    net::Network::LeaveRoom();
    L().gameTimeInt = 9999;
    Seconds(1.0);
    EXPECT_EQ(banners.size(), 3u);
    EXPECT_TRUE(L().KillMsgQueue.empty());
}

TEST_F(LauncherTest, MatchClockStartsAt9999InLavaRoomsAndCountsTimedRoomsFromTheStart) {
    auto* time = engine::GameObject::Create("Time")->AddComponent<engine::Text>();
    auto* cd = engine::GameObject::Create("CountDown")->AddComponent<engine::Text>();
    // Hidden first, so the check below shows that ShowTime itself switched the countdown on.
    cd->gameObject().SetActive(false);
    std::vector<int> ticks;
    LaunchHooks::Get().gameCountDownEverySec = [&](int s) { ticks.push_back(s); };

    LaunchData::SetRoomType(RoomType::LavaRank);
    L().BeginGameTimeCountDown(time, cd);
    EXPECT_EQ(L().gameTimeInt, 9999);
    // Ticks fall at 1 s and 2 s. The extra 0.05 s keeps the second one clear of frame rounding and
    // is far too short for a third.
    Seconds(2.05);  // the first tick comes one second in
    EXPECT_EQ(ticks, (std::vector<int>{9998, 9997}));

    LaunchData::SetRoomType(RoomType::TeamRank);
    Seconds(5.0);
    // A match that began five seconds ago has 25 seconds left. The clock is worked out from the
    // shared start time, so a player who begins counting late still agrees with the others.
    LaunchManager::_gameStartTime = LaunchData::LocalServerTime() - 5;
    L().BeginGameTimeCountDown(time, cd);
    EXPECT_EQ(L().gameTimeInt, 25);
    L().gameTimeInt = 5;
    L().ShowTime();
    EXPECT_EQ(time->text(), "00:05");
    EXPECT_TRUE(cd->gameObject().activeSelf());
    EXPECT_EQ(cd->text(), "5");
    // 65 seconds check the split into minutes and padded seconds, giving 01:05.
    L().gameTimeInt = 65;
    L().ShowTime();
    EXPECT_EQ(time->text(), "01:05");
}

TEST_F(LauncherTest, LeavingTheRoomDestroysTheRegisteredHeroes) {
    // Up to twelve heroes go together in one frame; above that they are destroyed in stages. The
    // counts 10 and 15 lie on either side of that limit.
    for (int count : {10, 15}) {
        SCOPED_TRACE(count);
        std::vector<engine::GameObject*> heroes;
        for (int i = 0; i < count; ++i) {
            heroes.push_back(engine::GameObject::Create("Hero" + std::to_string(i)));
            match::LaunchExtensions_Player::AddPlayerObj(L(), heroes.back());
            // Registered a second time on purpose: a duplicate is ignored, as the size below
            // shows, so no hero is destroyed twice.
            match::LaunchExtensions_Player::AddPlayerObj(L(), heroes.back());
        }
        EXPECT_EQ(L().allPlayerObjs.size(), static_cast<size_t>(count));
        L().CreateRoomWithMyOptions(RoomType::LavaRank);
        L().RobotIDs = {"1", "2"};
        net::Network::LeaveRoom();
        EXPECT_TRUE(L().RobotIDs.empty());
        EXPECT_EQ(L().gameRoomState, GameRoomState::None);
        // These references turn empty once the object is destroyed, which a plain pointer could
        // not show. They are made before the next frame, while the heroes still exist.
        engine::Ref<engine::GameObject> first(heroes.front()), last(heroes.back());
        Frames(1);
        if (count <= 12) {
            EXPECT_FALSE(last.Get());
        } else {
            // With 15 heroes the first outlives the first frame, is gone after another 0.5 s while
            // the last still stands, and about 1.45 s later the last is gone too.
            EXPECT_TRUE(first.Get());
            Seconds(0.5);
            EXPECT_FALSE(first.Get());
            EXPECT_TRUE(last.Get());
            Seconds(1.45);
            EXPECT_FALSE(last.Get());
        }
        // The list must be empty at once only when all heroes went together. With the staged way
        // its content is not checked at this point.
        EXPECT_TRUE(L().allPlayerObjs.empty() || count > 12);
        Seconds(0.5);
    }
}

TEST_F(LauncherTest, LobbyLoadHandsTheResultsOverOnceTheWindowsAreReady) {
    // Counted down at each question, so the hook answers no twice and yes the third time, like
    // windows that need a few frames to get ready.
    int readyAfter = 3;
    std::vector<std::pair<RoomType, size_t>> opened;
    LaunchHooks::Get().lobbyWindowsReady = [&] { return --readyAfter <= 0; };
    LaunchHooks::Get().openResults = [&](RoomType t, const std::vector<match::PlayerPrivateData>& list) {
        opened.emplace_back(t, list.size());
    };
    LaunchData::SetRoomType(RoomType::LavaRankDeadFight);
    // Only the number matters: four empty records must arrive as a list of four.
    L().allPlayerDataList.resize(4);
    L().SetGameOverDelegate();
    // Level 1 is not the lobby, so the armed handover has to wait. Level 0 uses it up at once,
    // even though the results open only when the windows are ready.
    L().CalledOnLevelWasLoaded(1);
    EXPECT_TRUE(L().GameOverDelegate);
    L().CalledOnLevelWasLoaded(0);
    EXPECT_FALSE(L().GameOverDelegate);
    EXPECT_TRUE(opened.empty());
    // One question a frame, so the third frame brings the yes and opens the results once.
    Frames(3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(RoomType::LavaRankDeadFight, size_t{4}));
    L().CalledOnLevelWasLoaded(0);  // not armed again: nothing more
    Frames(3);
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace

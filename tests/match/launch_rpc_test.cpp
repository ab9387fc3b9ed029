// The launcher's remote procedure calls that carry match state: tower capture, the lava
// timer text, the start-of-match analytics, and the robot levels the fillers draw.

#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "data/profile/GameDataManager.h"
#include "net/NetworkView.h"

namespace {

using match::GameRoomState;
using match::LaunchHooks;
using match::LaunchManager;
using match::RoomType;
using Ext = match::RoomDataExtensions;

class LaunchRpcTest : public matchtest::MatchTest {
protected:
    void Send(int team, int flag, int add) {
        L().networkView()->SendRpc(LaunchManager::Method_FlagTimeAdd, net::RpcTarget::All, team, flag, add);
    }
};

TEST_F(LaunchRpcTest, TowerCaptureAndDrain) {
    L().CreateRoomWithMyOptions(RoomType::TeamRank);
    std::vector<std::vector<uint8_t>> counts;
    LaunchHooks::Get().battleManagerExists = [] { return true; };
    LaunchHooks::Get().refreshTowerCount = [&](const std::vector<uint8_t>& c) { counts.push_back(c); };

    Ext::SetCaptureFlagTime(*Room(), 1, {{4, 9}});
    Ext::SetCaptureFlagTime(*Room(), 2, {{4, 3}});
    Send(1, 4, 3);  // 9 + 3 caps at 10: the tower is team 1's, the others' points for it go
    EXPECT_EQ(Ext::GetCaptureFlagBelongTo_Dic(*Room()).at(4), 1);
    EXPECT_EQ(Ext::GetCaptureFlagTime_Dic(*Room(), 1).at(4), 10);
    EXPECT_FALSE(Ext::GetCaptureFlagTime_Dic(*Room(), 2).count(4));
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(L().teamFlagCountArray, (std::vector<uint8_t>{1, 0, 0}));

    Send(2, 4, 4);  // an enemy drains the owner
    EXPECT_EQ(Ext::GetCaptureFlagTime_Dic(*Room(), 1).at(4), 6);
    Send(1, 4, 4);  // the owner refills up to 10
    EXPECT_EQ(Ext::GetCaptureFlagTime_Dic(*Room(), 1).at(4), 10);
    Send(2, 4, 12);  // drained to 0: back to nobody
    EXPECT_EQ(Ext::GetCaptureFlagBelongTo_Dic(*Room()).at(4), -1);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[1], (std::vector<uint8_t>{0, 0, 0}));

    // A short count array leaves the held counts alone.
    L().RPC_TeamFlagCount({2});
    EXPECT_EQ(L().teamFlagCountArray, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(LaunchRpcTest, LavaTimerTextNeverShowsANegativeCount) {
    std::vector<std::string> texts;
    LaunchHooks::Get().setLavaTimerText = [&](const std::string& t) { texts.push_back(t); };
    L().networkView()->SendRpc(LaunchManager::Method_UpdateTime, net::RpcTarget::All, -3);
    L().networkView()->SendRpc(LaunchManager::Method_UpdateTime, net::RpcTarget::All, 12);
    EXPECT_EQ(texts, (std::vector<std::string>{"塌陷:0", "塌陷:12"}));
}

TEST_F(LaunchRpcTest, FirstMainBattleOfAnInstallationAlsoCountsThePlayer) {
    std::vector<std::string> events;
    LaunchHooks::Get().logEvent = [&](const std::string& e) { events.push_back(e); };
    for (int match = 0; match < 2; ++match) {
        L().CreateRoomWithMyOptions(RoomType::LavaRank);
        L().RPC_StartGame();
        EXPECT_EQ(L().gameRoomState, GameRoomState::EnterGame);
        net::Network::LeaveRoom();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Battle_Count", "Battle_Players", "Battle_Count"}));
}

TEST_F(LaunchRpcTest, RobotHeroesLieWithinFiveLevelsOfThePlayersLevel) {
    struct Case {
        int maxModel, battleLevel, low, high;
    };
    const Case cases[] = {{2, 0, 1, 7}, {48, 5, 45, 50}, {1, -5, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxModel);
        data::GameDataManager::SetPlayerMaxModelId(c.maxModel);
        data::GameDataManager::SetBattleLevel(c.battleLevel);
        std::vector<int> models;
        // Five fills give 45 robots, enough to reach both ends of a range of six.
        for (int fill = 0; fill < 5; ++fill) {
            L().GameStartButton(RoomType::LaveSeason);
            FramesUntil([&] { return L().gameRoomState == GameRoomState::EnterGame; }, 60 * 6);
            for (const auto& r : Records())
                if (r.isRobot) models.push_back(r.ModelId);
            net::Network::LeaveRoom();
        }
        ASSERT_EQ(models.size(), 45u);
        EXPECT_EQ(*std::min_element(models.begin(), models.end()), c.low);
        EXPECT_EQ(*std::max_element(models.begin(), models.end()), c.high);
    }
}

}  // namespace

// The robot fillers and the other robot-record writers (part of LaunchManager).

#include "match/LaunchManager.h"

#include "core/util/RandomTool.h"
#include "core/util/UUID.h"
#include "engine/Random.h"
#include "match/LaunchData.h"
#include "match/LaunchHooks.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "net/Room.h"

#include <algorithm>

namespace match {

namespace {

using Ext = RoomDataExtensions;
// Robot ids count down from here by _robotIndex, so each robot of one filling run gets an id of
// its own.
constexpr int kFirstRobotId = 999999999;

// Gives 0 without a room, which leaves the fillers a robot count of zero or less, so their loops
// do not run.
int MaxPlayers() {
    net::Room* room = net::Network::CurrentRoom();
    return room ? room->MaxPlayers() : 0;
}

}  // namespace

// The common start of both fillers. It resets the map, the team counter and the team pool, gives
// each record already in the room a team and writes it back, then returns the records. The average
// score goes out through the reference: two players with 900 and 1100 give 2000 / 2 = 1000. The
// robots are later given this average as their own score.
std::vector<PlayerPrivateData> LaunchManager::FillerHead(int& averageRankScore) {
    TargetMapName = kLavaScene;
    std::vector<PlayerPrivateData> records = RoomRecords();
    teamIndex = 10001;
    averageRankScore = 1000;
    int allRankScore = 0;
    freeTeams.clear();
    for (int t = 10001; t <= 10010; ++t) freeTeams.push_back(t);
    const bool tutorial = LaunchData::GetRoomType() == RoomType::LavaGuide;
    net::Room* room = net::Network::CurrentRoom();
    for (PlayerPrivateData& record : records) {
        allRankScore += record.WorldRankScore;
        if (tutorial) {
            // Tutorial teams run in order from 10001. The counter keeps its place, and the rank
            // filler goes on from it for the robots.
            record.TeamID = teamIndex++;
        } else {
            // A drawn team leaves the pool, so no later record or robot can draw it again.
            const int pick = engine::Random::Range(0, static_cast<int>(freeTeams.size()));
            record.TeamID = freeTeams[pick];
            freeTeams.erase(freeTeams.begin() + pick);
        }
        if (room) Ext::WriteRecord(*room, record);
    }
    const int players = room ? room->PlayerCount() : 1;
    if (players > 0) averageRankScore = allRankScore / players;
    return records;
}

// Fills the room as a coroutine: each robot is first shown in the wait window, and its record is
// written after a short random wait. The position is kept in _robotIndex, a member, which
// CreateRobotByModelId later continues from. Only a run that gets through the loop reaches
// EndOfFilling and starts the match.
engine::Routine LaunchManager::PrepareRoomDataForLavaNormal(float /*second*/) {
    LaunchHooks& hooks = LaunchHooks::Get();
    int averageRankScore = 0;
    std::vector<PlayerPrivateData> records = FillerHead(averageRankScore);
    const int max = MaxPlayers();
    hooks.waitActiveRoot(true);
    if (!records.empty())
        hooks.waitUpdate(records[0].ModelId, records[0].NickName, LaunchData::LocalCountry());
    hooks.waitRefreshNum(1, max);
    co_await engine::WaitForSeconds(0.3f);

    const int level = std::clamp(LaunchData::PlayerMaxModelId() + LaunchData::BattleLevel(), 1, 50);
    const int leaveRoomCount = 0;
    // The records already present take up places: a room for 10 with one record needs 9 robots,
    // with ids 999999999 down to 999999991.
    const int robotCount = max + leaveRoomCount - static_cast<int>(records.size());
    _robotIndex = 0;
    while (_robotIndex < robotCount) {
        const std::string robotId = std::to_string(kFirstRobotId - _robotIndex);
        const std::string name = core::RandomTool::GetRandomName();
        const std::string country = LaunchData::RandomCountry();
        // The lowest offset is cut for small levels so that the hero cannot fall below 1: level 3
        // gives 1 - 3 = -2, while level 6 and above use -5.
        const int minValue = level <= 5 ? 1 - level : -5;
        const int model = std::clamp(level + core::RandomTool::Range(minValue, 6), 1, 50);
        // Tested again before each robot, because the state may have changed during the last wait.
        // Leaving here skips EndOfFilling, so this run sends no start call.
        if (!StartCheck()) {
            GiveUp(false);
            co_return;
        }
        hooks.waitActiveRoot(true);
        // The index starts at 0 and one player is already shown, so the first robot counts as 2.
        hooks.waitRefreshNum(_robotIndex + 2, max);
        hooks.waitUpdate(model, name, country);
        co_await engine::WaitForSeconds(core::RandomTool::Range(0.2f, 0.4f));
        if (!net::Network::InRoom()) co_return;  // the room went away while the robot "joined"
        // Team 0 remains when the pool has run out.
        int team = 0;
        if (!freeTeams.empty()) {
            const int pick = engine::Random::Range(0, static_cast<int>(freeTeams.size()));
            team = freeTeams[pick];
            freeTeams.erase(freeTeams.begin() + pick);
        }
        SendPPDataToRoomData(robotId, name, averageRankScore, true, model, 1001, "", "", "", 0, team,
                             country);
        ++_robotIndex;
    }
    EndOfFilling(robotCount);
}

// Takes the same path as the normal filler, but draws heroes by the local player's rank tier and
// does not call StartCheck. Dead-fight and guide rooms are filled silently: the wait window's root
// stays hidden, and one frame per robot replaces the timed wait.
engine::Routine LaunchManager::PrepareRoomDataForLavaRank(float /*second*/) {
    LaunchHooks& hooks = LaunchHooks::Get();
    const RoomType type = LaunchData::GetRoomType();
    const bool silent = type == RoomType::LavaRankDeadFight || type == RoomType::LavaGuide;
    int averageRankScore = 0;
    std::vector<PlayerPrivateData> records = FillerHead(averageRankScore);
    const int max = MaxPlayers();
    if (silent) {
        hooks.waitActiveRoot(false);
    } else {
        hooks.waitActiveRoot(true);
        if (!records.empty())
            hooks.waitUpdate(records[0].ModelId, records[0].NickName, LaunchData::LocalCountry());
        hooks.waitRefreshNum(1, max);
        co_await engine::WaitForSeconds(0.3f);
    }
    const int rankLevel = LaunchData::RankLevelOfPoints(LaunchData::PlayerRank());
    const int robotCount = max - static_cast<int>(records.size());
    _robotIndex = 0;
    while (_robotIndex < robotCount) {
        const std::string robotId = std::to_string(kFirstRobotId - _robotIndex);
        const std::string name = core::RandomTool::GetRandomName();
        const std::string country = LaunchData::RandomCountry();
        const int model = LaunchData::RandomModel(rankLevel);
        if (silent) {
            hooks.waitActiveRoot(false);
            // Still yields once per robot, so the records are spread over frames instead of being
            // written all in one.
            co_await engine::NextFrame();
        } else {
            hooks.waitActiveRoot(true);
            hooks.waitRefreshNum(_robotIndex + 2, max);
            hooks.waitUpdate(model, name, country);
            co_await engine::WaitForSeconds(core::RandomTool::Range(0.2f, 0.5f));
            co_await engine::NextFrame();
        }
        // The room may have gone during the wait above; stopping here keeps the record from being
        // written and the match from starting.
        if (!net::Network::InRoom()) co_return;
        int team = 0;
        if (type == RoomType::LavaGuide) {
            // With one player on 10001, the robots get 10002, 10003 and so on.
            team = teamIndex++;
        } else if (!freeTeams.empty()) {
            const int pick = engine::Random::Range(0, static_cast<int>(freeTeams.size()));
            team = freeTeams[pick];
            freeTeams.erase(freeTeams.begin() + pick);
        }
        SendPPDataToRoomData(robotId, name, averageRankScore, true, model, 1001, "", "", "", 0, team,
                             country);
        ++_robotIndex;
    }
    EndOfFilling(robotCount);
}

// Publishes the start state in one property update, then the mode's settings, and sends the start
// call last. Keep that order: the start call tells the clients to begin, and the map, start time
// and robot count should be set before it.
void LaunchManager::EndOfFilling(int robotCount) {
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    net::PropertyTable update;
    update.Set(Ext::RoomMap, TargetMapName);
    update.Set(Ext::RoomStartTime, LaunchData::LocalServerTime());
    update.Set(Ext::NeedCreateRoomRobotNum, robotCount);
    // The capture and team tables are set to empty ones, so values from an earlier match in this
    // room do not carry over.
    update.Set(std::string(Ext::CaptureFlagTime_Dic_) + "1", net::IntIntMap{});
    update.Set(std::string(Ext::CaptureFlagTime_Dic_) + "2", net::IntIntMap{});
    update.Set(std::string(Ext::CaptureFlagTime_Dic_) + "3", net::IntIntMap{});
    update.Set(Ext::CaptureFlagBelongTo_Dic, net::IntIntMap{});
    update.Set(Ext::TeamPassive_Dic, net::IntStringMap{});
    update.Set(Ext::TeamFlagTimesCount_Dic, net::IntIntMap{});
    room->SetCustomProperties(update);
    SetModeConfig();
    if (net::NetworkView* view = networkView()) view->SendRpc(Method_StartGame, net::RpcTarget::AllBuffered);
}

void LaunchManager::SetModeConfig() {
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    const int type = static_cast<int>(LaunchData::GetRoomType());
    // Only room types 8 to 11 get a lava plan, area index, count-down and death table; the others
    // leave here.
    if (type < 8 || type > 11) return;
    // Raised to at least 1, so that a hook answering 0 still leaves a range to draw from.
    const int plans = std::max(1, LaunchHooks::Get().lavaPlanCount());
    Ext::SetRoomLavaPlan(*room, core::RandomTool::Range(0, plans));
    Ext::SetCurAreaIndex(*room, 0);
    Ext::SetStartCountDown(*room, 3);
    Ext::SetModeDeadCount(*room, net::StringIntMap{});
}

// Adds one robot outside the filling loops. It shares their id count-down, so after nine filled
// robots the next id is 999999990. The id also serves as the team number, which keeps this robot
// apart from the teams drawn from the pool.
void LaunchManager::CreateRobotByModelId(int rankLevel, const engine::Vec3& pos) {
    const int model = LaunchData::RandomModel(rankLevel);
    const int idNumber = kFirstRobotId - _robotIndex;
    ++_robotIndex;
    const std::string name = core::RandomTool::GetRandomName();
    SendPPDataToRoomData(std::to_string(idNumber), name, 0, true, model, 0, "", "", "", 0, idNumber, "");
    LaunchHooks::Get().createRobotByModelId(model, idNumber, pos);
}

void LaunchManager::CreateTestRobot(int configID, const engine::Vec3& pos, const engine::Vec3& lookAt) {
    const int model = LaunchData::RandomModel(LaunchData::RankLevelOfPoints(LaunchData::PlayerRank()));
    const std::string robotId = core::UUID::RandomID("1", "2", 0);
    // The record carries the hero, which the spawn hook below is not passed; it gets only the id,
    // so the record is written first.
    SendPPDataToRoomData(robotId, "新手试炼NPC", 1000, true, model, 0, "", "", "", 0, 2, "");
    LaunchHooks::Get().createTestRobot(configID, robotId, pos, lookAt);
}

}  // namespace match

// Room creation, the room callbacks and the player records (part of LaunchManager).

#include "match/LaunchManager.h"

#include "core/timers/TimerSystem.h"
#include "core/util/CommonFunction.h"
#include "core/util/DebugGame.h"
#include "engine/Log.h"
#include "match/LaunchData.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/Player.h"
#include "net/Room.h"

namespace match {

namespace {

using Ext = RoomDataExtensions;

// Reads the type stored in the room itself, not the one LaunchData holds. Outside a room the
// answer is NONE; a room that lacks the property gives the enum value 0.
RoomType CurrentRoomTypeProperty() {
    net::Room* room = net::Network::CurrentRoom();
    return room ? static_cast<RoomType>(room->CustomProperties().Get<int32_t>(Ext::RoomType, 0))
                : RoomType::NONE;
}

}  // namespace

// Builds the options for one room type and asks the network layer for the room. The result comes
// back through the callbacks: OnCreatedRoom sets the waiting state, and OnJoinedRoom writes the
// local player's record.
void LaunchManager::CreateRoomWithMyOptions(RoomType roomType) {
    const std::string roomName = std::to_string(core::CommonFunction::NowUnixSeconds());
    net::RoomOptions options;
    options.customRoomPropertiesForLobby = {Ext::RoomType, Ext::RoomLevel, Ext::VacantSeatTwo,
                                            Ext::VacantSeatThree};
    net::PropertyTable& props = options.customRoomProperties;
    props.Set(Ext::RoomType, static_cast<int32_t>(roomType));
    props.Set(Ext::RoomLevel, 1);
    // The start time is stored as text and begins at "0". EnterGameRoom reads the property again
    // just before the match scene loads, so the real value has to be written before that.
    props.Set(Ext::RoomStartTime, "0");
    // A type the switch does not handle keeps this default of 9 seats and gets no seat flags. It
    // is logged as an error, yet the room is still requested.
    int maxPlayers = maxPlayersPerRoom;
    switch (roomType) {
        case RoomType::LaveSeason:
        case RoomType::LavaRank:
        case RoomType::LavaRankDeadFight:
        case RoomType::SoloRank:
            maxPlayers = 10;
            props.Set(Ext::VacantSeatTwo, false);
            props.Set(Ext::VacantSeatThree, false);
            break;
        case RoomType::LavaGuide:
            maxPlayers = 2;
            props.Set(Ext::VacantSeatTwo, false);
            props.Set(Ext::VacantSeatThree, false);
            break;
        case RoomType::TeamRank:
            maxPlayers = 15;
            props.Set(Ext::VacantSeatTwo, true);
            props.Set(Ext::VacantSeatThree, true);
            break;
        default:
            engine::Debug::LogError(std::string("调用了未处理的房间类型！") + RoomTypeName(roomType));
            break;
    }
    options.isVisible = true;
    options.cleanupCacheOnLeave = false;
    options.playerTtl = 300000;
    options.emptyRoomTtl = 1000;
    options.maxPlayers = maxPlayers;
    net::Network::CreateRoom(roomName, options);
}

void LaunchManager::OnCreatedRoom() {
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    const RoomType type = CurrentRoomTypeProperty();
    const int value = static_cast<int>(type);
    // The test works on enum numbers, not names, so renumbering RoomType or adding a value between
    // 8 and 11 changes which rooms start waiting here.
    if (value >= 8 && value <= 11) {
        gameRoomState = GameRoomState::WaitingPlayer;
    } else if (type == RoomType::TeamRank) {
        net::PropertyTable update;
        update.Set(Ext::VacantSeatTwo, true);
        update.Set(Ext::VacantSeatThree, true);
        // The team table starts empty. InitGameRoom looks the local player up in it later and
        // falls back to team 1 when there is no entry.
        update.Set(Ext::TeamID_Dic, net::StringIntMap{});
        room->SetCustomProperties(update);
        gameRoomState = GameRoomState::WaitingPlayer;
    }
    // This comes last so that the room stores the state chosen above. Types that match neither
    // branch store whatever state the launcher already had.
    Ext::SetRoomMasterStep(*room, static_cast<int>(gameRoomState));
}

void LaunchManager::OnJoinedRoom() {
    if (onReconnect) {
        if (auto action = std::move(joinTargetSuccessedAction)) action();
        joinTargetSuccessedAction = nullptr;
        return;
    }
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    gameRoomState = GameRoomState::WaitingPlayer;
    LocalRoomName = room->Name();
    const RoomType type = CurrentRoomTypeProperty();
    int model = 0;
    switch (type) {
        // These two types need no record or fillers: a timer takes them straight into the match,
        // and the method returns before the record is written.
        case RoomType::SelfRoom:
        case RoomType::TrainingRoom:
            if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
                // The timer can outlive the launcher, so the callback holds a Ref and checks it
                // when it fires instead of capturing this.
                engine::Ref<LaunchManager> self(this);
                timers->AddTimer(type == RoomType::SelfRoom ? 3000 : 1000, core::Callback<>([self] {
                                     if (LaunchManager* launch = self.Get()) launch->EnterGameRoom();
                                 }));
            }
            return;
        case RoomType::SoloRank:
        case RoomType::LaveSeason:
        case RoomType::LavaRank:
        case RoomType::LavaRankDeadFight:
            joinRandomFailedAction = nullptr;
            model = LaunchData::PlayerCurrModelId();
            break;
        case RoomType::LavaGuide:
            joinRandomFailedAction = nullptr;
            model = 15;  // the tutorial always plays the same hero
            break;
        // The remaining types, TeamRank among them, leave without a record being written here.
        default:
            return;
    }
    const std::string playerId = LaunchData::PlayerID();
    // The local player joins as team 1 with skill 0, no runes and ping 0. The empty country is not
    // used, since a record that is not a robot's takes the device's country.
    SendPPDataToRoomData(playerId, LaunchData::PlayerNickname(), LaunchData::RankLevel(), false, model, 0, "",
                         "", "", 0, 1, "");
    // The player id is part of the key, so each player has a separate entry in the room's table.
    Ext::SetJson(*room, std::string(Ext::Partner_Tick) + playerId, "0");
}

// Builds one record from the arguments, for a person or a robot, and stores it in the current
// room. The record is returned in either case; outside a room it is stored nowhere.
PlayerPrivateData LaunchManager::SendPPDataToRoomData(
    const std::string& _playerID, const std::string& _nickName, int worldRankScore, bool isRobot, int modelId,
    int _skillId, const std::string& _runeSkillId1, const std::string& _runeSkillId2,
    const std::string& _runeSkillId3, int _ping, int teamId, const std::string& country) {
    PlayerPrivateData record;
    // A robot keeps a given country of two or more characters. "US" stays as it is, while "" or
    // "U" is replaced by a random one.
    if (isRobot)
        record.Country = country.size() >= 2 ? country : LaunchData::RandomCountry();
    else
        record.Country = LaunchData::LocalCountry();  // a person always shows the device's country
    record.NickName = _nickName;
    record.PlayerID = _playerID;
    record.WorldRankScore = worldRankScore;
    record.isRobot = isRobot;
    record.ModelId = modelId;
    record.TeamID = teamId;
    record.Ping = _ping;
    record.SkillIDList.push_back(_skillId);
    // All three runes are pushed even when empty, so a rune's position in the list always matches
    // its argument.
    record.RuneSkillIDList.push_back(_runeSkillId1);
    record.RuneSkillIDList.push_back(_runeSkillId2);
    record.RuneSkillIDList.push_back(_runeSkillId3);
    if (net::Room* room = net::Network::CurrentRoom()) Ext::WriteRecord(*room, record);
    return record;
}

void LaunchManager::OnConnected() {
    // The network nickname is the player id, not the name shown in the game. The shown name
    // travels in the record's NickName, and OnPlayerLeftRoom therefore logs an id for a player
    // named this way.
    net::Network::SetNickName(LaunchData::PlayerID());
}

void LaunchManager::OnCreateRoomFailed(int16_t returnCode, const std::string& message) {
    core::DebugGame::Log("创建房间失败 " + std::to_string(returnCode) + " " + message);
}

void LaunchManager::OnJoinRandomFailed(int16_t, const std::string&) {
    // The action is moved out and run at most once. The member is then set to null explicitly,
    // because a moved-from std::function is not guaranteed to be empty.
    if (auto action = std::move(joinRandomFailedAction)) action();
    joinRandomFailedAction = nullptr;
}

void LaunchManager::OnPlayerLeftRoom(const net::Player& player) {
    core::DebugGame::Log("玩家离开房间 " + player.NickName());
}

void LaunchManager::OnConnectedToMaster() { core::DebugGame::Log("连接到主服务器"); }

// The list is read from the room on each call and handed over by value, so adding or removing
// entries in it does not touch the room. Changes have to be written back as records.
std::vector<PlayerPrivateData> LaunchManager::RoomRecords() {
    net::Room* room = net::Network::CurrentRoom();
    return room ? Ext::ReadRecords(*room) : std::vector<PlayerPrivateData>{};
}

}  // namespace match

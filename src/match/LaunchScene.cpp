// Scene entry, the left-room callback and the hand-off to the lobby (part of LaunchManager).

#include "match/LaunchManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "match/LaunchData.h"
#include "match/LaunchHooks.h"
#include "match/NetSyncBase.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/Room.h"

namespace match {

namespace {

using Ext = RoomDataExtensions;

// Analytics: the count event every time, the players event once per installation.
void ReportMatchStart(const char* countEvent, const char* playersEvent, const char* onceKey) {
    // Each mode passes its own onceKey, so the players event is sent once for each mode, not once
    // overall.
    LaunchHooks& hooks = LaunchHooks::Get();
    hooks.logEvent(countEvent);
    if (engine::PlayerPrefs::GetString(onceKey, "NULL") != "YES") {
        hooks.logEvent(playersEvent);
        engine::PlayerPrefs::SetString(onceKey, "YES");
    }
}

}  // namespace

// Takes the launcher from the filled room into the match. Everything the match scene reads from
// the launcher, such as team colours, start time and map name, is set before the load is
// requested.
void LaunchManager::EnterGameRoom() {
    InitGameRoom();
    gameRoomState = GameRoomState::EnterGame;
    teamFlagAddCount.clear();
    // The match is under way: the energy the button took is spent for good, and whatever the
    // kill feed still held belongs to an earlier match.
    pendingEnergyRefund = 0;
    KillMsgQueue.clear();
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    // BeginGameTimeCountDown subtracts the server time from this value, so it has to be in place
    // before the match starts its clock.
    _gameStartTime = Ext::GetRoomStartTime(*room);
    TargetMapName = Ext::GetRoomMapName(*room);
    const RoomType type = static_cast<RoomType>(room->CustomProperties().Get<int32_t>(Ext::RoomType, 0));
    switch (type) {
        case RoomType::TeamRank:
        case RoomType::SelfRoom:
            net::Network::LoadLevel("KorrBasics_Room_TeamRank");
            break;
        case RoomType::SoloRank:
            net::Network::LoadLevel("TestRune");
            break;
        case RoomType::TrainingRoom:
            net::Network::LoadLevel("KorrBasics_Room_Training");
            break;
        case RoomType::GuideRoom:
            // This room type goes back to None, so GameStateUpdate does not step or show a wait
            // window while it is played.
            gameRoomState = GameRoomState::None;
            net::Network::LoadLevel("KorrBasics_Room_Guide");
            break;
        case RoomType::LaveSeason:
            ReportMatchStart("Challenge_Count", "Challenge_Players", "FirebaseEvent_38");
            net::Network::LoadLevel(kLavaScene);
            break;
        case RoomType::LavaRank:
            ReportMatchStart("Battle_Count", "Battle_Players", "FirebaseEvent_27");
            net::Network::LoadLevel(kLavaScene);
            break;
        case RoomType::LavaRankDeadFight:
            ReportMatchStart("Endless_Count", "Endless_Players", "FirebaseEvent_32");
            net::Network::LoadLevel(kEndlessScene);
            break;
        case RoomType::LavaGuide:
            // The tutorial loads no scene. Its arena is created in the current one on first use
            // and is only switched on again while it still exists.
            if (!GuidePlane.Get())
                GuidePlane = engine::Ref<engine::GameObject>(engine::Resources::Instantiate("GuidePlane"));
            if (engine::GameObject* plane = GuidePlane.Get()) plane->SetActive(true);
            break;
        default:
            engine::Debug::LogError("加载房间类型出错！");
            break;
    }
}

// Copies the team table and sets the colours for the two team types. Other types return early and
// keep the values from before.
void LaunchManager::InitGameRoom() {
    net::Room* room = net::Network::CurrentRoom();
    if (!room) return;
    const RoomType type = static_cast<RoomType>(room->CustomProperties().Get<int32_t>(Ext::RoomType, 0));
    if (type != RoomType::TeamRank && type != RoomType::SelfRoom) return;
    LocalTeamDic = Ext::GetTeamID_Dic(*room);
    auto it = LocalTeamDic.find(LaunchData::PlayerID());
    localPlayerTeamID = it != LocalTeamDic.end() ? it->second : 1;
    teamColor_Dic.clear();
    const char* own = "5EEE3CFF";
    const char* orange = "FF8400FF";
    const char* pink = "FF00E3FF";
    // The player's own team always gets the same green, whatever its number. For a player in team
    // 2, team 1 is orange and team 3 is pink. A team number outside 1 to 3 leaves the table empty.
    switch (localPlayerTeamID) {
        case 1:
            teamColor_Dic = {{1, own}, {2, orange}, {3, pink}};
            break;
        case 2:
            teamColor_Dic = {{1, orange}, {2, own}, {3, pink}};
            break;
        case 3:
            teamColor_Dic = {{1, pink}, {2, orange}, {3, own}};
            break;
        default:
            break;
    }
}

void LaunchManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    CalledOnLevelWasLoaded(scene.buildIndex);
}

void LaunchManager::CalledOnLevelWasLoaded(int level) {
    nowLevel = level;
    // Only the lobby, build index 0, goes on from here. Loading a match scene leaves a stored
    // GameOverDelegate waiting for the return.
    if (level != 0) return;
    LaunchHooks::Get().enableLobbyListener();
    if (GameOverDelegate) {
        auto handOff = std::move(GameOverDelegate);
        // The member is cleared before the call, so a later lobby load does not open the old
        // results again, and a delegate set during the call is kept.
        GameOverDelegate = nullptr;
        handOff();
    }
}

// Clears what belonged to the room, whether the match was played or given up. allPlayerDataList is
// left alone on purpose of order: the lobby still reads it when it opens the results.
void LaunchManager::OnLeftRoom() {
    gameStateTimeCounter = 0.0f;
    gameRoomState = GameRoomState::None;
    teamSize = {0, 0, 0};
    RobotIDs.clear();
    StopCoroutine(Method_GameTimeCountDown);
    TargetMapName.clear();
    // Kill-feed entries belong to the match that is over; the next one starts empty.
    KillMsgQueue.clear();
    updateCounter = 0.0f;
    if (pendingEnergyRefund > 0) {
        // The room was left before the start call: the match never began.
        LaunchData::RefundEnergy(pendingEnergyRefund);
        // Setting it to 0 keeps a second leave from paying the same energy back again. After
        // EnterGameRoom it is already 0, so leaving a match that has begun returns nothing.
        pendingEnergyRefund = 0;
    }
    LaunchExtensions_Player::ClearPlayerObjs(*this);
}

void LaunchManager::GameOverCallBack() {
    // A wait from an earlier return is stopped first, so the results window is opened by one
    // coroutine only.
    StopCoroutine(Method_WaitingForMainInitCallBack);
    StartCoroutine(Method_WaitingForMainInitCallBack, WaitingForMainInitCallBack());
}

engine::Routine LaunchManager::WaitingForMainInitCallBack() {
    LaunchHooks& hooks = LaunchHooks::Get();
    while (!hooks.lobbyWindowsReady()) co_await engine::WaitForEndOfFrame();
    // The room type and result list are read only now, after the wait, so the window gets their
    // state at this moment and not at scene load.
    hooks.openResults(LaunchData::GetRoomType(), allPlayerDataList);
}

// Destroys the stored player objects. Up to 12 go in a single frame; a longer list is spread out
// to avoid one heavy frame. With 20 living objects that takes about 0.5 + 20 × 0.1 = 2.5 seconds.
engine::Routine LaunchManager::IE_ClearObjs() {
    if (allPlayerObjs.size() <= 12) {
        for (auto& ref : allPlayerObjs)
            if (engine::GameObject* go = ref.Get()) engine::Destroy(go);
        allPlayerObjs.clear();
        co_return;
    }
    co_await engine::WaitForSeconds(0.5f);
    // The loop goes by index and asks for the size each time because the list can change during
    // the waits. Growth would invalidate iterators, while an index still reaches entries added at
    // the end.
    for (size_t i = 0; i < allPlayerObjs.size(); ++i) {
        engine::GameObject* go = allPlayerObjs[i].Get();
        // Objects that are already gone are passed over without the 0.1 second pause.
        if (!go) continue;
        engine::Destroy(go);
        co_await engine::WaitForSeconds(0.1f);
    }
    allPlayerObjs.clear();
}

}  // namespace match

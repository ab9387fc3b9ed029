#pragma once
// The match launcher: the one object that lives from the lobby's first frame to the end of
// the run. It turns the lobby's battle button into a local room filled with robot records,
// loads the match scene, keeps the match clock and the kill feed, carries the match's
// remote procedure calls on its view (id 999) and brings the ranked result back to the
// lobby.
//
// Contents of LaunchManager.cpp and its companions
//   LaunchManager.cpp        creation, per-frame step, state machine, start button, clock
//   LaunchRoom.cpp           room creation, the room callbacks, the local and robot records
//   LaunchFillers.cpp        the robot fillers and the other robot-record writers
//   LaunchScene.cpp          scene entry, the left-room callback, the hand-off to the lobby
//   LaunchRpc.cpp            the remote procedure calls of the launcher's view

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/render/Color.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomCharacter.h"
#include "match/RoomType.h"
#include "net/NetworkBehaviour.h"
#include "net/PropertyTable.h"

namespace engine {
class GameObject;
class Text;
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace match {

class LaunchManager : public net::NetworkCallbackBehaviour {
public:
    static constexpr const char* kTypeName = "LaunchManager";
    std::string_view TypeName() const override { return kTypeName; }
    static void Register();

    // ---- statics and constants
    static LaunchManager* instance() { return _instance.Get(); }
    static inline int nowLevel = 0;        // build index of the scene loaded last (0: lobby)
    static inline int _gameStartTime = 0;  // "RoomStartTime" copied at scene entry, seconds
    static constexpr int energyCast = 5;   // energy a LavaRank match costs
    static constexpr uint8_t maxPlayersPerRoom = 9;
    static constexpr int FlagScoreRate = 10;
    static constexpr const char* _gameVersion = "1";
    static constexpr const char* PrefKey_GameRoomType_Int = "PrefKey_GameStartTime_Int";
    static constexpr int kViewId = 999;
    static constexpr const char* Method_GameTimeCountDown = "gameTimeCountDown";
    static constexpr const char* Method_FullRoomCheck = "IE_FullRoomCheck";
    static constexpr const char* Method_WaitingForMainInitCallBack = "WaitingForMainInitCallBack";
    static constexpr const char* Method_ClearObjs = "IE_ClearObjs";
    static constexpr const char* Method_AddScoreToPlayer = "RPC_AddScoreToPlayer";
    static constexpr const char* Method_StartGame = "RPC_StartGame";
    static constexpr const char* Method_AddDyingMsg = "RPC_AddDyingMsg";
    static constexpr const char* Method_LeaveRoomAndReJoin = "RPC_LeaveRoomAndReJoin";
    static constexpr const char* Method_UpdateTime = "RPC____UpdateTime";
    static constexpr const char* Method_ShowWarning = "RPC_ShowWarning";
    static constexpr const char* Method_CountDownOver = "RPC_CountDownOver";
    static constexpr const char* Method_PlayerControllerUpdate = "PlayerControllerUpdate";
    static constexpr const char* Method_FlagTimeAdd = "RPC_FlagTimeAdd";
    static constexpr const char* Method_TeamFlagCount = "RPC_TeamFlagCount";
    static constexpr const char* Method_TeamFlagAddScoreCount = "RPC_TeamFlagAddScoreCount";
    static constexpr const char* Method_ResultReport = "RPC_ResultReport";
    static constexpr const char* Method_SingleResultReport = "RPC_SingleResultReport";
    static constexpr const char* kLobbyScene = "Scene_Ui_New";
    static constexpr const char* kLavaScene = "KorrBasics_Room_30001";
    static constexpr const char* kEndlessScene = "KorrBasics_Room_30002";

    LaunchManager();

    // ---- fields read or written by other layers
    int GameDurationTimes = 0;                   // match length in whole seconds (the lava modes write it)
    engine::Ref<engine::GameObject> GuidePlane;  // the tutorial arena, made on first need
    GameRoomState gameRoomState = GameRoomState::None;
    int gameRoomCanReviveForAdsNum = 3;
    float gameStateTimeCounter = 0.0f;  // seconds since the state left None
    CharacterRef LocalPlayerCtrl;       // the local hero, set when it is placed
    int CaptureFlagCount = 4;
    int GameTimeSet = 30;  // length of the timed match clock, seconds
    int gameTimeInt = 30;  // match clock: whole seconds left
    float gameTimeFloat = 30.0f;
    engine::Ref<engine::Text> timeText, countDownText;
    int localPlayerTeamID = 1;
    net::StringIntMap LocalTeamDic;
    std::map<int, std::string> teamColor_Dic;  // team id -> RRGGBBAA
    std::map<int, int> teamFlagAddCount;
    std::vector<uint8_t> teamFlagCountArray = std::vector<uint8_t>(3, 0);
    std::vector<PlayerPrivateData> allPlayerDataList;  // the ranked result list
    std::vector<engine::Ref<engine::GameObject>> allPlayerObjs;
    std::vector<std::string> RobotIDs;
    std::array<int, 3> teamSize{0, 0, 0};
    std::function<void()> GameOverDelegate;
    std::string TargetMapName;
    bool onReconnect = false;  // nothing sets it: the rejoin branches are never taken
    std::deque<std::vector<std::string>> KillMsgQueue;
    float updateCounter = 0.0f;  // kill-feed pacing, seconds
    std::string LocalRoomName;
    int _robotIndex = 0;  // the next robot id is 999999999 minus it
    float GameTime = 0.0f;
    bool HadBattleBuffFormAds = false;
    bool inLobby = false;
    bool _isReadOnly = false;
    std::function<void()> joinRandomFailedAction, joinTargetFailedAction, joinTargetSuccessedAction;

    // Energy spent by the button for a match that has not started yet: given back when the
    // launcher gives up before the start call (no network, filler give-up, wait limit).
    int pendingEnergyRefund = 0;

    // ---- start, state machine, clock
    void GameStartButton(RoomType type);
    void GameStateUpdate();
    void BeginGameTimeCountDown(engine::Text* tText, engine::Text* cdText);
    void ShowTime();
    void SetGameOverDelegate();
    void ClearGameOverDelegate() { GameOverDelegate = nullptr; }
    // The start check of types 8-10: the A/B switch "offline", or any network reachability.
    static bool StartCheck();

    // ---- rooms and records
    void CreateRoomWithMyOptions(RoomType roomType);
    PlayerPrivateData SendPPDataToRoomData(const std::string& _playerID, const std::string& _nickName,
                                           int worldRankScore, bool isRobot, int modelId, int _skillId,
                                           const std::string& _runeSkillId1, const std::string& _runeSkillId2,
                                           const std::string& _runeSkillId3, int _ping, int teamId,
                                           const std::string& country);
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnConnected() override;
    void OnCreateRoomFailed(int16_t returnCode, const std::string& message) override;
    void OnJoinedLobby() override { inLobby = true; }
    void OnLeftLobby() override { inLobby = false; }
    void OnJoinRandomFailed(int16_t returnCode, const std::string& message) override;
    void OnPlayerLeftRoom(const net::Player& player) override;
    void OnConnectedToMaster() override;

    // ---- fillers and other robot writers
    engine::Routine PrepareRoomDataForLavaNormal(float second);
    engine::Routine PrepareRoomDataForLavaRank(float second);
    void SetModeConfig();
    void CreateRobotByModelId(int rankLevel, const engine::Vec3& pos);
    void CreateTestRobot(int configID, const engine::Vec3& pos, const engine::Vec3& lookAt);

    // ---- scene entry and exit
    void EnterGameRoom();
    void InitGameRoom();
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
    void CalledOnLevelWasLoaded(int level);
    void GameOverCallBack();
    engine::Routine WaitingForMainInitCallBack();
    engine::Routine IE_ClearObjs();

    // ---- remote procedure calls (LaunchRpc.cpp)
    void RPC_StartGame();
    void RPC_AddScoreToPlayer(std::vector<int32_t> scoreArray, bool isRobot, std::string targetID);
    void RPC_AddDyingMsg(std::string killer, std::string beKilled, int times, int lvl, int beLvl, int health,
                         int maxHealth);
    void RPC____UpdateTime(int _times);
    void RPC_ShowWarning(int lavaStateInt, int planIndex);
    void RPC_CountDownOver();
    void RPC_FlagTimeAdd(int teamid, int flagNum, int addTime);
    void RPC_TeamFlagCount(std::vector<uint8_t> countArray);
    void RPC_TeamFlagAddScoreCount(std::vector<int32_t> countArray);
    void RPC_ResultReport(std::vector<std::string> StrArray);
    void RPC_SingleResultReport(std::string Str);
    void PlayerControllerUpdate(int _seconds);
    static std::vector<uint8_t> GetTeamFlagCountArray(const net::IntIntMap& map);

    // The records of the room's "ID_" properties in table order (empty outside a room).
    static std::vector<PlayerPrivateData> RoomRecords();

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine gameTimeCountDown();
    engine::Routine UpdatePlayController(int seconds);
    // The kill-feed step of the frame.
    void KillFeedStep();
    // State None, counter 0, the named wait window closed, the room left.
    void GiveUp(bool endlessOverlay);
    // The filler's common head: teams, average rank score; returns the records.
    std::vector<PlayerPrivateData> FillerHead(int& averageRankScore);
    // The last write of both fillers: match properties, mode configuration, the start call.
    void EndOfFilling(int robotCount);
    std::vector<int> freeTeams;
    int teamIndex = 10001;

    static inline engine::Ref<LaunchManager> _instance;
    int sceneLoadedToken = 0;
};

}  // namespace match

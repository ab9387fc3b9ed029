/*
 * Drives the launcher from frame to frame and holds the match clock. GameStartButton puts the
 * state to WaitingPlayer and asks for a room; GameStateUpdate, run from Update, then starts the
 * filler coroutine that suits the room type, on the master client only. gameRoomState ties these
 * steps together: None stops the stepping, and PrepareData keeps a second filler from starting.
 * The clock runs apart from that state in its own coroutine, and the kill feed reads its
 * gameTimeInt before it shows an entry. Awake has to run first, since it sets the shared instance,
 * the view id and offline mode.
 */
#include "match/LaunchManager.h"

#include "core/util/CommonFunction.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/render/RenderState.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "match/LaunchData.h"
#include "match/LaunchHooks.h"
#include "net/Network.h"
#include "net/NetworkView.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace match {

void LaunchManager::Register() {
    engine::ComponentRegistry::Register<LaunchManager>(kTypeName);
}

LaunchManager::LaunchManager() {
    // Calls are sent by the string in a Method_ constant, as RPC_FlagTimeAdd does with
    // Method_TeamFlagCount, so a handler must be bound under the same constant the sender uses.
    RegisterRpc(Method_StartGame, &LaunchManager::RPC_StartGame);
    RegisterRpc(Method_AddScoreToPlayer, &LaunchManager::RPC_AddScoreToPlayer);
    RegisterRpc(Method_AddDyingMsg, &LaunchManager::RPC_AddDyingMsg);
    RegisterRpc(Method_UpdateTime, &LaunchManager::RPC____UpdateTime);
    RegisterRpc(Method_ShowWarning, &LaunchManager::RPC_ShowWarning);
    RegisterRpc(Method_CountDownOver, &LaunchManager::RPC_CountDownOver);
    RegisterRpc(Method_FlagTimeAdd, &LaunchManager::RPC_FlagTimeAdd);
    RegisterRpc(Method_TeamFlagCount, &LaunchManager::RPC_TeamFlagCount);
    RegisterRpc(Method_TeamFlagAddScoreCount, &LaunchManager::RPC_TeamFlagAddScoreCount);
    RegisterRpc(Method_ResultReport, &LaunchManager::RPC_ResultReport);
    RegisterRpc(Method_SingleResultReport, &LaunchManager::RPC_SingleResultReport);
    RegisterRpc(Method_PlayerControllerUpdate, &LaunchManager::PlayerControllerUpdate);
}

void LaunchManager::Awake() {
    engine::Time::SetTargetFrameRate(60);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    if (LaunchManager* first = _instance.Get(); first && first != this) {
        // One launcher per run: a copy brought by a later scene load goes away at once.
        engine::Destroy(&gameObject());
        return;
    }
    _instance = engine::Ref<LaunchManager>(this);
    engine::DontDestroyOnLoad(gameObject());
    net::NetworkView* view = net::NetworkView::Get(gameObject());
    if (!view) view = gameObject().AddComponent<net::NetworkView>();
    view->SetViewID(kViewId);
    // The token is kept so that OnDisable can take the subscription back. A duplicate launcher
    // returns before this step, so its token stays 0 and its OnDisable removes nothing.
    sceneLoadedToken = engine::Engine::Get().scenes().AddSceneLoaded(
        [this](const engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); }, this);
    net::Network::SetOfflineMode(true);
}

void LaunchManager::OnDisable() {
    if (sceneLoadedToken != 0) engine::Engine::Get().scenes().RemoveSceneLoaded(sceneLoadedToken);
    sceneLoadedToken = 0;
}

void LaunchManager::Update() {
    KillFeedStep();
    GameStateUpdate();
}

void LaunchManager::KillFeedStep() {
    // Entries wait in the queue while the clock stands below 1 or the pause is still running.
    // Taking one sets a pause of 0.5 seconds, which later frames count down, so at 60 frames a
    // second the next entry comes about 30 frames later.
    if (LaunchData::GetRoomType() != RoomType::LavaGuide && !KillMsgQueue.empty() && gameTimeInt >= 1 &&
        updateCounter <= 0.0f) {
        updateCounter = 0.5f;
        std::vector<std::string> msg = std::move(KillMsgQueue.front());
        KillMsgQueue.pop_front();
        if (msg.size() < 3) {
            engine::Debug::Log("击杀信息有误请检查！msg.Count=" + std::to_string(msg.size()));
            return;
        }
        // Only kills made by the local player reach the combo display. Another player's entry is
        // dropped here, but it has already used up its half second.
        if (msg[0] != LaunchData::PlayerNickname()) return;
        // A field that is absent or not a number gives 0, because from_chars leaves value
        // untouched when it fails. Fields 2 to 6 are the five numbers in the order RPC_AddDyingMsg
        // pushed them.
        auto number = [&msg](size_t i) {
            int value = 0;
            if (i < msg.size()) std::from_chars(msg[i].data(), msg[i].data() + msg[i].size(), value);
            return value;
        };
        LaunchHooks::Get().comboAddRecord(msg[0], msg[1], number(2), number(3), number(4), number(5),
                                          number(6));
        return;
    }
    if (updateCounter > 0.0f) updateCounter -= engine::Time::deltaTime();
}

bool LaunchManager::StartCheck() {
    return core::CommonFunction::GetABTestValue("offline") ||
           engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The state goes to None before the room is left, so GameStateUpdate does no more stepping. Energy
// is not returned here: OnLeftRoom does that from pendingEnergyRefund.
void LaunchManager::GiveUp(bool endlessOverlay) {
    gameStateTimeCounter = 0.0f;
    gameRoomState = GameRoomState::None;
    LaunchHooks& hooks = LaunchHooks::Get();
    if (endlessOverlay) {
        if (hooks.wait4IsOpen()) hooks.wait4Close();
    } else {
        if (hooks.waitIsOpen()) hooks.waitClose();
    }
    if (net::Network::InRoom()) net::Network::LeaveRoom();
}

void LaunchManager::GameStateUpdate() {
    if (gameRoomState == GameRoomState::None) return;
    const float old = gameStateTimeCounter;
    gameStateTimeCounter += engine::Time::deltaTime();
    const int secs = static_cast<int>(gameStateTimeCounter);
    const RoomType type = LaunchData::GetRoomType();
    LaunchHooks& hooks = LaunchHooks::Get();
    // The wait window is handled before the master check, so it is opened again in any state other
    // than None. The tutorial type shows no window at all.
    if (type == RoomType::LavaRankDeadFight) {
        if (!hooks.wait4IsOpen()) hooks.wait4Open();
    } else if (type != RoomType::LavaGuide) {
        if (!hooks.waitIsOpen()) hooks.waitOpen();
        hooks.waitSetTextInfo(std::to_string(secs));
    }
    if (gameRoomState != GameRoomState::WaitingPlayer || !net::Network::IsMasterClient()) return;
    // The start is tried only when the whole second changes, not on each frame. Going from 0.99 to
    // 1.01 turns secs from 0 to 1, so the first try comes about one second after the counter
    // started.
    if (secs != static_cast<int>(old)) {
        switch (type) {
            case RoomType::LaveSeason:
            case RoomType::LavaRank:
                if (!StartCheck()) return GiveUp(false);
                // The state must change before the coroutine starts. The next frame then returns
                // at the WaitingPlayer test above, and the filler runs once.
                gameRoomState = GameRoomState::PrepareData;
                StartCoroutine(PrepareRoomDataForLavaNormal(0.0f));
                break;
            case RoomType::LavaRankDeadFight:
                if (!StartCheck()) return GiveUp(true);
                gameRoomState = GameRoomState::PrepareData;
                StartCoroutine(PrepareRoomDataForLavaRank(0.0f));
                break;
            case RoomType::LavaGuide:
                gameRoomState = GameRoomState::PrepareData;
                StartCoroutine(PrepareRoomDataForLavaRank(0.0f));
                break;
            default:
                break;
        }
    }
    // Room types that fall to the default branch stay in WaitingPlayer, and this limit ends their
    // wait once the counter passes 30 seconds.
    if (gameRoomState == GameRoomState::WaitingPlayer && gameStateTimeCounter > 30.0f) {
        if (net::Network::InRoom()) net::Network::LeaveRoom();
        gameRoomState = GameRoomState::None;
    }
}

void LaunchManager::GameStartButton(RoomType type) {
    // A press is ignored while an earlier start is still in progress, so energy cannot be taken
    // twice for one match.
    if (gameRoomState != GameRoomState::None) return;
    if (type == RoomType::LavaRank) {
        if (!LaunchData::CastEnergy(energyCast)) return;
        // The amount is remembered until the match really begins: EnterGameRoom sets it to 0,
        // while OnLeftRoom gives it back if it is still there.
        pendingEnergyRefund = energyCast;
    }
    LaunchData::SetRoomType(type);
    gameRoomState = GameRoomState::WaitingPlayer;
    CreateRoomWithMyOptions(type);
}

void LaunchManager::BeginGameTimeCountDown(engine::Text* tText, engine::Text* cdText) {
    teamFlagCountArray.assign(3, 0);
    // What remains is counted from the room's start time, not from this call. With a length of 30,
    // a start at 1000 and a server time of 1010, the clock begins at 20.
    gameTimeInt = GameTimeSet + _gameStartTime - LaunchData::LocalServerTime();
    const RoomType type = LaunchData::GetRoomType();
    if (type == RoomType::LaveSeason || type == RoomType::LavaRank || type == RoomType::LavaRankDeadFight ||
        type == RoomType::LavaGuide)
        gameTimeInt = 9999;
    timeText = engine::Ref<engine::Text>(tText);
    countDownText = engine::Ref<engine::Text>(cdText);
    if (LaunchData::IsOpenGuide()) gameTimeInt = 9999;
    // A countdown still running has to stop first, otherwise two coroutines would both subtract
    // from gameTimeFloat and the clock would run at double speed.
    StopCoroutine(Method_GameTimeCountDown);
    StartCoroutine(Method_GameTimeCountDown, gameTimeCountDown());
}

engine::Routine LaunchManager::gameTimeCountDown() {
    // The result list must be empty when a match starts, because both result report calls ignore
    // their data while it holds anything.
    allPlayerDataList.clear();
    // The extra second gives the first number its full length. From 30 the float starts at 31.0,
    // the next frame floors about 30.98 to 30 and reports nothing, and 29 is reported only after
    // more than a second. The hook receives 0 before the coroutine ends.
    gameTimeFloat = static_cast<float>(gameTimeInt) + 1.0f;
    while (true) {
        co_await engine::WaitForEndOfFrame();
        gameTimeFloat -= engine::Time::deltaTime();
        const int t = static_cast<int>(std::floor(gameTimeFloat));
        if (t != gameTimeInt) {
            gameTimeInt = t;
            LaunchHooks::Get().gameCountDownEverySec(gameTimeInt);
        }
        if (gameTimeInt <= 0) co_return;
    }
}

void LaunchManager::ShowTime() {
    char clock[32];
    // 125 seconds show as 02:05. Two digits are only a minimum, so 9999 shows as 166:39.
    std::snprintf(clock, sizeof clock, "%02d:%02d", gameTimeInt / 60, gameTimeInt % 60);
    if (engine::Text* text = timeText.Get()) text->SetText(clock);
    if (gameTimeInt <= 5) {
        if (engine::Text* cd = countDownText.Get()) {
            if (!cd->gameObject().activeSelf()) cd->gameObject().SetActive(true);
            cd->SetText(std::to_string(gameTimeInt));
        }
    }
}

void LaunchManager::SetGameOverDelegate() {
    // The callback is only stored here; CalledOnLevelWasLoaded runs it when the lobby scene has
    // loaded. It holds a bare this, which lasts across the load because Awake marks the object to
    // survive it.
    GameOverDelegate = [this] { GameOverCallBack(); };
}

}  // namespace match

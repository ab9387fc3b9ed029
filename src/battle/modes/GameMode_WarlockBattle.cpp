/*
 * Runs a match on a floor of tiles that rise and sink in stages until one hero is left. A start
 * countdown leads to CountDownOver, which starts the match clock; each second DropLand advances
 * the stage, and the master client sends warnings and tile changes to everyone by RPC. A death
 * goes through PlayerDie to PlayerMustDie, which gives the place by the length of
 * allDeathDataList. At the end GameOver stops the clock first, then CalculateRank shows the result
 * and hands the list to the launcher. The endless mode adds a delayed rebirth to this.
 */
#include "battle/modes/GameMode_WarlockBattle.h"

#include <algorithm>
#include <memory>

#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "battle/MyGameMgr_Extensions.h"
#include "battle/modes/GameModeManager.h"
#include "characters/LavaStandIn.h"
#include "characters/PlayerCtrl.h"
#include "core/audio/MgrMusic.h"
#include "core/events/ModeMsg.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/WndReborn.h"
#include "match/LaunchManager.h"
#include "match/RoomDataExtensions.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"

namespace battle {

namespace {

// One robot level per entry, handed out from left to right by GetAI. The first row gives seven
// robots level 1 and two robots level 2.
const std::array<std::vector<int>, 8> kAIListArr{{
    {1, 1, 1, 1, 1, 1, 1, 2, 2},
    {1, 1, 1, 1, 1, 2, 2, 2, 2},
    {1, 1, 1, 2, 2, 2, 2, 3, 3},
    {2, 2, 2, 2, 2, 3, 3, 3, 3},
    {2, 2, 2, 2, 2, 3, 3, 4, 4},
    {3, 3, 3, 3, 3, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 5, 5},
    {4, 4, 4, 4, 4, 5, 5, 5, 5},
}};

constexpr int kFinishRankBase = 1097;  // + rank 1..9: the finish text of that place
constexpr int kFinishOther = 101011;   // any other end
constexpr int kSeasonWin = 1107;
constexpr int kAliveCaption = 101001;

// A HUD node below the battle manager's canvas, found also while it is hidden.
engine::GameObject* HudNode(std::string_view path) {
    MyGameManager* mgr = MyGameManager::Instance();
    engine::GameObject* canvas = mgr ? mgr->Canvas_T.Get() : nullptr;
    if (!canvas) return nullptr;
    engine::Transform* t = canvas->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void SetHudText(engine::GameObject* node, const std::string& text) {
    if (!node) return;
    if (auto* label = node->GetComponent<engine::Text>()) label->SetText(text);
}

void SetHudActive(std::string_view path, bool active) {
    if (engine::GameObject* node = HudNode(path)) node->SetActive(active);
}

// Looked up at the moment of use, so callers that outlive a match never hold an old mode. The
// result is null when the running mode is not a lava mode.
GameMode_WarlockBattle* CurrentLavaMode() {
    GameModeManager* m = GameModeManager::Instance();
    return m ? dynamic_cast<GameMode_WarlockBattle*>(m->GameMode()) : nullptr;
}

net::NetworkView* LauncherView() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    return launch ? launch->networkView() : nullptr;
}

// A callback that does nothing once the mode it was made for is gone.
template <class F>
core::Callback<> Guarded(const std::shared_ptr<int>& life, F f) {
    // The timer system can outlive the mode. The mode owns life, so the weak pointer expires with
    // it, and holding it does not keep the mode alive.
    std::weak_ptr<int> weak = life;
    return core::Callback<>([weak, f] {
        if (!weak.expired()) f();
    });
}

// None of these hooks captures a mode: each one finds the current mode or hero when the revive
// window calls it. Installing them again on the next Init simply replaces them.
void InstallRebornHooks() {
    hud::WndReborn::Hooks& hooks = hud::WndReborn::GetHooks();
    hooks.localPlayerMustDie = [] {
        GameMode_WarlockBattle* mode = CurrentLavaMode();
        match::RoomDataManager* rooms = match::RoomDataManager::instance();
        if (!mode || !rooms) return;
        // Goes to PlayerMustDie and not to PlayerDie, which could offer the revive window a second
        // time.
        if (auto record = rooms->GetPlayerDataByPlayerId(BattleProfile::PlayerID()))
            mode->PlayerMustDie(*record);
    };
    hooks.gameContinue = [] {
        if (GameMode_WarlockBattle* mode = CurrentLavaMode()) mode->GameContinue();
    };
    hooks.gameOver = [] {
        GameMode_WarlockBattle* mode = CurrentLavaMode();
        if (!mode) return;
        // The endless match ends by ranking the declined hero, which hands the list over.
        match::RoomDataManager* rooms = match::RoomDataManager::instance();
        if (auto record = rooms && dynamic_cast<GameMode_WarlockInfinity*>(mode)
                              ? rooms->GetPlayerDataByPlayerId(BattleProfile::PlayerID())
                              : nullptr) {
            mode->PlayerMustDie(*record);
            return;
        }
        mode->GameOver();
    };
    hooks.rebornPlayer = [](int /*modelId*/) {
        auto* mode = dynamic_cast<GameMode_WarlockInfinity*>(CurrentLavaMode());
        if (mode) mode->RebornPlayer(characters::PlayerCtrl::LocalPlayerInstance());
    };
    hooks.rebornLocalHero = [] {
        characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
        GameMode_WarlockBattle* mode = CurrentLavaMode();
        if (!local || !mode) return;
        // Back on a standing tile of the safe plan (the centre when none is left).
        const std::vector<LavaGround*> safe = mode->GetRebornPlan();
        engine::Vec3 at(0.0f, GameMode_WarlockBattle::NormalHeight + 5.1f, 0.0f);
        if (!safe.empty())
            at = safe[static_cast<size_t>(core::CommonFunction::RandomNum(static_cast<int>(safe.size())))]
                     ->StandPoint();
        characters::RebornStandIn(*local, at);
    };
    hooks.setLookAds = [](bool value) {
        if (MyGameManager* mgr = MyGameManager::Instance()) mgr->LookAds = value;
    };
}

}  // namespace

// ---- statics

std::vector<std::string> GameMode_WarlockBattle::planList = GameMode_WarlockBattle::BattlePlans();

// Character i of a plan belongs to DropAreaList[i]: '1' marks a tile that is raised or stays up,
// '0' one that sinks. The loops stop at the shorter of the plan and the tile list. Being a
// function-local static, the list is built on first call and is therefore ready for the
// initialiser of planList.
const std::vector<std::string>& GameMode_WarlockBattle::BattlePlans() {
    static const std::vector<std::string> plans = {
        "0000110001111001111111111111111111111111111111111111111111111",
        "0000010000011000001111100011111111111111111111111111111111111",
        "0000010000011000001111100011111100011111000111110011111011111",
        "0000010000011000001111100011111100011111000111000011000010000",
        "0000010000011000001111100011111100000011000000000000000000000",
        "0000000000000000000001100000011100000011000000000000000000000",
    };
    return plans;
}

// Same format as the battle plans; Init puts this list into planList for room type 10.
const std::vector<std::string>& GameMode_WarlockBattle::EndlessPatterns() {
    static const std::vector<std::string> patterns = {
        "1000111001101101100011110000011100000111100011011011001110001",
        "0001100101101010001011111011011100010111110010100000101100011",
        "0000001110001110100111011000000111001110110011101001110000000",
        "0000001111001111100110011001100011001100110011111001111000000",
        "0101011111101010101110011101000001011100111010101011111101010",
        "0111000110000010001101101111111111111011011000100000110001110",
    };
    return patterns;
}

GameMode_WarlockBattle::GameMode_WarlockBattle() = default;

GameMode_WarlockBattle::~GameMode_WarlockBattle() {
    // Both repeating timers hold a plain pointer to this mode, so they are taken out here. The
    // one-shot timers are not kept in a member; those tied to the mode's lifetime are wrapped by
    // Guarded instead.
    if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
        if (_gameTime) timers->Remove(_gameTime);
        if (_countDownTimer) timers->Remove(_countDownTimer);
    }
}

// ---- robots

const std::vector<int>& GameMode_WarlockBattle::AIListFor(int id) {
    // The id picks a band of five ids, the last band being wider. An id of 23 gives row 4: five
    // robots of level 2, two of level 3 and two of level 4.
    if (id >= 6 && id <= 10) return kAIListArr[1];
    if (id >= 11 && id <= 15) return kAIListArr[2];
    if (id >= 16 && id <= 20) return kAIListArr[3];
    if (id >= 21 && id <= 25) return kAIListArr[4];
    if (id >= 26 && id <= 30) return kAIListArr[5];
    if (id >= 31 && id <= 35) return kAIListArr[6];
    if (id >= 36 && id <= 50) return kAIListArr[7];
    return kAIListArr[0];  // 1 to 5, 0 or below, above 50
}

void GameMode_WarlockBattle::ChooseAILevel() {
    // The cursor goes back together with the list, so the first robot of a match gets the first
    // level of the new row.
    _aiCursor = 0;
    _curAILevels = AIListFor(BattleProfile::PlayerMaxModelId());
}

int GameMode_WarlockBattle::GetAI() {
    // Once the row is used up, or before ChooseAILevel has filled it, further robots get level 1.
    if (_aiCursor >= static_cast<int>(_curAILevels.size())) return 1;
    return _curAILevels[static_cast<size_t>(_aiCursor++)];
}

int GameMode_WarlockBattle::GetAiWpon() {
    ++AIWponIndex;
    return 2;
}

// ---- start

void GameMode_WarlockBattle::Init() {
    // Has to come first: AddNotify registers on the table that the base Init creates.
    GameModeBasic::Init();
    const int roomType = BattleProfile::RoomType();
    // planList is static and outlives the match, so it is chosen again here, and before GameStart
    // copies it into _planStrs.
    if (roomType == 10)
        planList = EndlessPatterns();
    else if (roomType == 9 || roomType == 8)
        planList = BattlePlans();
    _disConnectList.clear();
    allBuffDataList.clear();
    AddNotify();
    // A room that reports no player limit leaves _maxPlayer as it was. Places and the end of the
    // match are both worked out from this number.
    if (net::Room* room = net::Network::CurrentRoom(); room && room->MaxPlayers() > 0)
        _maxPlayer = room->MaxPlayers();
    _syncState = SyncState{};
    // One weapon index per robot; only GetAiWpon's cursor reads the list.
    AiWponIndexArr.clear();
    // At least 1, so that the random range below is not empty when the weapon table has no rows.
    const int weapons = std::max(1, static_cast<int>(data::RefWeaponList::Instance().Count()));
    for (int i = 0; i < _maxPlayer - 1; ++i) AiWponIndexArr.push_back(core::RandomTool::Range(0, weapons));
    GameStart({});
    if (MyGameManager* mgr = MyGameManager::Instance())
        if (engine::GameObject* hand = mgr->HandGuide.Get()) hand->SetActive(true);
    ChooseAILevel();
    InitShow();
}

// The callbacks may hold a plain this because the mode owns the table they are stored in.
void GameMode_WarlockBattle::AddNotify() {
    _notify->add(core::ModeMsg::CheckMaster, core::Callback<>([this] { CheckPlanIndexByMaster(); }));
    _notify->add(core::ModeMsg::PlayerDie,
                 core::Callback<std::string>([this](std::string id) { PlayerDie(std::move(id)); }));
    _notify->add(core::ModeMsg::DropArea, core::Callback<int, int>([this](int s, int p) { DropArea(s, p); }));
    _notify->add(core::ModeMsg::ShowWarning,
                 core::Callback<int, int>([this](int s, int p) { ShowWarning(s, p); }));
    _notify->add(core::ModeMsg::CountDownOver, core::Callback<>([this] { CountDownOver(); }));
    _notify->add(core::ModeMsg::GetDisConnectList,
                 core::Callback<std::string>([this](std::string id) { GetDisconnectList(std::move(id)); }));
    InstallRebornHooks();
}

void GameMode_WarlockBattle::InitShow() {
    // Counted in seconds: CountDownOver multiplies it by 1000, which makes 60,000,000 ms or more
    // than 16 hours. In practice the match ends by eliminations, not by this clock running out.
    ModeTime = 60000;
    SetAliveText(_maxPlayer);
}

void GameMode_WarlockBattle::GameStart(std::vector<int> /*data*/) {
    if (match::LaunchManager* launch = match::LaunchManager::instance()) {
        launch->GameTime = 0.0f;
        launch->GameDurationTimes = 0;
    }
    if (WarLockScene* scene = WarLockScene::Instance())
        for (auto& ref : scene->DropAreaList)
            if (LavaGround* g = ref.Get()) {
                if (auto* fx = g->FxGround.Get()) fx->SetActive(false);
                if (auto* red = g->RedGround.Get()) red->SetActive(false);
            }
    // 3 applies only without a room. Inside one the stored value wins, so that each client starts
    // from the same number.
    CountDownSecond = 3;
    if (net::Room* room = net::Network::CurrentRoom())
        CountDownSecond = match::RoomDataExtensions::GetStartCountDown(*room);
    SetHudText(HudNode("CountDownText"), std::to_string(CountDownSecond));
    _planStrs = planList;
    // Only the master's index drives RpcLogic; the other clients get the plan number as an
    // argument of each message.
    if (net::Network::IsMasterClient()) _planIndex = 0;
    // The battle controls take touches from the start.
    if (_modeState == ModeState::None)
        if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
            if (auto* caster = controls->gameObject().GetComponentInParent<engine::GraphicRaycaster>(true))
                caster->SetEnabled(true);
    StartCountDown();
}

void GameMode_WarlockBattle::StartCountDown() {
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    // GameStart runs from Init and again when the GameStart message arrives. Without this removal
    // two timers would tick, and the countdown would run at double speed.
    if (_countDownTimer) timers->Remove(_countDownTimer);
    auto timer = std::make_shared<core::TimerSystem::Timer>();
    timer->interval = 1000;
    // A countdown of 3 gives 103,000 ms. The spare 100 seconds keep the timer ticking on a client
    // that is still waiting for the master; CountDownOver removes it.
    timer->lifeTime = CountDownSecond * 1000 + 100000;
    std::weak_ptr<int> weak = life;
    timer->intervalCallback = core::Callback<int>([this, weak](int gap) {
        if (!weak.expired()) ShowCounDownTxt(gap);
    });
    _countDownTimer = timers->AddTimer(timer);
}

void GameMode_WarlockBattle::ShowCounDownTxt(int /*gap*/) {
    net::Room* room = net::Network::CurrentRoom();
    // The master alone counts down and writes the value to the room; the other clients copy it
    // from there and do not count for themselves.
    if (net::Network::IsMasterClient()) {
        CountDownSecond -= 1;
        if (room) match::RoomDataExtensions::SetStartCountDown(*room, CountDownSecond);
    } else if (room) {
        CountDownSecond = match::RoomDataExtensions::GetStartCountDown(*room);
    }
    // Above 5 the label keeps the number that GameStart wrote.
    if (CountDownSecond <= 5) SetHudText(HudNode("CountDownText"), std::to_string(CountDownSecond));
    // The exact test for 0 sends the message on one tick only: from 3 it goes out on the third,
    // and a later tick would already be at -1. The state test keeps it from restarting a match
    // that has begun.
    if (net::Network::IsMasterClient() && CountDownSecond == 0 && _modeState == ModeState::None)
        if (net::NetworkView* view = LauncherView())
            view->SendRpc(match::LaunchManager::Method_CountDownOver, net::RpcTarget::All);
}

void GameMode_WarlockBattle::CountDownOver() {
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (timers && _countDownTimer) timers->Remove(_countDownTimer);
    _countDownTimer.reset();
    // Set before the broadcast, because NotifyModeState sends whatever _modeState holds at that
    // moment.
    _modeState = ModeState::Start;
    NotifyModeState();
    if (timers) {
        // A repeated message must not leave a second clock running, or DropLand would be called
        // twice a second.
        if (_gameTime) timers->Remove(_gameTime);
        auto clock = std::make_shared<core::TimerSystem::Timer>();
        clock->lifeTime = ModeTime * 1000;
        clock->interval = 1000;
        std::weak_ptr<int> weak = life;
        clock->intervalCallback = core::Callback<int>([this, weak](int gap) {
            if (!weak.expired()) DropLand(gap);
        });
        _gameTime = timers->AddTimer(clock);
        // Leaves the \"GO!\" written below on screen for one second before both labels are hidden.
        timers->AddTimer(1000, Guarded(life, [] {
                             SetHudActive("ReadyTxt", false);
                             SetHudActive("CountDownText", false);
                         }));
    }
    SetHudText(HudNode("CountDownText"), "GO!");
}

// ---- clock and stages

void GameMode_WarlockBattle::DropLand(int /*gap*/) {
    // Seconds since the stage began; DropArea sets it back to 0 when the tiles sink.
    ++_dropClockTime;
    WarLockScene* scene = WarLockScene::Instance();
    if (_dropClockTime % 3 == 0 && scene)
        if (characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance())
            scene->ShowBubbleNear(&local->transform(), 1);
    // Every fifth second each of the four buff kinds that is not lying on a tile gets one try at a
    // new tile, so a kind is never placed twice at once.
    if (_dropClockTime % 5 == 0 && scene) {
        for (int kind = 0; kind < 4; ++kind) {
            bool carried = false;
            for (const auto& [area, ground] : allBuffDataList)
                if (ground && ground->GetCurrIndex() == kind) carried = true;
            if (carried) continue;
            // Only tiles that are up can carry a buff. The search for duplicates keeps a tile that
            // is listed twice in the scene from getting a double chance.
            std::vector<LavaGround*> candidates;
            for (auto& ref : scene->DropAreaList)
                if (LavaGround* g = ref.Get();
                    g && g->State == LavaState::Normal &&
                    std::find(candidates.begin(), candidates.end(), g) == candidates.end())
                    candidates.push_back(g);
            if (candidates.empty()) continue;
            LavaGround* pick = candidates[static_cast<size_t>(
                core::CommonFunction::RandomNum(static_cast<int>(candidates.size())))];
            if (allBuffDataList.count(pick->AreaId)) continue;  // that kind waits for the next turn
            allBuffDataList[pick->AreaId] = pick;
            pick->CreateBuffObjNew(kind);
        }
    }
    // With a _dropTime of 20 and a clock at 17 this shows 3. It is held at 0 because the clock can
    // pass _dropTime before the sink message resets it.
    const int left = std::max(0, _dropTime - _dropClockTime);
    if (MyGameManager* mgr = MyGameManager::Instance())
        SetHudText(MyGameMgr_Extensions::GetWarlockTimeText(*mgr), kStageTextPrefix + std::to_string(left));
    if (net::Network::IsMasterClient()) {
        if (net::NetworkView* view = LauncherView())
            view->SendRpc(match::LaunchManager::Method_UpdateTime, net::RpcTarget::All, left);
        RpcLogic();
    }
}

// Runs on the master only and turns the stage clock into messages. With a _dropTime of 20, both
// warnings go out at second 16, the plan's tiles rise at 19 and the others sink at 20, so new
// ground is there before the old ground goes.
void GameMode_WarlockBattle::RpcLogic() {
    // Kept in a local so that the sink message and the room property both carry the plan of this
    // stage, although _planIndex moves on below.
    const int p = _planIndex;
    net::NetworkView* launcher = LauncherView();
    MyGameManager* mgr = MyGameManager::Instance();
    net::NetworkView* battle = mgr ? mgr->networkView() : nullptr;
    if (_dropClockTime == _dropTime - 4) {
        if (launcher) {
            launcher->SendRpc(match::LaunchManager::Method_ShowWarning, net::RpcTarget::All, 2, p);
            launcher->SendRpc(match::LaunchManager::Method_ShowWarning, net::RpcTarget::All, 0, p);
        }
    } else if (_dropClockTime == _dropTime - 1) {
        if (battle) battle->SendRpc(MyGameManager::Method_DropArea, net::RpcTarget::All, 0, p);
    } else if (_dropClockTime >= _dropTime) {
        if (battle)
            battle->SendRpc(MyGameManager::Method_DropArea, net::RpcTarget::All, 2, p);
        else
            _dropClockTime = 0;  // no battle manager to carry the sink: the stage still restarts
        if (net::Room* room = net::Network::CurrentRoom())
            match::RoomDataExtensions::SetCurAreaIndex(*room, p);
        // The last plan repeats: with six plans the index goes from 0 to 5 and stays there. The
        // next line covers an empty list, where the minimum would be -1.
        _planIndex = std::min(p + 1, static_cast<int>(_planStrs.size()) - 1);
        _planIndex = std::max(_planIndex, 0);
    }
}

void GameMode_WarlockBattle::ShowWarning(int lavaState, int planIndex) {
    // The sink warning only raises a flag; the effects on the ground belong to the rise warning
    // below.
    if (lavaState == static_cast<int>(LavaState::Down)) {
        _syncState.ShowUIWarning = true;
        return;
    }
    if (lavaState != static_cast<int>(LavaState::Normal)) return;
    _syncState.ShowAreaWarning = true;
    WarLockScene* scene = WarLockScene::Instance();
    if (!scene || planIndex < 0 || planIndex >= static_cast<int>(_planStrs.size())) return;
    const std::string& plan = _planStrs[static_cast<size_t>(planIndex)];
    for (size_t i = 0; i < scene->DropAreaList.size() && i < plan.size(); ++i) {
        LavaGround* g = scene->DropAreaList[i].Get();
        // Lights only the tiles that are about to rise, which are those marked '1' that are not up
        // yet.
        if (!g || plan[i] != '1' || g->State == LavaState::Normal) continue;
        if (engine::GameObject* fx = g->FxGround.Get()) {
            const engine::Vec3 at = g->transform().position();
            // A fixed height with the tile's own x and z, so the effect does not follow a tile
            // that is down.
            fx->transform().SetPosition(engine::Vec3(at.x, -0.4f, at.z));
            fx->SetActive(true);
        }
    }
}

void GameMode_WarlockBattle::DropArea(int lavaState, int planIndex) {
    WarLockScene* scene = WarLockScene::Instance();
    // A plan number outside the list gives an empty plan. The loops then move no tile, but the
    // flags are still set and the stage clock still restarts.
    const bool known = planIndex >= 0 && planIndex < static_cast<int>(_planStrs.size());
    const std::string plan = known ? _planStrs[static_cast<size_t>(planIndex)] : std::string();
    if (lavaState == static_cast<int>(LavaState::Normal)) {
        _syncState.AreaUp = true;
        // The rise effects stay for one more second. The scene is looked up again when the timer
        // fires, since it may be gone by then.
        if (core::TimerSystem* timers = core::TimerSystem::Inst())
            timers->AddTimer(1000, Guarded(life, [] {
                                 if (WarLockScene* s = WarLockScene::Instance())
                                     for (auto& ref : s->DropAreaList)
                                         if (LavaGround* g = ref.Get(); g && g->FxGround.Get())
                                             g->FxGround.Get()->SetActive(false);
                             }));
        if (!scene) return;
        for (size_t i = 0; i < scene->DropAreaList.size() && i < plan.size(); ++i) {
            LavaGround* g = scene->DropAreaList[i].Get();
            // Tiles that are already up are left out, so their rise is not played again; the sink
            // loop below does the same for tiles that are down.
            if (!g || plan[i] != '1' || g->State == LavaState::Normal) continue;
            g->State = LavaState::Normal;
            if (LavaCubeSystem* cube = g->Cube()) cube->GoToNormal(1.0f);
        }
    } else if (lavaState == static_cast<int>(LavaState::Down)) {
        _syncState.AreaDown = true;
        if (scene)
            for (size_t i = 0; i < scene->DropAreaList.size() && i < plan.size(); ++i) {
                LavaGround* g = scene->DropAreaList[i].Get();
                if (!g || plan[i] != '0' || g->State == LavaState::Down) continue;
                g->State = LavaState::Down;
                if (LavaCubeSystem* cube = g->Cube()) cube->FallWarnning(2.0f);
            }
        // Restarts the stage on each client that receives the message, even without a scene.
        _dropClockTime = 0;
    }
}

void GameMode_WarlockBattle::GetDisconnectList(std::string id) {
    // An id that is reported more than once is kept once.
    if (std::find(_disConnectList.begin(), _disConnectList.end(), id) == _disConnectList.end())
        _disConnectList.push_back(std::move(id));
}

// Gives all tiles marked '1' in plan _rdPlan of planList, whether they are up at the moment or
// not. The result is empty without a scene or with an index outside the list.
std::vector<LavaGround*> GameMode_WarlockBattle::GetNextSavePlan() const {
    std::vector<LavaGround*> out;
    WarLockScene* scene = WarLockScene::Instance();
    if (!scene || _rdPlan < 0 || _rdPlan >= static_cast<int>(planList.size())) return out;
    const std::string& plan = planList[static_cast<size_t>(_rdPlan)];
    for (size_t i = 0; i < scene->DropAreaList.size() && i < plan.size(); ++i)
        if (LavaGround* g = scene->DropAreaList[i].Get(); g && plan[i] == '1') out.push_back(g);
    return out;
}

// Can be empty although the plan has tiles, when none of them is up. Callers need a fallback of
// their own: the revive hook takes the centre, DelayDestroy the whole plan.
std::vector<LavaGround*> GameMode_WarlockBattle::GetRebornPlan() const {
    std::vector<LavaGround*> out;
    for (LavaGround* g : GetNextSavePlan())
        if (g->State == LavaState::Normal) out.push_back(g);
    return out;
}

// Only forgets the entry and leaves the buff object alone, unlike the method below, which destroys
// it as well. Either way DropLand may place that kind again.
void GameMode_WarlockBattle::DeleteFxBuff(int areaId) {
    allBuffDataList.erase(areaId);
}

void GameMode_WarlockBattle::DeleteFxBuffByTriggerEnter(int areaId) {
    auto it = allBuffDataList.find(areaId);
    if (it == allBuffDataList.end()) return;
    if (it->second)
        if (engine::GameObject* go = it->second->BuffObj()) engine::Destroy(go);
    allBuffDataList.erase(it);
}

void GameMode_WarlockBattle::GameCountDownEverySec(int nowTime) {
    GameModeBasic::GameCountDownEverySec(nowTime);
    // Adds a full second per call, so this method must be called exactly once a second.
    if (match::LaunchManager* launch = match::LaunchManager::instance()) launch->GameTime += 1.0f;
    // The master corrects the time every 30 seconds, at values such as 2, 32 and 62.
    if (nowTime > 0 && nowTime % 30 == 2 && net::Network::IsMasterClient())
        if (MyGameManager* mgr = MyGameManager::Instance()) mgr->AdjustGameTime();
}

// ---- eliminations

bool GameMode_WarlockBattle::IsDead(const std::string& playerId) const {
    return std::any_of(allDeathDataList.begin(), allDeathDataList.end(),
                       [&](const auto& entry) { return entry.first == playerId; });
}

// Stores a copy of the record, so Rank has to be set before the call; a later change to the live
// record does not reach the list. deathTimes grows in step, with the same index.
void GameMode_WarlockBattle::AddDeath(const match::PlayerPrivateData& data) {
    allDeathDataList.emplace_back(data.PlayerID, data);
    deathTimes.push_back(engine::Time::timeAsDouble());
}

void GameMode_WarlockBattle::SetAliveText(int alive) {
    MyGameManager* mgr = MyGameManager::Instance();
    if (!mgr) return;
    // If the language table has no caption, the bare number is shown.
    const std::string caption = data::RefLanguageList::Instance().GetNewLanguage(kAliveCaption);
    SetHudText(MyGameMgr_Extensions::GetAliveCountText(*mgr),
               caption.empty() ? std::to_string(alive) : caption + ":" + std::to_string(alive));
}

bool GameMode_WarlockBattle::CanOfferRevive(const match::PlayerPrivateData& record) const {
    // The offer needs the own hero, room type 9, a revive left and the \"reborn\" test switched
    // off. The death at hand is not yet in the list, so a limit of 5 in a room of ten allows the
    // offer for places 10 to 5.
    match::LaunchManager* launch = match::LaunchManager::instance();
    return record.PlayerID == BattleProfile::PlayerID() && BattleProfile::RoomType() == 9 && launch &&
           launch->gameRoomCanReviveForAdsNum > 0 && allDeathDataList.size() <= 5 &&
           !core::CommonFunction::GetABTestValue("reborn");
}

void GameMode_WarlockBattle::PlayerDie(std::string playerId) {
    if (_modeState == ModeState::End) return;
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    if (!rooms) return;
    auto record = rooms->GetPlayerDataByPlayerId(playerId);
    if (!record) return;
    if (CanOfferRevive(*record)) {
        // The death is not recorded here: the window's hooks later either continue the match or
        // call PlayerMustDie. Deaths of others are still recorded during the pause, but they
        // cannot end the match until GameContinue checks.
        _modeState = ModeState::Pause;
        NotifyModeState();
        hud::WndReborn::Open();
        return;
    }
    PlayerMustDie(*record);
}

void GameMode_WarlockBattle::PlayerMustDie(match::PlayerPrivateData& data) {
    // The place is taken from the list length before the entry is added: in a match of ten the
    // first death gets 10 and the ninth gets 2. A second call for the same player keeps the first
    // place.
    if (!IsDead(data.PlayerID)) {
        data.Rank = _maxPlayer - static_cast<int>(allDeathDataList.size());
        AddDeath(data);
    }
    const int entries = static_cast<int>(allDeathDataList.size());
    if (net::Network::IsMasterClient() && _modeState != ModeState::End)
        SetAliveText(_maxPlayer - entries);
    else
        SetAliveText(_maxPlayer - entries - 1);
    if (data.PlayerID == BattleProfile::PlayerID()) {
        if (core::MgrMusic* music = core::MgrMusic::Instance()) {
            music->SoundAllPause();
            music->SoundPlayShot(5, 1.0f);
        }
        GameOver();
        // Second place means a single hero is left, so the winner can be named and added at once.
        // For lower places the others are still playing, and the list goes out without them.
        if (data.Rank != 2) {
            CalculateRank();
            return;
        }
        FindWinnerAndRank();
        return;
    }
    // Reached for the death of another player. With ten players the match ends here at the ninth
    // entry, when the local hero is the one left.
    if (_modeState != ModeState::Start || entries < _maxPlayer - 1) return;
    GameOver();
    FindWinnerAndRank();
}

bool GameMode_WarlockBattle::LastOneStanding() const {
    return static_cast<int>(allDeathDataList.size()) >= _maxPlayer - 1;
}

void GameMode_WarlockBattle::FindWinnerAndRank() {
    if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) {
        for (const auto& [id, record] : rooms->allPlayer_Dic) {
            // The winner is the first player without an entry in the death list, so this relies on
            // there being just one survivor.
            if (IsDead(id)) continue;
            if (record) {
                // Set before AddDeath, which copies the record.
                record->Rank = 1;
                AddDeath(*record);
            }
            break;
        }
    }
    CalculateRank();
}

void GameMode_WarlockBattle::GameContinue() {
    _modeState = ModeState::Start;
    NotifyModeState();
    // Eliminations recorded while the revive window was open may have left one hero.
    if (LastOneStanding()) {
        GameOver();
        FindWinnerAndRank();
    }
}

void GameMode_WarlockBattle::GameOver() {
    // Makes a second call harmless, so the duration is measured once and the state is announced
    // once.
    if (_modeState == ModeState::End) return;
    match::LaunchManager* launch = match::LaunchManager::instance();
    // Must be read before the clock is removed below. With 60,000,000 ms of life and 59,910,000 ms
    // left, the match lasted 90 seconds.
    if (launch && _gameTime)
        launch->GameDurationTimes = (_gameTime->lifeTime - _gameTime->surplusTime()) / 1000;
    _modeState = ModeState::End;
    data::RefRandomNameList::Instance().Reset();
    NotifyModeState();
    if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
        // Callers run CalculateRank after this method, so its hand-over timer is added once this
        // clearing is done.
        timers->RemoveAllModeList();
        if (_gameTime) timers->Remove(_gameTime);
    }
}

void GameMode_WarlockBattle::CalculateRank() {
    SetHudActive("FinishObj", true);
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    auto local = rooms ? rooms->GetPlayerDataByPlayerId(BattleProfile::PlayerID()) : nullptr;
    if (local) {
        int rank = local->Rank;
        // The place in the death list wins over the one in the live record.
        for (const auto& [id, record] : allDeathDataList)
            if (id == local->PlayerID) rank = record.Rank;
        const auto& language = data::RefLanguageList::Instance();
        const int roomType = BattleProfile::RoomType();
        if (roomType == 9)
            // Places outside 1..9 (the tenth of a full room) get the text of any other end.
            finishText =
                language.GetNewLanguage(rank >= 1 && rank <= 9 ? kFinishRankBase + rank : kFinishOther);
        else if (roomType == 8)
            finishText = language.GetNewLanguage(rank == 1 ? kSeasonWin : kFinishOther);
        SetHudText(HudNode("FinishObj/FinishTxt"), finishText);
        hud::WndReborn::Hide();
    }
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    // Copied by value into the timer, because the callback runs later and must not depend on the
    // mode's own list.
    std::vector<match::PlayerPrivateData> list;
    for (const auto& [id, record] : allDeathDataList) list.push_back(record);
    // The launcher gets the list after 100 ms and the room is left 900 ms later, one second in
    // all. The inner callback touches nothing of the mode, so it needs no guard.
    timers->AddTimer(100, Guarded(life, [list] {
                         match::LaunchManager* launch = match::LaunchManager::instance();
                         if (!launch) return;
                         launch->allPlayerDataList = list;
                         launch->SetGameOverDelegate();
                         if (core::TimerSystem* t = core::TimerSystem::Inst())
                             t->AddTimer(900, core::Callback<>([] {
                                             if (MyGameManager* mgr = MyGameManager::Instance())
                                                 mgr->LeaveRoom();
                                         }));
                     }));
}

// ---- the endless mode

namespace {

// The id is taken by value, so it lives in the coroutine through the wait and does not depend on
// the hero that is being destroyed.
engine::Routine DelayDestroy(std::string playerId) {
    co_await engine::WaitForSeconds(GameMode_WarlockInfinity::kRebornDelay);
    // Fetched after the wait, since the scene may have been torn down in the meantime.
    GameMode_WarlockBattle* mode = CurrentLavaMode();
    MyGameManager* mgr = MyGameManager::Instance();
    if (!mode || !mgr) co_return;
    std::vector<LavaGround*> tiles = mode->GetRebornPlan();
    // If no tile of the plan is up, any of its tiles will do, and without a plan the origin is
    // used.
    if (tiles.empty()) tiles = mode->GetNextSavePlan();
    engine::Vec3 at(0.0f);
    if (!tiles.empty())
        at = tiles[static_cast<size_t>(core::CommonFunction::RandomNum(static_cast<int>(tiles.size())))]
                 ->StandPoint();
    at.y = 0.0f;
    mgr->CreateNewOne(playerId, at);
}

}  // namespace

void GameMode_WarlockInfinity::PlayerDie(std::string playerId) {
    if (_modeState == ModeState::End) return;
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    auto record = rooms ? rooms->GetPlayerDataByPlayerId(playerId) : nullptr;
    if (!record) return;
    match::LaunchManager* launch = match::LaunchManager::instance();
    // Unlike the base mode, this opens the window without pausing the mode.
    if (playerId == BattleProfile::PlayerID() && launch && launch->gameRoomCanReviveForAdsNum > 0) {
        hud::WndReborn::Open();
        return;
    }
    // The base method offers a revive only in room type 9, so in room type 10 this leads straight
    // to PlayerMustDie.
    GameMode_WarlockBattle::PlayerDie(std::move(playerId));
}

void GameMode_WarlockInfinity::RebornPlayer(characters::CharacterBaseCtrl* ctrl) {
    GameModeManager* manager = GameModeManager::Instance();
    if (!ctrl || !manager) return;
    // Read before the hero is destroyed below; the coroutine needs it to create the new one.
    std::string playerId = ctrl->OwnerID();
    if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) rooms->RemoveGamePlayer(ctrl);
    if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
        engine::Destroy(&controls->gameObject());
    net::Network::Destroy(&ctrl->gameObject());
    // Started on the manager and not on the hero, which is destroyed just above and could not
    // carry the wait.
    manager->StartCoroutine(DelayDestroy(std::move(playerId)));
}

void GameMode_WarlockBattle::ForceOutRoom() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (!launch) return;
    launch->SetGameOverDelegate();
    launch->allPlayerDataList.clear();
    for (const auto& [id, record] : allDeathDataList) launch->allPlayerDataList.push_back(record);
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    // A hero who is already in the death list was copied with it above and must not appear twice.
    if (!local || IsDead(local->OwnerID())) return;
    match::PlayerPrivateData record = *local->ppData();
    const int max = net::Network::CurrentRoom() ? net::Network::CurrentRoom()->MaxPlayers() : _maxPlayer;
    // With ten seats and three eliminations the leaving hero gets place 7. The place is written to
    // the live record too, while allDeathDataList stays unchanged.
    record.Rank = max - static_cast<int>(allDeathDataList.size());
    local->ppData()->Rank = record.Rank;
    launch->allPlayerDataList.push_back(record);
}

}  // namespace battle

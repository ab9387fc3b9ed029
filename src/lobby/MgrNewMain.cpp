/*
 * Starts the lobby scene and keeps its clock. StartUp finds the root view, binds the windows to it
 * and sets the launcher's hooks, then asks whether a login object exists: if not, it creates one
 * and goes on in LoginCallback; if so, it goes straight to the daily reset and the common bar. A
 * return from the background takes a third path through RetryLogin. All three take the time from
 * GiftThrower::_nowNetWebTime, which Update advances and OnDestroy sets back to 0.
 */
#include "lobby/MgrNewMain.h"

#include "core/events/MgrBroadCast.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/platform/LeaderboardWeb.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/MgrGameDataLogin.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/ui/UiLayout.h"
#include "lobby/GiftThrower.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/ui/WndNewMono.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewCommon.h"
#include "lobby/windows/WndNewHint.h"
#include "lobby/windows/WndNewWait.h"
#include "match/LaunchHooks.h"
#include "match/PlayerPrivateData.h"

namespace lobby {

namespace {

using data::GameDataManager;

}  // namespace

void MgrNewMain::Register() {
    engine::ComponentRegistry::Register<MgrNewMain>(kTypeName);
}

// Absent fields keep their present values, so a layout name set in code survives scene data that
// does not mention it.
void MgrNewMain::ApplyFields(const engine::FieldReader& fields) {
    if (fields.Has("wndMono")) wndMono = fields.ComponentOf<WndNewMono>("wndMono");
    rootLayout = fields.String("rootLayout", rootLayout);
}

// A component that gives way leaves _instance with the earlier one. Its own OnDestroy then returns
// at once and does not touch the shared clock or the window bindings.
void MgrNewMain::Awake() {
    // The next lobby scene is built before the last one's objects go: one on its way out
    // gives way.
    if (_instance && !_instance->IsDestroyRequested() && !_instance->gameObject().IsDestroyRequested())
        return;
    _instance = this;
    _hasStart = false;
    _hasCheckCombine = false;
}

int64_t MgrNewMain::OnGetNetWebTimeStamp(const std::function<void(int64_t)>& callback, bool isLogin) {
    if (isLogin || GiftThrower::_nowNetWebTime <= 0)
        GiftThrower::_nowNetWebTime = core::CommonFunction::NowUnixSeconds();
    const int64_t now = GiftThrower::_nowNetWebTime;
    // The callback is optional and runs before this function returns, with the same value that is
    // returned.
    if (callback) callback(now);
    return now;
}

void MgrNewMain::FindRootView() {
    if (wndMono) return;
    // An object at the path ends the search even when it carries no WndNewMono. wndMono is then
    // empty, but no second root is built beside the first.
    if (engine::GameObject* found = engine::GameObject::Find(kRootViewPath)) {
        wndMono = found->GetComponent<WndNewMono>();
        return;
    }
    // An empty layout name means that nothing should be built, so this case is not logged as an
    // error.
    if (rootLayout.empty()) return;
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!canvas) {
        engine::Debug::LogError("MgrNewMain: no \"Canvas\" to hold the lobby layout " + rootLayout);
        return;
    }
    if (engine::GameObject* root = engine::UiLayout::Instantiate(rootLayout, &canvas->transform()))
        wndMono = root->GetComponent<WndNewMono>();
}

void MgrNewMain::WireLauncher() {
    // The launcher answers to the lobby's windows through its hooks: the endless mode's
    // waiting overlay and whether the lobby windows are bound.
    match::LaunchHooks& hooks = match::LaunchHooks::Get();
    // The hooks capture nothing and look up the window singletons on each call, so they do not
    // depend on this component's lifetime. Wiring them again at the next lobby start just replaces
    // them with equal ones.
    hooks.wait4IsOpen = [] { return WndNewWait4::Instance().isOpen; };
    hooks.wait4Open = [] { WndNewWait4::Instance().OnOpen(); };
    hooks.wait4Close = [] { WndNewWait4::Instance().OnClose(); };
    // OnDestroy clears InitDown, so the launcher sees "not ready" between two lobbies.
    hooks.lobbyWindowsReady = [] { return MgrNewUI::Instance().InitDown; };
    hooks.openResults = [](match::RoomType type, const std::vector<match::PlayerPrivateData>& list) {
        OpenResults(static_cast<int>(type), list);
    };
    // The ad manager's hints are the lobby's toasts.
    data::AdsManager::showHint = [](int languageId) { WndNewHint::Instance().Show(languageId); };
}

// Created on first use, so a window library can register its fill even while static objects are
// still being initialised.
std::map<std::string, MgrNewMain::ResultsFill, std::less<>>& MgrNewMain::ResultsFills() {
    static std::map<std::string, ResultsFill, std::less<>> fills;
    return fills;
}

// A second fill for the same window replaces the first. An empty function counts as none, since
// OpenResults checks it before the call.
void MgrNewMain::RegisterResultsFill(std::string_view windowName, ResultsFill fill) {
    ResultsFills()[std::string(windowName)] = std::move(fill);
}

void MgrNewMain::OpenResults(int roomType, const std::vector<match::PlayerPrivateData>& list) {
    const char* name = roomType == static_cast<int>(match::RoomType::LavaRankDeadFight) ? "WndNewResult2"
                       : roomType == static_cast<int>(match::RoomType::LaveSeason)      ? "WndNewChallenge"
                                                                                        : "WndNewResult";
    // The window opens before it is filled. If the manager does not know the window, only the
    // opening is skipped; a registered fill still gets the list.
    if (BaseWnd* w = MgrNewUI::Instance().Window(name)) w->OnOpen();
    auto& fills = ResultsFills();
    if (auto found = fills.find(name); found != fills.end() && found->second) {
        found->second(list);
        return;
    }
    engine::Debug::Log(std::string(name) + ".SetDataInit: " + std::to_string(list.size()) +
                       " ranked records");
}

void MgrNewMain::OnUpdatePlayerRankData() {
    data::LeaderboardWeb::OnUpdatePlayerRankData();
}

void MgrNewMain::OnUpdatePlayerKillNumData(int _playerKillNum) {
    data::LeaderboardWeb::OnUpdatePlayerKillNumData(_playerKillNum);
}

void MgrNewMain::StartUp() {
    if (_hasStart) return;
    _hasStart = true;
    // Awake may have given way to an earlier component. If that one is gone by now, this one takes
    // its place.
    if (!_instance) _instance = this;
    // The order matters: the view has to be found or built before Init binds the windows to it,
    // and the windows are bound before either path below hands data to them.
    FindRootView();
    MgrNewUI::Instance().Init(wndMono.Get());
    WireLauncher();
    if (data::MgrGameDataLogin::Instance()) {
        lastPath = "later";
        // A new lobby normally finds the clock at 0, because the last one's OnDestroy cleared it,
        // so this call reads the device clock even though it is not a login.
        const int64_t t = OnGetNetWebTimeStamp(nullptr, false);
        RefreshDailyTaskAndRecordsCount(t, false);
        WndNewCommon::Instance().OnData(false, false, t);
        WndNewCommon::Instance().OnShowModel(true);
    } else {
        lastPath = "first";
        data::MgrGameDataLogin& login = data::MgrGameDataLogin::CreateInstance();
        WndNewCommon::Instance().OnInit();
        // Login is requested only from Init's completion, and the lobby gets its data only from
        // Login's, so the three steps run strictly in turn.
        login.Init([&login, this] { login.Login([this] { LoginCallback(); }); });
    }
    WndNewbiePanel::Instance().CheckGuide();
}

void MgrNewMain::LoginCallback() {
    engine::Debug::Log("custom report: Ui_Load");
    data::Android2Vessa::LoginReport();
    const int64_t t = OnGetNetWebTimeStamp(nullptr, true);
    // A stored time of 0 means that none was ever saved. Setting it to now, before OnData runs,
    // makes the elapsed time start at 0 instead of counting from the Unix epoch.
    if (GameDataManager::PlayerLastIncomeTimeStamp() == 0) GameDataManager::SetPlayerLastIncomeTimeStamp(t);
    RefreshDailyTaskAndRecordsCount(t, false);
    WndNewCommon::Instance().OnData(true, false, t);
    const std::string today = core::CommonFunction::Getxxxx_xx_xx_Date();
    const std::string stored = engine::PlayerPrefs::GetString(kEightDayKey, "NULL");
    // "NULL" is the default for a missing key, so the very first login only stores the day. After
    // that, a stored day that differs from today opens the sign-in window, and a second login on
    // the same day does not.
    if (stored != "NULL" && stored != today)
        if (BaseWnd* signIn = MgrNewUI::Instance().Window("WndNewEightDay")) signIn->OnOpen();
    engine::PlayerPrefs::SetString(kEightDayKey, today);
}

void MgrNewMain::RetryLogin() {
    // Before the first start-up has created the login object there is nothing to resume, and
    // StartUp will do the whole work.
    if (!data::MgrGameDataLogin::Instance()) return;
    // Marks the start as done, so a Start that comes after this does not run the sequence a second
    // time.
    _hasStart = true;
    lastPath = "resume";
    const int64_t t = OnGetNetWebTimeStamp(nullptr, true);
    RefreshDailyTaskAndRecordsCount(t, false);
    WndNewCommon::Instance().OnData(true, true, t);
    WndNewCommon::Instance().OnShowModel(true);
}

// Copies the quests into a fresh object, resetting the outdated ones on the way, and stores the
// result. An empty or damaged record returns early, which skips the season reset at the end as
// well.
void MgrNewMain::RefreshDailyTaskAndRecordsCount(int64_t t, bool isSendMes) {
    const std::string text = GameDataManager::PlayerDaliyTasks();
    if (text.empty()) return;
    const core::JsonValue tasks = core::JsonUtilityPlus::ToObject(text);
    if (!tasks.IsObject()) {
        // A damaged record is kept as it is for repair; nothing is reset on a guess.
        engine::Debug::LogError("MgrNewMain: the daily quest record is not a JSON object; no daily reset");
        return;
    }
    const int today = core::CommonFunction::GetDateTime(t);
    core::JsonValue fresh = core::JsonValue::Object();
    bool reset = false;
    for (const std::string& key : tasks.GetKeys().value_or(std::vector<std::string>{})) {
        core::JsonValue entry = tasks.Get(key);
        const std::string id = entry.Get("TaskId").GetString();
        // Only entries dated before today are reset, so a second call on the same day changes
        // nothing. With today as 20, an entry of 19 gets date 20 and status 0, while one of 20 is
        // copied as it is.
        if (entry.Get("TaskDate").GetInt() < today) {
            entry.Add("TaskDate", core::JsonValue(today));
            entry.Add("TaskStatus", core::JsonValue(0));
            const int type = entry.Get("TaskType").GetInt();
            // Types 1 and 2 have a counter in the profile that must restart together with the
            // quest; other types only lose their status.
            if (type == 1) GameDataManager::SetPlayerDaliySynthesisNum(0);
            if (type == 2) GameDataManager::SetPlayerDaliyAdsNum(0);
            reset = true;
        }
        // Entries are filed under their TaskId and keep the old key only if that is empty. This
        // can change keys, so the record is stored even when nothing was reset.
        fresh.Add(id.empty() ? key : id, entry);
    }
    GameDataManager::SetPlayerDaliyTasks(core::JsonUtilityPlus::ToString(fresh));
    if (reset) {
        GameDataManager::SetPlayerRecordsCount(1);
        if (isSendMes) core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshBattleRecords);
    }
    // The season has its own stored time and is judged apart from the quests: it can be reset on a
    // pass that resets no quest, and the reverse.
    if (core::CommonFunction::GetDateTime(GameDataManager::PlayerSeasonTime()) < today) {
        GameDataManager::SetPlayerSeasonAiLevel(0);
        GameDataManager::SetPlayerSeasonCanBattle(1);
        GameDataManager::SetPlayerSeasonGetReward3(0);
        GameDataManager::SetPlayerSeasonGetReward4(0);
        GameDataManager::SetPlayerSeasonGetReward5(0);
    }
}

// Binds the windows again but, unlike FindRootView, never builds the layout; without a view at the
// path, Init receives null.
void MgrNewMain::ReInit() {
    if (!wndMono)
        if (engine::GameObject* found = engine::GameObject::Find(kRootViewPath))
            wndMono = found->GetComponent<WndNewMono>();
    MgrNewUI::Instance().Init(wndMono.Get());
}

void MgrNewMain::OnApplicationPause(bool paused) {
    // The gift thrower's part of a trip to the background: the time is stored on the way out,
    // the clock restarts and the lobby logs in again on the way back.
    if (paused) {
        core::CommonFunction::SaveOutGameTime();
        return;
    }
    // RetryLogin reads the device clock anyway, but it returns early when no login object exists.
    // The 0 then makes the next reader fetch the device time instead of a value that stood still
    // in the background.
    GiftThrower::_nowNetWebTime = 0;
    RetryLogin();
}

// Carries fractions over and catches up after long frames: 2.3 s gathered adds 2 to the clock and
// leaves 0.3. Unscaled time keeps it running at normal speed when game time is slowed or paused.
void MgrNewMain::Update() {
    secondClock += engine::Time::unscaledDeltaTime();
    while (secondClock >= 1.0) {
        secondClock -= 1.0;
        // 0 means stopped and must stay 0. Counting it up to 1 would make it pass for a running
        // clock, and the device time would not be read.
        if (GiftThrower::_nowNetWebTime > 0) ++GiftThrower::_nowNetWebTime;
    }
}

void MgrNewMain::OnDestroy() {
    // Only the current instance may tear down. An older component that goes after its successor
    // took over would otherwise stop the new lobby's clock and unbind its windows.
    if (_instance.Get() != this) return;
    // The cache lives with the lobby scene: the next one starts it again from the device clock.
    GiftThrower::_nowNetWebTime = 0;
    MgrNewUI::Instance().InitDown = false;
    WndNewCommon::Instance().InitLogout();
    _instance = nullptr;
}

}  // namespace lobby

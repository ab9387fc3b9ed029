/*
 * Runs a battle scene: it spawns the local hero and the robots, places them at seats or team
 * points, and keeps the clock, settings, tower, death and tutorial displays in step with the
 * match. The launcher reaches it through hooks that look up the live manager at each call, and
 * clients reach each other through the RPC methods registered in the constructor. A hero goes from
 * a JSON record in the room data to a model's template path, then to SpawnHero and, for robots,
 * BindRobot. Awake must publish the instance and the mode before Start begins the countdown and
 * the spawning. LeaveRoom stops the coroutines and leaves the network room, and OnLeftRoom then
 * loads the menu scene.
 */
#include "battle/MyGameManager.h"

#include "battle/BattleProfile.h"
#include "battle/MyGameMgr_Extensions.h"
#include "battle/arena/LavaArena.h"
#include "battle/items/CaptureFlagSystem.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/ScenePath.h"
#include "data/tables/SkillTables.h"
#include "battle/modes/GameModeManager.h"
#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "core/events/ModeMsg.h"
#include "core/audio/MgrMusic.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/timers/TimerSystem.h"
#include "core/util/CommonFunction.h"
#include "core/util/DebugGame.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"
#include "engine/Preferences.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "hud/DeathPanel.h"
#include "hud/HpUIRoot.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/SliderBar.h"
#include "hud/WndCombo.h"
#include "match/LaunchHooks.h"
#include "match/LaunchManager.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataExtensions.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "net/Player.h"
#include "skills/buffs/BuffSystem.h"

namespace battle {

namespace {

// Cuts a template path down to its last segment, the part compared with a model's name:
// "Heroes/Fire" gives "Fire", and a path without a slash is returned whole.
std::string TemplateName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Room types whose heroes stand at a fixed seat taken from their team ID. Types 1 and 2 draw a
// random point of their team instead, and CreateOne spawns no local hero for other types.
bool SeatedRoom(int roomType) {
    return roomType == 3 || roomType == 4 || roomType == 8 || roomType == 9 || roomType == 10 ||
           roomType == 11;
}

// Takes channels of 0 to 255 and scales them to 0 to 1 with full opacity, so 255 becomes 1.0 and
// 51 becomes 0.2. Values are not clamped.
engine::Color Rgb(int r, int g, int b) {
    return engine::Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                         static_cast<float>(b) / 255.0f, 1.0f};
}

// Gives the launcher its way into the battle code. The hooks capture nothing and look up the
// manager or the mode at each call, so a hook that outlives its scene does nothing instead of
// touching a destroyed object. Installing them again just assigns the same functions, which is why
// both Awake and RegisterBattleComponents may do it.
void InstallLaunchHooks() {
    match::LaunchHooks& hooks = match::LaunchHooks::Get();
    hooks.gameCountDownEverySec = [](int seconds) {
        if (GameModeManager* m = GameModeManager::Instance())
            if (GameModeBase* mode = m->GameMode()) mode->GameCountDownEverySec(seconds);
    };
    hooks.modeShowWarning = [](int lavaState, int planIndex) {
        if (GameModeManager* m = GameModeManager::Instance())
            if (GameModeBase* mode = m->GameMode(); mode && mode->Notify())
                mode->Notify()->broadcast(core::ModeMsg::ShowWarning, lavaState, planIndex);
    };
    hooks.modeCountDownOver = [] {
        if (GameModeManager* m = GameModeManager::Instance())
            if (GameModeBase* mode = m->GameMode(); mode && mode->Notify())
                mode->Notify()->broadcast(core::ModeMsg::CountDownOver);
    };
    hooks.battleManagerExists = [] { return MyGameManager::Instance() != nullptr; };
    hooks.resetAIConfig = [] { data::AIConfigList::Instance().ResetAIConfig(); };
    hooks.setLavaTimerText = [](const std::string& text) {
        if (MyGameManager* mgr = MyGameManager::Instance())
            if (engine::GameObject* label = MyGameMgr_Extensions::GetWarlockTimeText(*mgr))
                if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
    };
    hooks.createRobotByModelId = [](int model, int idNumber, const engine::Vec3& pos) {
        if (MyGameManager* mgr = MyGameManager::Instance()) mgr->CreateRobotByModelId(model, idNumber, pos);
    };
    hooks.createTestRobot = [](int configID, const std::string& robotId, const engine::Vec3& pos,
                               const engine::Vec3& lookAt) {
        if (MyGameManager* mgr = MyGameManager::Instance())
            mgr->CreateTestRobot(configID, robotId, pos, lookAt);
    };
    // The tower change goes out as an RPC to all clients, and the local display is updated by the
    // same RPC. The four arguments must keep the order and types of RefreshFlagShow's parameters.
    hooks.refreshFlagShow = [](int flagNum, int team, int points, bool lost) {
        if (MyGameManager* mgr = MyGameManager::Instance())
            if (net::NetworkView* view = mgr->networkView())
                view->SendRpc(MyGameManager::Method_RPC_RefreshFlagShow, net::RpcTarget::All, flagNum, team,
                              points, lost);
    };
    // Unlike the flag hook, this one updates the labels of this client only; nothing is sent over
    // the network here.
    hooks.refreshTowerCount = [](const std::vector<uint8_t>& counts) {
        if (MyGameManager* mgr = MyGameManager::Instance()) mgr->RefreshTowerCount(counts);
    };
    hooks.beginCreateRobots = [] {
        if (MyGameManager* mgr = MyGameManager::Instance()) mgr->BeginCreate();
    };
}

}  // namespace

// Fills the pool of ten name colours that GetNameColor uses up, and binds RPC names to methods. A
// method sent through SendRpc must be registered here under the same name constant, with arguments
// matching its parameters.
MyGameManager::MyGameManager() {
    ColorList = {Rgb(243, 108, 33), Rgb(0, 154, 214), Rgb(105, 80, 161), Rgb(127, 184, 14),
                 Rgb(215, 19, 69),  Rgb(255, 230, 0), Rgb(132, 51, 31),  Rgb(29, 149, 63),
                 Rgb(239, 91, 156), Rgb(36, 104, 162)};
    RegisterRpc(Method_DropArea, &MyGameManager::DropArea);
    RegisterRpc(Method_RefreshGameTime, &MyGameManager::RefreshGameTime);
    RegisterRpc(Method_RPC_RefreshFlagShow, &MyGameManager::RefreshFlagShow);
    RegisterRpc(Method_MyManagerAddBeans, &MyGameManager::MyManagerAddBeans);
}

// Fills the references from the scene's serialized fields. The strings are the keys of that data,
// so renaming a member is harmless but changing a key loses its link. A lookup may leave a
// reference empty, so the methods below test each one before use.
void MyGameManager::ApplyFields(const engine::FieldReader& fields) {
    EffectStay_T = FieldObject(*this, fields, "EffectStay_T");
    Canvas_T = FieldObject(*this, fields, "Canvas_T");
    timeText = FieldObject(*this, fields, "timeText");
    countDownText = FieldObject(*this, fields, "countDownText");
    deathPanelPrefab = fields.String("deathPanelPrefab", deathPanelPrefab);
    Ins_Layer_Top_3 = FieldObject(*this, fields, "Ins_Layer_Top_3");
    Ins_Layer_Top_2 = FieldObject(*this, fields, "Ins_Layer_Top_2");
    Ins_Layer_Top_1 = FieldObject(*this, fields, "Ins_Layer_Top_1");
    Ins_Layer_Bottom_1 = FieldObject(*this, fields, "Ins_Layer_Bottom_1");
    for (auto [key, ref] : {std::pair{"HandGuide", &HandGuide}, std::pair{"skillNum", &skillNum},
                            std::pair{"beSkillNum", &beSkillNum}, std::pair{"assistNum", &assistNum},
                            std::pair{"wndComboMono", &wndComboMono}, std::pair{"txtGuide_1", &txtGuide_1},
                            std::pair{"txtGuide_2", &txtGuide_2}, std::pair{"txtGuide_3", &txtGuide_3}})
        *ref = FieldObject(*this, fields, key);
    for (auto [key, ref] :
         {std::pair{"Obj_SettingPanel", &Obj_SettingPanel}, std::pair{"objPanelExit", &objPanelExit},
          std::pair{"Tog_Music", &Tog_Music}, std::pair{"Tog_MusicBg", &Tog_MusicBg},
          std::pair{"Tog_OperationFix", &Tog_OperationFix},
          std::pair{"Tog_OperationMove", &Tog_OperationMove}, std::pair{"Tog_Fps", &Tog_Fps},
          std::pair{"Tog_Ping", &Tog_Ping}, std::pair{"objOffline", &objOffline}, std::pair{"objBg", &objBg}})
        *ref = FieldObject(*this, fields, key);
    // The hero list is replaced only when the field is present; otherwise the current list stays.
    // SpawnHero's callers depend on it, since TemplateForModel searches nothing else.
    if (fields.Has("playerPrefabList")) playerPrefabList = fields.Strings("playerPrefabList");
    _notLeaveRoom = fields.Bool("_notLeaveRoom", _notLeaveRoom);
}

// The instance is set first so that code called from here on can find the manager. The hooks come
// last, once GameMode is in place.
void MyGameManager::Awake() {
    _instance = this;
    everySecTimer = 0.0f;
    UpdateOfflineMs();
    if (engine::GameObject* clock = timeText.Get()) clock->SetActive(true);
    InitSettingToggles();
    if (engine::GameObject* hint = objBg.Get()) hint->SetActive(false);
    if (engine::GameObject* panel = Obj_SettingPanel.Get()) panel->SetActive(false);
    if (engine::GameObject* badge = objOffline.Get())
        if (auto* tap = badge->GetComponent<engine::Button>()) {
            // The callbacks hold a checked reference instead of a raw pointer, because the tap or
            // the timer can come after the manager is gone; Get then returns null and nothing
            // happens.
            engine::Ref<MyGameManager> self(this);
            tap->onClick.AddListener([self] {
                MyGameManager* m = self.Get();
                engine::GameObject* hint = m ? m->objBg.Get() : nullptr;
                // Taps are ignored while the hint is showing, so one showing has one timer and an
                // older timer cannot hide a newer hint early.
                if (!hint || hint->activeSelf()) return;
                hint->SetActive(true);
                if (core::TimerSystem* timers = core::TimerSystem::Inst())
                    timers->AddTimer(2000, core::Callback<>([self] {
                                         if (MyGameManager* mm = self.Get())
                                             if (engine::GameObject* h = mm->objBg.Get()) h->SetActive(false);
                                     }));
            });
        }
    // A mode manager placed on the same object by the scene wins; otherwise one is created on its
    // own object, so GameMode is set either way.
    GameMode = GetComponent<GameModeManager>();
    if (!GameMode) GameMode = engine::GameObject::Create("GameModeManager")->AddComponent<GameModeManager>();
    InstallLaunchHooks();
}

// Spawning is skipped when there is no template list, when a local hero already exists, or when
// the launcher is reconnecting. Without a launcher the hero is still spawned, and CreateOne then
// works without a record. The countdown starts even if no hero was spawned.
void MyGameManager::Start() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (launch) launch->gameRoomState = match::GameRoomState::InGame;
    if (playerPrefabList.empty()) {
        core::DebugGame::LogError("MyGameManager: the hero template list is empty");
    } else if (characters::PlayerCtrl::LocalPlayerInstance()) {
        core::DebugGame::Log("Ignoring scene load for " +
                             engine::Engine::Get().scenes().GetActiveScene().name);
    } else if (!launch || !launch->onReconnect) {
        StartCoroutine("CreateOne", CreateOne(false));
    }
    // Gives null for a missing object as well as for an object without a text, so the launcher may
    // receive null labels.
    auto label = [](const engine::Ref<engine::GameObject>& go) {
        return go ? go->GetComponent<engine::Text>() : nullptr;
    };
    if (launch) launch->BeginGameTimeCountDown(label(timeText), label(countDownText));
    const int roomType = BattleProfile::RoomType();
    if (roomType >= 1 && roomType <= 3) StartCoroutine("LoopCreateBeans", LoopCreateBeans());
    if (roomType == 3) {
        // The solo room shows kills and deaths only.
        auto parentOf = [](const engine::Ref<engine::GameObject>& node) -> engine::Transform* {
            engine::GameObject* go = node.Get();
            return go ? go->transform().parent() : nullptr;
        };
        // The parent is moved, not the number itself, so whatever else sits under that parent
        // moves along with it.
        if (engine::Transform* p = parentOf(skillNum)) p->SetLocalPosition(engine::Vec3(0.0f));
        if (engine::Transform* p = parentOf(beSkillNum)) p->SetLocalPosition(engine::Vec3(90.0f, 0.0f, 0.0f));
        if (engine::Transform* p = parentOf(assistNum)) p->gameObject().SetActive(false);
    }
    if (roomType >= 8 && roomType <= 11)
        if (engine::GameObject* modeTime = MyGameMgr_Extensions::GetNewModeTimeText(*this))
            modeTime->SetActive(true);
    if (engine::GameObject* view = wndComboMono.Get()) hud::WndCombo::Instance().OnInit(view);
    const engine::Ref<engine::GameObject>* guides[] = {&txtGuide_1, &txtGuide_2, &txtGuide_3};
    for (int step = 1; step <= 3; ++step)
        if (engine::GameObject* go = guides[step - 1]->Get())
            if (auto* text = go->GetComponent<engine::Text>())
                text->SetText(core::CommonFunction::GetNewGuideString(step));
    // Tutorial steps run up to profile level 2, while EarlyTutorial, which changes the spawn
    // places, stops below 2. A player at level 2 therefore gets the steps but spawns at the usual
    // place.
    if (BattleProfile::IsOpenGuide() && BattleProfile::GuideLevel() <= 2) UpdateLocalGuide(1);
}

// Runs without an end of its own; StopAllCoroutines in LeaveRoom ends it. Each round draws a new
// wait, then tests the limit once before both calls, not between them. Nothing is created until
// the local hero exists.
engine::Routine MyGameManager::LoopCreateBeans() {
    for (;;) {
        co_await engine::WaitForSeconds(static_cast<float>(core::RandomTool::Range(3, 10)));
        if (static_cast<int>(AllBeansPosDic.size()) < maxBeansNum &&
            characters::PlayerCtrl::LocalPlayerInstance()) {
            CreateBeans(8, 0, engine::Vec3(1.0f), false);
            CreateBeans(2, 1, engine::Vec3(1.0f), false);
        }
    }
}

// Adds up frame times and redraws the shown ping once more than 2 seconds have passed. The timer
// restarts from zero, so the part above 2 seconds is dropped and the interval varies slightly with
// the frame rate.
void MyGameManager::Update() {
    everySecTimer += static_cast<float>(engine::Engine::Get().time().deltaTime);
    if (everySecTimer > 2.0f) {
        everySecTimer = 0.0f;
        UpdateOfflineMs();
    }
}

// Clears the shared instance only if it is still this one. If the next scene's manager has already
// run Awake, its registration must survive the destruction of the old one.
void MyGameManager::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

// The ping is a random number, not a measured delay. Don't base network decisions on pingValue.
void MyGameManager::UpdateOfflineMs() {
    pingValue = core::RandomTool::Range(20, 53);
}

// Goes from model ID to the model's name in the table, then to the first listed path whose last
// segment equals that name exactly. With a model named "Fire", "Heroes/Fire" matches and
// "Heroes/FireOld" does not. An unknown ID and a model without a template both give an empty
// string, which callers must treat as no spawn.
std::string MyGameManager::TemplateForModel(int modelId) const {
    const data::ModelData* model = data::RefModelList::Instance().GetDataByID(modelId);
    if (!model) return {};
    for (const std::string& path : playerPrefabList)
        if (TemplateName(path) == model->ModelName) return path;
    return {};
}

// The common end of every spawn path here. With roomObject set the hero is created as an object of
// the room, as for robots and CreateNewOne; otherwise it is created as this client's own. Returns
// null when instantiation fails or the template has no PlayerCtrl, and only usable heroes are
// added to spawned. The owner and the record are left to the caller.
characters::PlayerCtrl* MyGameManager::SpawnHero(const std::string& path, const engine::Vec3& pos,
                                                 const engine::Quat& rot, bool roomObject) {
    engine::GameObject* go = roomObject ? net::Network::InstantiateRoomObject(path, pos, rot)
                                        : net::Network::Instantiate(path, pos, rot);
    if (!go) return nullptr;
    auto* pc = go->GetComponent<characters::PlayerCtrl>();
    if (!pc) {
        engine::Debug::LogError("Hero template \"" + path + "\" has no PlayerCtrl");
        return nullptr;
    }
    spawned.emplace_back(pc);
    return pc;
}

// Spawns this client's hero from its own room record. With a launcher the record is required;
// without one the model stays 0 and there is no team. The place depends on the room type, and an
// early tutorial overrides it with seat 0.
engine::Routine MyGameManager::CreateOne(bool needRandom) {
    // Waiting for the end of the frame lets the rest of the scene's start-up run before the room
    // and the launcher are read.
    co_await engine::WaitForEndOfFrame();
    net::Room* room = net::Network::CurrentRoom();
    match::LaunchManager* launch = match::LaunchManager::instance();
    int modelIndex = 0;
    std::optional<match::PlayerPrivateData> record;
    if (launch) {
        std::optional<std::string> text;
        if (room)
            text = match::RoomDataExtensions::GetJson(
                *room, std::string(match::RoomDataExtensions::ID_Tick) + BattleProfile::PlayerID());
        core::JsonValue json;
        // Missing text, empty text, broken JSON and JSON that is not an object all end the same
        // way: the client leaves the room, since it cannot tell which hero it should play.
        bool ok = text && !text->empty();
        if (ok) {
            try {
                json = core::JsonUtilityPlus::ToObjectFromJS(*text);
                ok = json.IsObject();
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok) {
            net::Network::LeaveRoom();
            engine::Debug::LogError(kNoLocalRecord);
            co_return;
        }
        record.emplace(json);
        modelIndex = record->ModelId;
    }
    if (needRandom) modelIndex = core::RandomTool::Range(0, static_cast<int>(playerPrefabList.size()));
    const std::string path = TemplateForModel(modelIndex);
    if (path.empty()) {
        engine::Debug::LogError("MyGameManager: no hero template for model " + std::to_string(modelIndex));
        co_return;
    }
    const int roomType = BattleProfile::RoomType();
    engine::Vec3 pos(0.0f);
    engine::Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
    if (roomType == 1 || roomType == 2) {
        // Group 0 is used when the room has no position entry for the local team, or when there is
        // no room or launcher.
        int group = 0;
        if (room && launch) {
            net::IntIntMap teamPos = match::RoomDataExtensions::GetTeamPosID_Dic(*room);
            if (auto it = teamPos.find(launch->localPlayerTeamID); it != teamPos.end()) group = it->second;
        }
        pos = GetRandomPos(group);
    } else if (SeatedRoom(roomType)) {
        // The seat is the last four digits of the team ID, less one: 10003 gives 3 - 1 = 2, and a
        // plain 3 gives 2 as well. Without a record the result is -1, for which the lookups return
        // the origin and no rotation.
        const int seat = (record ? record->TeamID : 0) % 10000 - 1;
        rot = GetRandomRotation2(seat);
        pos = GetRandomPos2(seat);
    } else {
        co_return;  // room types 5, 6, 7 and others spawn no local hero
    }
    // Comes after the room type check, so the tutorial moves a hero but never makes one appear in
    // a room type that spawns none.
    const bool early = EarlyTutorial();
    if (early) {
        pos = GetRandomPos2(0);
        rot = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    if (characters::PlayerCtrl* pc = SpawnHero(path, pos, rot, false)) {
        pc->SetOwnerID(BattleProfile::PlayerID());
        // Called after SetOwnerID, because the log entry reads the owner from the hero. Seat -1
        // marks a spawn at a team point, and AI config 0 stands for the human player.
        NoteSpawn(pc, early ? 0 : SeatedRoom(roomType) ? (record ? record->TeamID : 0) % 10000 - 1 : -1, 0);
        if (early && engine::Resources::HasTemplate(kGuideArrow))
            if (engine::GameObject* arrow = engine::Resources::Instantiate(kGuideArrow, &pc->transform()))
                arrow->transform().SetLocalPosition(engine::Vec3(0.0f));
    }
}

// Does nothing when the launcher has no robots waiting, so no coroutine is started for an empty
// list.
void MyGameManager::BeginCreate() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (!launch || launch->RobotIDs.empty()) return;
    core::DebugGame::Log("开始创建机器人");
    StartCoroutine(BeginCreateRobot());
}

// Spawns one robot per kRobotInterval, waiting before the first one too, so that they do not all
// appear in the same frame.
engine::Routine MyGameManager::BeginCreateRobot() {
    // The launcher's list itself: ids added or removed while spawning are seen at the next step.
    for (size_t index = 0;; ++index) {
        match::LaunchManager* launch = match::LaunchManager::instance();
        if (!launch || index >= launch->RobotIDs.size()) co_return;
        co_await engine::WaitForSeconds(kRobotInterval);
        // The launcher and the length are read again because both can change during the wait; the
        // pointer and the check from before it may no longer hold.
        launch = match::LaunchManager::instance();
        if (!launch || index >= launch->RobotIDs.size()) co_return;
        CreateOneRobot(launch->RobotIDs[index], false, false, 0);
    }
}

// Reads a robot's record from the room, marks it created, gives it an AI config and writes it back
// under the same key. It also lowers the room's count of robots by one, so call it once per robot.
// Returns nothing, and changes nothing, when the record is missing or unreadable.
std::optional<match::PlayerPrivateData> MyGameManager::PrepareRobotRecord(const std::string& robotId,
                                                                          int aiConfig) {
    net::Room* room = net::Network::CurrentRoom();
    const std::string key = std::string(match::RoomDataExtensions::ID_Tick) + robotId;
    std::optional<std::string> text;
    if (room) text = match::RoomDataExtensions::GetJson(*room, key);
    core::JsonValue parsed;
    bool ok = text && !text->empty();
    if (ok) {
        try {
            parsed = core::JsonUtilityPlus::ToObjectFromJS(*text);
            ok = parsed.IsObject();
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (!ok) {
        engine::Debug::LogError(kNoRobotRecord);
        return std::nullopt;
    }
    core::DebugGame::Log("<Color=Cyan>获取到机器人数据：</Color>\n" + *text);
    // From here on room is not null: text is filled only through it, and a good parse needs text.
    match::PlayerPrivateData first(parsed);
    first.isCreated = true;
    core::JsonValue doc = first.ToJson();
    match::RoomDataExtensions::SetRoomRobotNum(*room, match::RoomDataExtensions::GetRoomRobotNum(*room) - 1);
    doc.Add("AIConfig", core::JsonValue(aiConfig));
    match::RoomDataExtensions::SetJson(*room, key, core::JsonUtilityPlus::ToStringForJS(doc));
    // The result is built from the written document, not from first, because the AI config was
    // added only to the document. The caller and the room thus hold the same values.
    return match::PlayerPrivateData(doc);
}

// Turns a prepared record into a hero in the scene. The record must be set before the lines that
// go through ppData, and it is copied into a new shared object, so later changes to the caller's
// record do not reach the hero. Returns null when there is no template or the spawn fails.
characters::PlayerCtrl* MyGameManager::BindRobot(const match::PlayerPrivateData& record,
                                                 const engine::Vec3& pos, const engine::Quat& rot) {
    const std::string path = TemplateForModel(record.ModelId);
    if (path.empty()) {
        engine::Debug::LogError("MyGameManager: no hero template for model " +
                                std::to_string(record.ModelId));
        return nullptr;
    }
    characters::PlayerCtrl* pc = SpawnHero(path, pos, rot, true);
    if (!pc) return nullptr;
    pc->SetPPData(std::make_shared<match::PlayerPrivateData>(record));
    pc->SetIsRobot(true);
    pc->SetOwnerID(record.PlayerID);
    pc->ppData()->BaseCtrl = pc;
    pc->ppData()->isConnected = true;
    return pc;
}

// Spawns one listed robot with a random AI config. Seated rooms use the seat from its team ID, as
// CreateOne does for the local hero; other rooms use a random point of its team. In the tutorial
// both are replaced by a seat for the current step, and the arrow and birth effect are added.
void MyGameManager::CreateOneRobot(const std::string& robotId, bool /*needmove*/, bool isGuid, int _index) {
    const int aiConfig = core::RandomTool::Range(1, 16);
    std::optional<match::PlayerPrivateData> record = PrepareRobotRecord(robotId, aiConfig);
    if (!record) return;
    net::Room* room = net::Network::CurrentRoom();
    const int roomType = BattleProfile::RoomType();
    engine::Vec3 pos(0.0f);
    engine::Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
    if (roomType == 9 || roomType == 3 || roomType == 10 || roomType == 11 || roomType == 8) {
        const int seat = record->TeamID % 10000 - 1;
        pos = GetRandomPos2(seat);
        rot = GetRandomRotation2(seat);
    } else {
        // Dereferencing room holds here because PrepareRobotRecord returns a record only when
        // there is a current room.
        net::IntIntMap teamPos = match::RoomDataExtensions::GetTeamPosID_Dic(*room);
        auto it = teamPos.find(record->TeamID);
        pos = GetRandomPos(it != teamPos.end() ? it->second : 0);
    }
    // Whether this is the tutorial comes from the profile or the caller, but the seat comes from
    // guideLevel, the step last set by UpdateLocalGuide. At step 8 an _index of 1 gives seat 3;
    // BeginCreateRobot passes 0, which gives seat 2. Seat 0 is the local hero's.
    const bool early = isGuid || EarlyTutorial();
    int guideSeat = 1;
    if (early) {
        // The tutorial's robots come in at the seats of its steps.
        guideSeat = guideLevel == 5 ? 2 : guideLevel == 8 ? _index + 2 : 1;
        pos = GetRandomPos2(guideSeat);
        rot = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    characters::PlayerCtrl* pc = BindRobot(*record, pos, rot);
    if (!pc) return;
    NoteSpawn(pc, early ? guideSeat : SeatedRoom(roomType) ? record->TeamID % 10000 - 1 : -1, aiConfig);
    if (!early) return;
    // The arrow hangs on the animated body when there is one, so it follows that body and not just
    // the hero's root.
    engine::Transform* body = pc->characterAni ? &pc->characterAni->transform() : &pc->transform();
    if (engine::Resources::HasTemplate(kGuideRobotArrow))
        if (engine::GameObject* arrow = engine::Resources::Instantiate(kGuideRobotArrow, body))
            arrow->transform().SetLocalPosition({0.0f, -1.2f, 0.0f});
    if (GamePool* pool = GamePool::instance())
        if (engine::GameObject* birth = pool->GetGO("Char_Birth", true))
            birth->transform().SetPosition({pos.x, 0.12f, pos.z});
}

// True below profile level 2 while the guide is open. Outside a live engine the profile answers
// level 10 and a closed guide, so this is false there.
bool MyGameManager::EarlyTutorial() {
    return BattleProfile::GuideLevel() < 2 && BattleProfile::IsOpenGuide();
}

// Ends once the hero has finished its set-up, or at once if it is destroyed. The reference is
// taken by value and resolved again each frame, because the hero can disappear between frames.
engine::Routine MyGameManager::waitCreateDown(engine::Ref<characters::PlayerCtrl> character) {
    for (;;) {
        characters::PlayerCtrl* pc = character.Get();
        if (!pc || pc->InitDown) co_return;
        co_await engine::NextFrame();
    }
}

// The robot stands exactly at pos, with no seat lookup, no tutorial override and no entry in the
// spawn log. If the record has not been written yet, nothing is spawned.
void MyGameManager::CreateRobotByModelId(int /*modelId*/, int idNumber, const engine::Vec3& pos) {
    // The launcher wrote the record with the model just before: the model comes from the record.
    std::optional<match::PlayerPrivateData> record =
        PrepareRobotRecord(std::to_string(idNumber), core::RandomTool::Range(1, 16));
    if (record) BindRobot(*record, pos, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Config 0 means "choose one at random"; any other value is used as given. The robot is created
// unrotated and then turned towards lookAt from where it stands.
void MyGameManager::CreateTestRobot(int configId, const std::string& robotId, const engine::Vec3& pos,
                                    const engine::Vec3& lookAt) {
    const int config = configId != 0 ? configId : core::RandomTool::Range(1, 16);
    std::optional<match::PlayerPrivateData> record = PrepareRobotRecord(robotId, config);
    if (!record) return;
    characters::PlayerCtrl* pc = BindRobot(*record, pos, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!pc) return;
    pc->transform().LookAt(lookAt);
    pc->TestAI = true;
}

// Brings a player's hero back from its room record as a room object that this client then takes
// over. Unlike a robot's record, this one is not changed or written back.
void MyGameManager::CreateNewOne(const std::string& playerId, const engine::Vec3& pos) {
    net::Room* room = net::Network::CurrentRoom();
    std::optional<std::string> text;
    if (room)
        text = match::RoomDataExtensions::GetJson(*room,
                                                  std::string(match::RoomDataExtensions::ID_Tick) + playerId);
    std::optional<match::PlayerPrivateData> record;
    if (text && !text->empty()) record = match::RoomDataExtensions::ParseRecord(*text, playerId);
    if (!record) {
        engine::Debug::LogError("数据未初始化，无法生成，请检查");
        return;
    }
    const std::string path = TemplateForModel(record->ModelId);
    if (path.empty()) return;
    // The hero is created half a unit above the point, and its reborn routine gets the same raised
    // position, so the two must stay in step.
    const engine::Vec3 raised = pos + engine::Vec3(0.0f, 0.5f, 0.0f);
    characters::PlayerCtrl* pc = SpawnHero(path, raised, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), true);
    if (!pc) return;
    pc->SetPPData(std::make_shared<match::PlayerPrivateData>(*record));
    pc->SetIsRobot(false);
    pc->SetOwnerID(record->PlayerID);
    pc->ppData()->BaseCtrl = pc;
    pc->ppData()->isConnected = true;
    if (net::NetworkView* view = net::NetworkView::Get(pc->gameObject()))
        view->TransferOwnership(net::Network::LocalPlayer());
    // Hidden until its reborn routine shows it at the point.
    pc->PlayerBodyActive(false);
    pc->SetStateCount(characters::PlayerState::HideSkin, 1);
    // The routine is started on the hero, not on the manager, so StopAllCoroutines in LeaveRoom
    // does not stop it.
    pc->StartCoroutine("PlayerDelayReborn", pc->PlayerDelayReborn(raised));
}

// Picks any seat regardless of team. An empty list or an empty entry gives the origin.
engine::Vec3 MyGameManager::GetRandomPos3() {
    auto seats = MyGameMgr_Extensions::GetRebornPositionList(*this);
    if (seats.empty()) return engine::Vec3(0.0f);
    const int index = core::RandomTool::Range(0, static_cast<int>(seats.size()));
    core::DebugGame::Log("GetRandomPos3 ========获取随机点==========> " + std::to_string(index));
    return seats[static_cast<size_t>(index)] ? seats[static_cast<size_t>(index)]->transform().position()
                                             : engine::Vec3(0.0f);
}

// The position is read from the hero at the time of the call, so note a spawn before anything
// moves it.
void MyGameManager::NoteSpawn(characters::PlayerCtrl* pc, int seat, int aiConfig) {
    spawnLog.push_back({pc->OwnerID(), pc->isRobot(), seat, aiConfig, engine::Engine::Get().time().time,
                        pc->transform().position()});
}

// Draws an index first and applies it to the points of one team. The list is taken to hold three
// teams of equal size: with 9 points the range is 0 to 3, the upper end excluded, so one of a
// team's 3 points is chosen. A team with only 2 valid points fails at index 2 with an error and
// the origin.
engine::Vec3 MyGameManager::GetRandomPos(int group) {
    std::vector<RebornPosition> all = MyGameMgr_Extensions::GetTeamRebornPositionList(*this);
    const int index = core::RandomTool::Range(0, static_cast<int>(all.size()) / 3);
    std::vector<engine::GameObject*> points;
    for (const RebornPosition& p : all)
        if (p.teamId == group)
            if (engine::GameObject* node = p.transformPos.Get()) points.push_back(node);
    if (points.empty() || index >= static_cast<int>(points.size())) {
        engine::Debug::LogError(kNoRebornPoint);
        return engine::Vec3(0.0f);
    }
    return points[static_cast<size_t>(index)]->transform().position();
}

// Despite its name nothing is random: the seat is an index counted from 0. A seat out of range,
// including -1, or an empty entry is logged and answered with the origin, so a hero still appears.
engine::Vec3 MyGameManager::GetRandomPos2(int seat) {
    core::DebugGame::Log("GetRandomPos2 ========按下标获取固定点==========> " + std::to_string(seat));
    auto seats = MyGameMgr_Extensions::GetRebornPositionList(*this);
    if (seat < 0 || seat >= static_cast<int>(seats.size()) || !seats[static_cast<size_t>(seat)]) {
        engine::Debug::LogError("MyGameManager: no seat " + std::to_string(seat) + " of " +
                                std::to_string(seats.size()) + "; the origin is used");
        return engine::Vec3(0.0f);
    }
    return seats[static_cast<size_t>(seat)]->transform().position();
}

// Uses the same seat test as GetRandomPos2 but stays silent, since the position lookup for that
// seat already logs the error.
engine::Quat MyGameManager::GetRandomRotation2(int seat) {
    auto seats = MyGameMgr_Extensions::GetRebornPositionList(*this);
    if (seat < 0 || seat >= static_cast<int>(seats.size()) || !seats[static_cast<size_t>(seat)])
        return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return seats[static_cast<size_t>(seat)]->transform().rotation();
}

// Each drawn colour is removed, so no two heroes share one until the ten are used up; after that
// everyone gets white.
engine::Color MyGameManager::GetNameColor() {
    if (ColorList.empty()) return engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    const int index = core::RandomTool::Range(0, static_cast<int>(ColorList.size()));
    engine::Color c = ColorList[static_cast<size_t>(index)];
    ColorList.erase(ColorList.begin() + index);
    return c;
}

// The step is stored even for players past the tutorial, but its effects apply only up to profile
// level 2. Step 2 adds a damage bonus to the local hero, and calling it again adds another one.
// Step 10 leaves the room after a delay.
void MyGameManager::UpdateLocalGuide(int Step) {
    guideLevel = Step;
    if (BattleProfile::GuideLevel() > 2) return;
    if (Step == 2) {
        if (characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance()) {
            auto addition = std::make_shared<skills::BufferAddition>();
            addition->SkillDamagePer = 4.0f;
            local->TotalAddition().AddProperty(addition);
        }
    } else if (Step == 10) {
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
            engine::Ref<MyGameManager> self(this);
            timers->AddTimer(2000, core::Callback<>([self] {
                                 if (MyGameManager* m = self.Get()) m->LeaveRoom();
                             }));
        }
    }
}

void MyGameManager::InitSettingToggles() {
    core::MgrMusic* music = core::MgrMusic::Instance();
    auto toggle = [](const engine::Ref<engine::GameObject>& go) {
        return go ? go->GetComponent<engine::Toggle>() : nullptr;
    };
    auto click = [] {
        if (core::MgrMusic* m = core::MgrMusic::Instance()) m->SoundPlay(3, 1.0f);
    };
    // During team talk both sound switches are shown off, whatever the stored choice is; the
    // stored values are not touched by this.
    const bool talk = core::MgrMusic::isTeamTalk();
    // Initial values first, without their handlers, so that setting them plays nothing.
    if (engine::Toggle* t = toggle(Tog_MusicBg)) {
        t->SetIsOnWithoutNotify(music && music->isPlayBGM() && !talk);
        t->onValueChanged.AddListener([click](bool on) {
            click();
            // The choice is stored before ResetIsOn, so that whatever is read back there is
            // already the new value.
            data::GameDataManager::SetSystemMusic(on ? "1" : "0");
            if (core::MgrMusic* m = core::MgrMusic::Instance()) {
                m->ResetIsOn();
                if (on)
                    m->BGMPlay(4, 1.0f);
                else
                    m->BGMPause();
            }
        });
    }
    if (engine::Toggle* t = toggle(Tog_Music)) {
        t->SetIsOnWithoutNotify(music && music->isPlayClip() && !talk);
        t->onValueChanged.AddListener([click](bool on) {
            click();
            data::GameDataManager::SetSystemMusicBg(on ? "1" : "0");
            if (core::MgrMusic* m = core::MgrMusic::Instance()) m->ResetIsOn();
        });
    }
    // One setting is shown by two switches with opposite values. Only the fixed one has a handler
    // that stores it: on writes 0 and clears BattleOpType, off writes 1 and sets it. The moving
    // one just receives its starting value here.
    const bool moveMode = music && music->BattleOpType;
    if (engine::Toggle* t = toggle(Tog_OperationFix)) {
        t->SetIsOnWithoutNotify(!moveMode);
        t->onValueChanged.AddListener([click](bool on) {
            click();
            engine::PlayerPrefs::SetInt(core::MgrMusic::BattleOpTypeKey, on ? 0 : 1);
            if (core::MgrMusic* m = core::MgrMusic::Instance()) m->BattleOpType = !on;
        });
    }
    if (engine::Toggle* t = toggle(Tog_OperationMove)) t->SetIsOnWithoutNotify(moveMode);
    for (const auto* ref : {&Tog_Fps, &Tog_Ping})
        if (engine::Toggle* t = toggle(*ref)) t->onValueChanged.AddListener([click](bool) { click(); });
}

void MyGameManager::OpenSettingWnd() {
    if (engine::GameObject* panel = Obj_SettingPanel.Get()) panel->SetActive(true);
}

// The exit question is closed as well, so it does not stay open without the settings panel behind
// it.
void MyGameManager::CloseSettingWnd() {
    if (engine::GameObject* panel = Obj_SettingPanel.Get()) panel->SetActive(false);
    ClosePanelExitWnd();
}

void MyGameManager::OpenPanelExitWnd() {
    if (engine::GameObject* panel = objPanelExit.Get()) panel->SetActive(true);
}

void MyGameManager::ClosePanelExitWnd() {
    if (engine::GameObject* panel = objPanelExit.Get()) panel->SetActive(false);
}

// Hides the controls and stops this manager's coroutines first, so no more beans or robots are
// created while leaving. It can be called again after the room is left, since the network call is
// made only while in a room.
void MyGameManager::LeaveRoom() {
    if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
        controls->gameObject().SetActive(false);
    StopAllCoroutines();
    if (net::Network::InRoom()) net::Network::LeaveRoom();
}

// Sends this client's match time to all clients through the buffered target. OnPlayerEnteredRoom
// sends the same RPC to the newcomer alone.
void MyGameManager::AdjustGameTime() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (net::NetworkView* view = networkView(); view && launch)
        view->SendRpc(Method_RefreshGameTime, net::RpcTarget::AllBuffered, launch->gameTimeFloat);
}

// Registers a tower under its number so that RefreshFlagShow can find it. The first living tower
// keeps the number; a later one with the same number is reported and not stored.
void MyGameManager::AddFlag(CaptureFlagSystem* cfs) {
    if (!cfs) return;
    auto [it, added] = flagSysDict.try_emplace(cfs->flagNum, cfs);
    if (added) return;
    if (!it->second) {
        it->second = cfs;  // the first one is gone with its scene part: the number is free again
        return;
    }
    // A scene with two towers of one number is a data fault worth seeing.
    engine::Debug::LogError(kDuplicateFlag + cfs->gameObject().name());
}

// Runs on each client that receives the RPC. An unknown number or a tower that is already gone is
// ignored, as the message may arrive when the local scene lacks that tower.
void MyGameManager::RefreshFlagShow(int flagnum, int teamid, int point, bool returnToNobody) {
    auto it = flagSysDict.find(flagnum);
    CaptureFlagSystem* tower = it == flagSysDict.end() ? nullptr : it->second.Get();
    if (!tower) return;
    if (TowerPointCtrl* marker = tower->myTower.Get()) marker->SetPoint(teamid, point, returnToNobody);
}

// Expects the counts of teams 1 to 3 at index 0 to 2. The link from team to label is built on the
// first usable call; while the local team is still unknown the dictionary stays empty, so the next
// call tries again.
void MyGameManager::RefreshTowerCount(const std::vector<uint8_t>& countArray) {
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (teamFlagCountText_Dict.empty()) {
        const auto labels = MyGameMgr_Extensions::GetTowerCountTextList(*this);
        const int local = launch ? launch->localPlayerTeamID : 0;
        // Team 1, 2, 3 -> label index, by the local team.
        static const int kOrder[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
        if (local < 1 || local > 3) {
            core::DebugGame::Log("初始化未获取到localPlayerTeamID=" + std::to_string(local));
        } else if (labels.size() >= 3) {
            for (int team = 1; team <= 3; ++team)
                teamFlagCountText_Dict[team] = labels[static_cast<size_t>(kOrder[local - 1][team - 1])];
        }
    }
    if (teamFlagCountText_Dict.size() < 3 || countArray.size() < 3) {
        core::DebugGame::LogError("旗帜计数设置有误，请检查！teamFlagCountText_Dict.Count =" +
                                  std::to_string(teamFlagCountText_Dict.size()) + "|countArray.Length" +
                                  std::to_string(countArray.size()));
        return;
    }
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    for (int team = 1; team <= 3; ++team) {
        const int count = countArray[static_cast<size_t>(team - 1)];
        if (engine::GameObject* label = teamFlagCountText_Dict[team].Get())
            if (auto* t = label->GetComponent<engine::Text>()) t->SetText(std::to_string(count));
        if (!local || local->ppData()->TeamID != team) continue;
        if (engine::GameObject* add = TowerAddNumTxt.Get()) {
            // The bonus shown is ten per tower, so 3 towers show 30. With no tower the whole
            // parent is hidden instead of showing 0.
            if (auto* t = add->GetComponent<engine::Text>()) t->SetText(std::to_string(count * 10));
            if (engine::GameObject* parent = add->ParentObject()) parent->SetActive(count * 10 != 0);
        }
    }
}

// Creates the canvas on first use and keeps it, hidden, for later deaths. Zero or less hides it;
// even then a first call creates it.
void MyGameManager::ShowRebornCountDown(int num) {
    if (!rebornCountDownObj) {
        rebornCountDownObj = engine::Resources::Instantiate("Canvas_RebornCountDown");
        if (engine::GameObject* canvas = rebornCountDownObj.Get()) {
            for (engine::Text* t : canvas->GetComponentsInChildren<engine::Text>(true)) {
                // The number's label is recognised by its placeholder text of fewer than 3 bytes;
                // if several match, the last one is used. A longer placeholder in the template
                // would leave the countdown without a number.
                if (t->text().size() < 3) rebornCountDownText = &t->gameObject();
            }
        }
    }
    engine::GameObject* obj = rebornCountDownObj.Get();
    if (!obj) return;
    if (num <= 0) {
        obj->SetActive(false);
        return;
    }
    obj->SetActive(true);
    if (engine::GameObject* label = rebornCountDownText.Get())
        if (auto* t = label->GetComponent<engine::Text>()) t->SetText(std::to_string(num));
}

// Creates the death panel at the first death and shows the same one again afterwards. The
// callbacks are registered on every call, because reborn belongs to this death. Without a
// template, reborn is never passed on.
void MyGameManager::Death(std::function<void()> reborn) {
    engine::GameObject* panel = deathPanel_T.Get();
    if (!panel) {
        engine::Transform* canvas = Canvas_T ? &Canvas_T->transform() : nullptr;
        panel = deathPanelPrefab.empty() ? nullptr : engine::Resources::Instantiate(deathPanelPrefab, canvas);
        if (!panel) return;
        deathPanel_T = panel;
        // The local placement is reset only after the move to the top layer, because position and
        // scale are relative to the new parent.
        if (engine::GameObject* layer = Ins_Layer_Top_3.Get())
            panel->transform().SetParent(&layer->transform(), false);
        panel->transform().SetLocalPosition(engine::Vec3(0.0f));
        panel->transform().SetLocalScale(engine::Vec3(1.0f));
    } else {
        panel->SetActive(true);
    }
    if (auto* dp = panel->GetComponentInChildren<hud::DeathPanel>(true)) {
        engine::Ref<MyGameManager> self(this);
        dp->regDeathDelegate(std::move(reborn), [self] {
            if (MyGameManager* m = self.Get()) m->LeaveRoom();
        });
    }
}

// Only the master client answers, so a newcomer receives one match time and not one from every
// client.
void MyGameManager::OnPlayerEnteredRoom(const net::Player& player) {
    core::DebugGame::Log("玩家连接游戏： " + player.NickName());
    match::LaunchManager* launch = match::LaunchManager::instance();
    if (!net::Network::IsMasterClient() || !launch) return;
    if (net::NetworkView* view = networkView())
        view->SendRpcTo(Method_RefreshGameTime, player, launch->gameTimeFloat);
}

// An ID shorter than 4 characters is treated as unreadable and nothing is cleaned up for it. In
// room types 8 to 11 the master deals the leaver's hero a very large hit; limiting this to the
// master keeps it from being dealt once per client.
void MyGameManager::OnPlayerLeftRoom(const net::Player& player) {
    const std::string& playerId = player.NickName();
    if (playerId.size() < 4) {
        core::DebugGame::LogError("断开连接的玩家ID无法获取");
        return;
    }
    core::DebugGame::Log("玩家断开连接： " + playerId);
    const int roomType = BattleProfile::RoomType();
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    if (net::Network::IsMasterClient() && roomType >= 8 && roomType <= 11 && rooms)
        if (auto* character = dynamic_cast<characters::CharacterBaseCtrl*>(rooms->GetPlayerCtrl(playerId)))
            character->OnDamage(10000, playerId, nullptr, 0, nullptr, 0.0f);
    // Comes after the hit, which needs the player to be still listed to find the hero.
    if (rooms) rooms->RemovePlayer(playerId);
    if (hud::HpUIRoot* bars = hud::HpUIRoot::Instance()) bars->Delete(playerId);
}

// Passes the arena change on to the running mode's listeners; without a mode or a notifier the
// message is dropped.
void MyGameManager::DropArea(int lavaStateInt, int index) {
    if (GameModeManager* m = GameModeManager::Instance())
        if (GameModeBase* mode = m->GameMode(); mode && mode->Notify())
            mode->Notify()->broadcast(core::ModeMsg::DropArea, lavaStateInt, index);
}

// Overwrites the launcher's clock with the sender's value, without allowing for the time the
// message took.
void MyGameManager::RefreshGameTime(float gTime) {
    core::DebugGame::Log("<Color=Blue>刷新游戏时间</Color>");
    if (match::LaunchManager* launch = match::LaunchManager::instance()) launch->gameTimeFloat = gTime;
}

// Here the menu scene is loaded, not in LeaveRoom, so it happens after the network has confirmed
// the exit. At level 0 no scene is loaded.
void MyGameManager::OnLeftRoom() {
    engine::Resources::UnloadUnusedAssets();
    if (match::LaunchManager::nowLevel != 0) engine::Engine::Get().scenes().LoadScene("Scene_Ui_New");
}

// Acts on the return to the game, not on leaving it. If LookAds is set, that return is let through
// once; otherwise the match ends through the mode's GameOver or the player leaves the room,
// depending on _notLeaveRoom.
void MyGameManager::OnApplicationPause(bool paused) {
    core::DebugGame::Log(std::string("暂停：") + (paused ? "True" : "False"));
    if (paused) return;
    if (!LookAds) {
        GameModeManager* m = GameModeManager::Instance();
        GameModeBase* mode = m ? m->GameMode() : nullptr;
        if (_notLeaveRoom) {
            engine::Debug::LogError("退出了");
            if (mode) mode->GameOver();
        } else {
            // A lava match left this way still hands its ranking so far to the launcher.
            const int type = BattleProfile::RoomType();
            // Must come before LeaveRoom, while the mode and its ranking are still in use. For a
            // mode of another class the cast gives null and nothing is handed over.
            if (type == 8 || type == 9 || type == 10 || type == 11)
                if (auto* lava = dynamic_cast<GameMode_WarlockBattle*>(mode)) lava->ForceOutRoom();
            LeaveRoom();
        }
    }
    // The exemption is used up by one return, so whoever sets LookAds must set it again for the
    // next interruption.
    LookAds = false;
}

// Makes the battle components known by their type names, so it has to run before a scene that
// names them is loaded. A new component of this kind must be added here too. The hooks are
// installed as well, so the launcher can ask for the manager before any Awake has run.
void RegisterBattleComponents() {
    engine::ComponentRegistry::Register<MyGameManager>(MyGameManager::kTypeName);
    engine::ComponentRegistry::Register<GameModeManager>(GameModeManager::kTypeName);
    engine::ComponentRegistry::Register<MyGameMgr_Extensions_Lava>(MyGameMgr_Extensions_Lava::kTypeName);
    engine::ComponentRegistry::Register<MyGameMgr_Extensions_Normal>(MyGameMgr_Extensions_Normal::kTypeName);
    engine::ComponentRegistry::Register<MyGameMgr_Extensions_LavaGuide>(
        MyGameMgr_Extensions_LavaGuide::kTypeName);
    engine::ComponentRegistry::Register<MyGameMgr_Extensions_Team>(MyGameMgr_Extensions_Team::kTypeName);
    characters::PlayerCtrl::Register();
    hud::RegisterHudComponents();
    GamePool::Register();
    skills::RegisterBuffComponents();  // the buff pickup and the effect pools
    RegisterArenaComponents();         // the lava arena, its zones and the revive window
    hud::RegisterSliderBarComponents();
    RegisterCaptureFlagComponents();
    InstallLaunchHooks();
}

}  // namespace battle

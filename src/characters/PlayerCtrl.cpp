/*
 * Takes a hero from creation to readiness for battle and maintains its score, state counters,
 * health limits and cast effects. Start launches a first-frame coroutine that either removes an
 * abandoned copy or starts the long set-up coroutine. That one polls for an owner id and a level,
 * then replaces the constructor's record with the one stored in the room, and the later steps read
 * their level, score, team and weapon from it. Heroes also share a reference to the local player,
 * which team registration waits for. InitDown is set only at the end of a completed set-up.
 */
#include "characters/PlayerCtrl.h"

#include "ai/AIControlComponent.h"
#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "battle/pools/GamePool.h"
#include "characters/ArmouredComBase.h"
#include "core/audio/MgrMusic.h"
#include "core/events/FightMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "core/util/DebugGame.h"
#include "core/util/RandomTool.h"
#include "data/tables/RefTables.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Serialization.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiLayout.h"
#include "hud/HpUIRoot.h"
#include "hud/FollowTarget.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/SearchSystem.h"
#include "match/LaunchManager.h"
#include "match/NetSyncBase.h"
#include "match/RoomDataExtensions.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkState.h"
#include "net/NetworkView.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/WeaponComponent.h"

#include <cmath>

namespace characters {

namespace {

constexpr int kRoomTeam = 1;
// Room type with its own branches below: AI_Init forces weapon 1, RefreshPPData sets 50 health,
// and set-up puts the local hero under robot control.
constexpr int kRoomGuide = 11;

// An object with no network view counts as not owned here.
bool OwnedHere(const engine::GameObject& go) {
    const net::NetworkView* view = net::NetworkView::Get(go);
    return view && view->IsMine();
}

}  // namespace

void PlayerCtrl::Register() {
    engine::ComponentRegistry::Register<PlayerCtrl>(kTypeName);
    engine::ComponentRegistry::Register<ai::AIControlComponent>(ai::AIControlComponent::kTypeName);
    RegisterArmourComponents();
}

PlayerCtrl::PlayerCtrl() : _powerAddition(std::make_shared<skills::BufferAddition>()) {
    // On creation: a hero, its record bound to it, every counter at Normal, full health.
    _characterType = CharacterType::Player;
    _ppData->isConnected = true;
    RefreshPlayerStateTo(PlayerState::Normal);
    health = maxhealth;
    moveSpeedDefault = 3.9f;
    moveSpeed = 3.9f;
    RegisterHeroRpcs();
}

PlayerCtrl::~PlayerCtrl() {
    // The network state is touched only while an engine exists, so a hero destroyed after engine
    // shutdown skips the removal.
    if (engine::Engine::Current()) net::NetworkState::Get().RemoveCallbackTarget(this);
}

void PlayerCtrl::ApplyFields(const engine::FieldReader& fields) {
    CharacterBaseCtrl::ApplyFields(fields);
    searchPath = fields.String("search_T", searchPath);
    joyStickPanelTemplate = fields.String("joyStickPanel", joyStickPanelTemplate);
    AreaNumber = fields.Int("AreaNumber", AreaNumber);
}

void PlayerCtrl::Awake() {
    CharacterBaseCtrl::Awake();
    search_T = FindChild(searchPath);
    // Master switches reach the hero only while it is active and enabled.
    net::NetworkState::Get().AddCallbackTarget(this, this);
}

// Looks the controller up on first use and keeps it. An empty handle triggers a new lookup on each
// call, so a component added later is still found.
engine::CharacterController* PlayerCtrl::Mover() {
    if (engine::CharacterController* m = _mover.Get()) return m;
    engine::CharacterController* m = GetComponent<engine::CharacterController>();
    _mover = m;
    return m;
}

net::NetworkView* PlayerCtrl::View() {
    if (net::NetworkView* v = _view.Get()) return v;
    net::NetworkView* v = net::NetworkView::Get(gameObject());
    _view = v;
    return v;
}

void PlayerCtrl::Start() {
    // Links the record made in the constructor. Set-up has to repeat this once the room's record
    // has replaced it.
    _ppData->BaseCtrl = this;
    // One time slot per flag. The count is raised to at least 0 before the cast, because a
    // negative int turned into size_t would ask for an enormous list.
    if (match::LaunchManager* launch = match::LaunchManager::instance())
        flagTimeList.assign(static_cast<size_t>(std::max(0, launch->CaptureFlagCount)), 0.0f);
    // The hero has to survive a scene change, since set-up may still be polling for the battle
    // level when one happens.
    gameObject().SetDontDestroyOnLoad(true);
    StartCoroutine(IE_FirstFrame());
}

engine::Routine PlayerCtrl::IE_FirstFrame() {
    // A hero nobody owns on the master is an abandoned copy: it is taken out of the room.
    for (;;) {
        // The body runs at most once: it either breaks out to carry on or destroys the hero and
        // ends. Robots, and heroes on clients other than the master, carry on even without an
        // owner.
        const net::NetworkView* view = net::NetworkView::Get(gameObject());
        bool ownerless = !view || view->Owner() == nullptr;
        if (_isRobot || !ownerless || !net::Network::IsMasterClient()) break;
        net::Network::Destroy(&gameObject());
        co_await engine::WaitForEndOfFrame();
        co_return;
    }
    if (match::LaunchManager* launch = match::LaunchManager::instance())
        match::LaunchExtensions_Player::AddPlayerObj(*launch, &gameObject());
    onRebornHide = false;
    sceneLoadedToken = engine::Engine::Get().scenes().AddSceneLoaded(
        [](const engine::Scene&, engine::LoadSceneMode) {}, this);
    StartCoroutine("addObjectInSceneLoaded", addObjectInSceneLoaded());
}

void PlayerCtrl::Init() {
    CharacterBaseCtrl::Init();
    _notify->add(core::FightMsg::CreateSpeedDownArea, core::Bind(this, &PlayerCtrl::CreateSpeedDownArea));
}

void PlayerCtrl::CreateSpeedDownArea(const std::string& /*name*/, const engine::Vec3& pos) {
    // With no pool, or no object from it, the event is ignored.
    if (engine::GameObject* area =
            battle::GamePool::instance() ? battle::GamePool::instance()->GetGO("2003_1", true) : nullptr)
        area->transform().SetPosition(pos);
}

// Settles the weapon before the base class runs its own AI set-up. Outside guide rooms the model's
// row decides; a model without a row leaves the WeaponId already in the record.
void PlayerCtrl::AI_Init() {
    const int roomType = battle::BattleProfile::RoomType();
    if (roomType == kRoomGuide) {
        _ppData->WeaponId = 1;
    } else if (const data::ModelData* model = data::RefModelList::Instance().GetDataByID(_ppData->ModelId)) {
        _ppData->WeaponId = model->WeaponId;
    }
    // A weapon id the weapon table does not hold gives the hero no weapon, never a crash.
    if (data::RefWeaponList::Instance().GetDataByID(_ppData->WeaponId)) {
        _wponComponent = std::make_unique<skills::WeaponComponent>();
        _wponComponent->Init(this, _ppData->WeaponId);
    } else {
        _wponComponent.reset();
        engine::Debug::LogError("WeaponList: no row with id " + std::to_string(_ppData->WeaponId) +
                                " for hero " + _ownerID + " (model " + std::to_string(_ppData->ModelId) +
                                "); the hero has no weapon");
    }
    CharacterBaseCtrl::AI_Init();
}

// Adds a score change to the three totals that _scoreStr keeps joined by '@'. For example,
// "3@0@12" with {1, 2, 3} becomes "4@2@15". A fourth entry, when the array has exactly four, goes
// to playerScore instead of the string.
void PlayerCtrl::AddScoreToPlayer(const std::vector<int32_t>& scoreArray) {
    std::array<int, 3> current{0, 0, 0};
    size_t start = 0;
    // Parts that are missing, empty, not numeric or too large for int count as 0, so "7@@x" reads
    // as 7, 0, 0 and an empty string as three zeros.
    for (int i = 0; i < 3; ++i) {
        const size_t at = _scoreStr.find('@', start);
        const std::string part =
            _scoreStr.substr(start, at == std::string::npos ? std::string::npos : at - start);
        try {
            current[static_cast<size_t>(i)] = part.empty() ? 0 : std::stoi(part);
        } catch (const std::exception&) {
            current[static_cast<size_t>(i)] = 0;
        }
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // Sums in 64 bits, kept within int: a call's numbers cannot overflow the counters.
    auto sum = [](long long x, long long y) {
        return static_cast<int>(
            std::clamp(x + y, static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX)));
    };
    // Short arrays are padded with zeros so that the three sums below can index safely; entries
    // past the third never reach the string.
    std::vector<int32_t> totals = scoreArray;
    totals.resize(std::max<size_t>(totals.size(), 3), 0);
    for (size_t i = 0; i < 3; ++i) totals[i] = sum(totals[i], current[i]);
    if (scoreArray.size() == 4) playerScore = sum(playerScore, scoreArray[3]);
    _scoreStr = std::to_string(totals[0]) + "@" + std::to_string(totals[1]) + "@" + std::to_string(totals[2]);
}

// Leaves exactly one counter at 1. Any other state, stacked or not, is lost, so this replaces
// states rather than adding one.
void PlayerCtrl::RefreshPlayerStateTo(PlayerState targetState) {
    _playerStateNum.fill(0);
    _playerStateNum[static_cast<size_t>(targetState)] = 1;
}

// Turns the profile's chosen buff into a 15% bonus for a hero that is not a robot: 1 raises skill
// damage, 2 health, 3 speed. The bonus must join _totalAddition before RefreshPPData, which reads
// the health share from there. Writing 0 back to the profile spends the buff, so a later call
// finds nothing to apply.
void PlayerCtrl::BuffInit() {
    if (_isRobot) return;
    const int type = battle::BattleProfile::PlayerBattleBuffType();
    if (type <= 0) return;
    auto addition = std::make_shared<skills::BufferAddition>();
    if (type == 3) addition->PlayerSpeedPer = 0.15f;
    if (type == 2) addition->PlayerHpPer = 0.15f;
    if (type == 1) addition->SkillDamagePer = 0.15f;
    _totalAddition->AddProperty(addition);
    RefreshPPData(_ppData->playerMaxHealth);
    battle::BattleProfile::SetPlayerBattleBuffType(0);
}

// Recomputes maximum health and resets the record's rates. The argument is the maximum before the
// change, so only the difference is added to health: in room type 9 with a 0.15 bonus the maximum
// becomes 230, and a previous 200 gives 30 more health. Room types without a branch keep the
// maximum already in the record.
void PlayerCtrl::RefreshPPData(int _curMaxHeadth) {
    const float p = _totalAddition->Add().PlayerHpPer;
    const int roomType = battle::BattleProfile::RoomType();
    if (roomType == 9 || roomType == 10 || roomType == 8)
        _ppData->playerMaxHealth = static_cast<int>(std::lround((1.0f + p) * 200.0f));
    else if (roomType == kRoomGuide)
        _ppData->playerMaxHealth = 50;
    if (p > 0) core::DebugGame::Log("RefreshPPData maxHealth " + std::to_string(_ppData->playerMaxHealth));
    // Rates go back to neutral, 1 for speed and AP and 0 for the others, so whatever had been
    // built up in them is dropped by each call.
    _ppData->playerReduceRate = 0;
    _ppData->playerSpeedRate = 1;
    _ppData->playerApRate = 1;
    _ppData->playerCoolCDRate = _ppData->playerDoubleRate = _ppData->playerVampireRate = 0;
    _ppData->playerRegionValue = 0;
    _ppData->playerBloodRate = _ppData->playerExpRate = 0;
    _ppData->player_5011_Rate = _ppData->player_5012_Rate = _ppData->player_5013_Rate = 0;
    _ppData->player_5014_Value = _ppData->player_5015_Value = 0;
    // The new maximum is in place before Base_AddBlood changes health. The difference is negative
    // when the maximum shrinks.
    maxhealth = _ppData->playerMaxHealth;
    Base_AddBlood(_ppData->playerMaxHealth - _curMaxHeadth, true);
    _scale = 1.0f;
}

// Sets the hero up once its owner and level are known. The numbers in the step comments are
// labels, not the running order: 12 comes before 11, for instance. Moving a step means checking
// what it reads, since many depend on the record, _isRobot or localPlayer having been set further
// up.
engine::Routine PlayerCtrl::addObjectInSceneLoaded() {
    co_await engine::WaitForSeconds(0.1f);
    const int roomType = battle::BattleProfile::RoomType();
    // 1-2: poll until a battle scene is loaded and the owner id is known.
    for (;;) {
        const net::NetworkView* view = net::NetworkView::Get(gameObject());
        // An id of two characters or fewer counts as unknown and is filled from the owner's
        // nickname. A two-letter nickname therefore keeps the loop polling.
        if (_ownerID.size() <= 2 && view && view->Owner()) _ownerID = view->Owner()->NickName();
        if ((match::LaunchManager::nowLevel != 0 || roomType == kRoomGuide) && _ownerID.size() > 2) break;
        co_await engine::WaitForSeconds(0.1f);
    }
    // Fetched after the last wait, because a pointer taken before a co_await may be stale on
    // resuming. From here to the end the routine does not wait again, so these pointers serve all
    // the later steps.
    match::LaunchManager* launch = match::LaunchManager::instance();
    net::NetworkView* view = net::NetworkView::Get(gameObject());
    // 3: the local player's own hero is owned here and hears the match.
    if (_ownerID == battle::BattleProfile::PlayerID()) {
        // The hero and its animated body can carry separate network views, so ownership is moved
        // on both.
        if (view) view->TransferOwnership(net::Network::LocalPlayer());
        if (engine::GameObject* body = characterAni.Get())
            if (net::NetworkView* bodyView = net::NetworkView::Get(*body))
                bodyView->TransferOwnership(net::Network::LocalPlayer());
        if (!GetComponent<engine::AudioListener>()) gameObject().AddComponent<engine::AudioListener>();
    }
    // Read after the transfers above, so that the branches below work with the ownership they
    // leave behind.
    const bool mine = OwnedHere(gameObject());
    // 4-6
    _maxOccupation = 10000;
    if (engine::GameObject* body = characterAni.Get())
        body->transform().SetLocalPosition({0.0f, -0.834f, 0.0f});
    // _isRobot still has its earlier value here; the record's flag is copied in at step 13.
    if (mine && !_isRobot)
        if (core::MgrMusic* music = core::MgrMusic::Instance()) music->BGMPlay(4, 1.0f);
    Init();
    _hp = hud::HpUIRoot::Get(_ownerID);
    // 7-9: the record in the room.
    std::optional<std::string> text;
    if (net::Room* room = net::Network::CurrentRoom())
        text = match::RoomDataExtensions::GetJson(*room,
                                                  std::string(match::RoomDataExtensions::ID_Tick) + _ownerID);
    // A missing, empty, unparsable or non-object record logs an error and ends set-up at this
    // point. The constructor's record then stays in use and InitDown is not set.
    if (!text || text->empty()) {
        engine::Debug::LogError(std::string(kNoRecordError) + _ownerID);
        co_return;
    }
    core::JsonValue json;
    try {
        json = core::JsonUtilityPlus::ToObjectFromJS(*text);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(kNoRecordError) + _ownerID + " (" + e.what() + ")");
        co_return;
    }
    if (!json.IsObject()) {
        engine::Debug::LogError(std::string(kNoRecordError) + _ownerID);
        co_return;
    }
    // This is a new object, so the back pointer and the connected flag given to the earlier record
    // have to be set again.
    _ppData = std::make_shared<match::PlayerPrivateData>(json);
    _ppData->BaseCtrl = this;
    _ppData->isConnected = true;
    AIConfigId = json.HasKey("AIConfig") ? json.Get("AIConfig").GetInt() : 0;
    // 10
    _scoreStr = std::to_string(_ppData->ScoreArray[0]) + "@" + std::to_string(_ppData->ScoreArray[1]) + "@" +
                std::to_string(_ppData->ScoreArray[2]);
    // The last-seen values start equal to the loaded ones, so comparing them shows no change yet.
    lastScoreStr = _scoreStr;
    playerLevel = _ppData->Level;
    playerExp = lastExp = _ppData->PlayerExp;
    playerScore = lastScore = _ppData->PlayerScore;
    // 12
    _notify->add(core::FightMsg::SyncTestSkill, core::Bind(this, &PlayerCtrl::SyncTestSkill));
    _notify->add(core::FightMsg::TestChangeWpon, core::Bind(this, &PlayerCtrl::TestChangeSkill));
    _notify->add(core::FightMsg::AddScoreToPlayer, core::Bind(this, &PlayerCtrl::AddScoreToPlayer));
    // 11
    if (battle::MyGameManager* mgr = battle::MyGameManager::Instance())
        _ppData->NameColor = mgr->GetNameColor();
    // 13: a robot's walking speed uses the level it has at this point (the template's).
    _isRobot = _ppData->isRobot;
    // Each level below 5 costs 5% of the speed: level 5 walks at 3.9, level 1 at 3.9 * 0.8 = 3.12.
    if (_isRobot && roomType != kRoomGuide)
        moveSpeedDefault = 3.9f * (1.0f - 0.05f * static_cast<float>(5 - AiLevel));
    // Taken after the robot adjustment, so it holds the slowed speed for a low-level robot.
    _initSpeed = moveSpeedDefault;
    // 16
    _ppData->heroPassiveSkillID = 0;
    InitBaseHeroPassiveSkillByID(0);
    // 17: the robot's level.
    if (roomType == 10) {
        AiLevel = _ppData->ModelId >= 45 ? core::RandomTool::Range(2, 6) : 1;
    } else if (roomType != 9 && roomType != 8) {
        AiLevel = 1;
    } else if (_isRobot) {
        battle::GameModeManager* modes = battle::GameModeManager::Instance();
        auto* lava = modes ? dynamic_cast<battle::GameMode_WarlockBattle*>(modes->GameMode()) : nullptr;
        AiLevel = lava ? lava->GetAI() : 1;
    }
    // Bounds whatever source was used: a 0 becomes 1 and a 6 becomes 5.
    AiLevel = std::clamp(AiLevel, 1, 5);
    // 18: the local hero.
    if (mine && !_isRobot) {
        localPlayer = this;
        if (launch) launch->LocalPlayerCtrl = this;
        hud::FollowTarget::SetTarget(&transform());
        // Must follow the localPlayer assignment, which is closed to robots. From here on the
        // guide's local hero takes the robot branches, so it gets AI_Init and no joystick panel.
        if (roomType == kRoomGuide) _isRobot = true;
    }
    // 19
    if (battle::MyGameManager* mgr = battle::MyGameManager::Instance())
        effectStay_T = mgr->EffectStay_T.Get();
    // Clears the Normal state left by the constructor. It has to come before step 21, or the
    // Invincible state set there would be wiped.
    for (int i = 0; i < 20; ++i) _playerStateNum[static_cast<size_t>(i)] = 0;
    if (AreaNumber != 0)
        if (hud::HpItem* bar = Hp()) bar->Active(false);
    // 20
    if (_isRobot) {
        if (engine::GameObject* search = search_T.Get()) search->SetActive(false);
        // Chosen before AI_Init so the configuration is in place when that runs: 22 for the local
        // hero, 21 for the others. This overrides the id read from the record.
        if (roomType == kRoomGuide) AIConfigId = LocalPlayerInstance() == this ? 22 : 21;
        AI_Init();
    } else {
        InitPlayerSkill();
    }
    // 21
    const int guideLevel = battle::BattleProfile::GuideLevel();
    if (mine) {
        if (_isRobot) {
            PlayerCtrl* local = LocalPlayerInstance();
            // At guide level 0 or 1, a robot owned here is invincible if it shares the local
            // hero's side, or if the battle's own guide level has reached 8. The null check covers
            // a robot that is set up before the local hero is known.
            if (guideLevel <= 1 && local && SideID() == local->SideID())
                RefreshPlayerStateTo(PlayerState::Invincible);
            battle::MyGameManager* mgr = battle::MyGameManager::Instance();
            if (guideLevel <= 1 && mgr && mgr->GuideLevel() >= 8)
                RefreshPlayerStateTo(PlayerState::Invincible);
        } else {
            if (engine::GameObject* search = search_T.Get())
                search->AddComponent<hud::SearchSystem>()->BeginSearch(this, &search->transform());
            if (guideLevel <= 1) RefreshPlayerStateTo(PlayerState::Invincible);
            // The template named on the hero, else the battle HUD's layout.
            engine::GameObject* panel = nullptr;
            if (!joyStickPanelTemplate.empty() && engine::Resources::HasTemplate(joyStickPanelTemplate))
                panel = engine::Resources::Instantiate(joyStickPanelTemplate);
            else
                panel = engine::UiLayout::Instantiate(hud::PlayerButtonEventReg::kLayout);
            if (panel) {
                JoyStick_T = panel;
                // The panel is kept either way, but its buttons are bound to the hero only when a
                // LaunchManager exists. After a reconnect the passive list is refreshed as well,
                // once InitPassiveSkill has run.
                if (launch) {
                    if (auto* reg = panel->GetComponentInChildren<hud::PlayerButtonEventReg>(true)) {
                        reg->Init(this);
                        if (hud::PassiveUI* passive = reg->PassivePanel.Get()) {
                            passive->InitPassiveSkill();
                            if (launch->onReconnect) passive->UpdateMyPassiveSkillList();
                        }
                    }
                }
            }
            if (!panel) core::DebugGame::LogError("PlayerCtrl: the local hero has no joystick panel");
        }
    } else {
        if (engine::GameObject* search = search_T.Get()) search->SetActive(false);
        // A remote hero can already be dead when this client sets up its copy, so the death is
        // applied now.
        if (Health() < 1) OtherPlayerDeathOnStart();
    }
    // 22-24
    if (hud::HpItem* bar = Hp()) bar->NameText = _ppData->NickName;
    if (roomType != kRoomGuide) {
        // The random score goes to both the field and the record so the two agree; lastScore keeps
        // the value loaded earlier.
        if (_isRobot) playerScore = _ppData->PlayerScore = core::RandomTool::Range(1, 30);
        CalculateCustomAdd_Player();
    }
    RefreshLevelInfo(playerLevel);
    // 25-27
    transform().SetLocalScale(engine::Vec3(_ppData->playerScaleRate));
    engine::Vec3 pos = transform().position();
    // Only the height is forced; x and z stay where the hero was placed.
    transform().SetPosition({pos.x, 1.69f, pos.z});
    // 26: the per-frame operation applies Gravity itself.
    if (mine)
        if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(false);
    lastHP = maxhealth;
    if (hud::HpItem* bar = Hp()) bar->HpText = std::to_string(Health());
    _setUpRoomType = roomType;
    _isProfileHero = _ppData->PlayerID == battle::BattleProfile::PlayerID();
    // 28: colours.
    if (hud::HpItem* bar = Hp()) {
        // In team rooms the name and health bar share the team's colour, and a team outside 1 to 3
        // or without a table entry keeps the bar's present colours. In other rooms the choice is
        // between the profile's own hero and everyone else.
        if (roomType == kRoomTeam) {
            if (launch && _ppData->TeamID >= 1 && _ppData->TeamID <= 3) {
                auto it = launch->teamColor_Dic.find(_ppData->TeamID);
                if (it != launch->teamColor_Dic.end()) {
                    bar->NameColor = core::CommonFunction::HexToColor(it->second);
                    bar->HpColor = bar->NameColor;
                }
            }
        } else if (_ppData->PlayerID == battle::BattleProfile::PlayerID()) {
            bar->NameColor = core::CommonFunction::HexToColor("5EEE3CFF");
            bar->HpSprite = "Combat_2";
        } else {
            bar->NameColor = core::CommonFunction::HexToColor("FF8400FF");
            bar->HpSprite = "Combat_5";
        }
    }
    // 29-30
    StartCoroutine(DelayAddOneTeamPlayer());
    if (hud::HpItem* bar = Hp()) {
        // The bar is given the cooldown of the second skill, at index 1. With fewer than two
        // skills it gets 9999.
        float t = 9999.0f;
        if (_skillComponent && _skillComponent->Skills().size() >= 2)
            t = _skillComponent->Skills()[1]->CDTime();
        bar->Init(this, t);
    }
    // 31: a level-up card serves the local player's own battle, not every robot's set-up.
    if (roomType != kRoomGuide && mine && !_isRobot && LocalPlayerInstance() == this &&
        battle::BattleProfile::LevelUpCardNum() > 0) {
        // One card is spent per set-up, so 3 cards become 2, and the hero remembers that it used
        // one.
        battle::BattleProfile::SetLevelUpCardNum(battle::BattleProfile::LevelUpCardNum() - 1);
        usedLevelUpCard = true;
        if (launch) launch->HadBattleBuffFormAds = true;
    }
    // 32-33
    if (hud::HpItem* bar = Hp(); bar && roomType == 10) {
        _ppData->Stars = 2;
        if (StateCount(PlayerState::HideSkin) > 0) bar->Active(false);
    }
    AddWings();
    BuffInit();
    // Set last, so code that tests it meets a hero that has passed all the steps above.
    InitDown = true;
}

// Joins the hero to the team display and the room's player list. It checks once per frame for the
// local hero, since sides cannot be compared without one. Only teammates other than the local hero
// itself go to the display, while every hero that gets here joins the room list.
engine::Routine PlayerCtrl::DelayAddOneTeamPlayer() {
    while (!LocalPlayerInstance()) co_await engine::NextFrame();
    PlayerCtrl* local = LocalPlayerInstance();
    if (SideID() == local->SideID() && _ownerID != local->OwnerID()) hud::HpUIRoot::AddPlayer(this);
    if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) rooms->AddPlayer(this, true);
    addPlayerDataDown = true;
}

void PlayerCtrl::OnDisable() {
    // The subscription is removed only if one was made and the engine still exists. Zeroing the
    // token keeps a second disable from removing it twice.
    if (sceneLoadedToken && engine::Engine::Current())
        engine::Engine::Get().scenes().RemoveSceneLoaded(sceneLoadedToken);
    sceneLoadedToken = 0;
    if (hud::HpItem* bar = Hp()) bar->Active(false);
}

namespace {

// Attaches an effect with a neutral local transform, so a pooled object does not keep the
// placement of its last use. A null parent detaches it to the scene root.
void PlaceUnder(engine::GameObject& go, engine::GameObject* parent) {
    go.transform().SetParent(parent ? &parent->transform() : nullptr, false);
    go.transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    go.transform().SetLocalScale(engine::Vec3(1.0f));
    go.transform().SetLocalPosition(engine::Vec3(0.0f));
}

}  // namespace

// Prepares the hero's cast effects ahead of use. The full-power and cast objects are switched off
// here; the level effect keeps its root active with its children off.
engine::Routine PlayerCtrl::CreateCastFx() {
    co_await engine::WaitForSeconds(0.1f);
    battle::GamePool* pool = battle::GamePool::instance();
    // Uses the dedicated effect node if there is one, then the animated body, then the hero
    // itself, so there is always an anchor.
    engine::GameObject* anchor = effectObjInPlayerAni ? effectObjInPlayerAni.Get()
                                 : characterAni       ? characterAni.Get()
                                                      : &gameObject();
    if (engine::GameObject* fx = pool ? pool->GetGO("Rune_5020_Cast11", true) : nullptr) {
        PlaceUnder(*fx, anchor);
        fx->SetActive(false);
        FullPowerFx = fx;
    }
    const data::WeaponData* weapon = _wponComponent ? _wponComponent->WponData() : nullptr;
    engine::GameObject* cast = nullptr;
    // Heroes other than the local one, and weapons of type 2, get an empty placeholder object;
    // only the remaining case takes the pooled effect.
    if (this != LocalPlayerInstance() || (weapon && weapon->WponType == 2))
        cast = engine::GameObject::Create("Cast");
    else if (pool)
        cast = pool->GetGO("Rune_5020_Cast", true);
    if (cast) {
        PlaceUnder(*cast, bulletShotPoint_T.Get());
        cast->SetActive(false);
        _castFx = cast;
    }
    CastLevelFx = CreateCastFx(nullptr, "Rune_5020_Cast_", bulletShotPoint_T.Get());
}

// Fetches a pooled effect, hides its direct children and leaves the root active, so that children
// can be switched on one by one. Returns null when there is no pool or no such effect.
engine::GameObject* PlayerCtrl::CreateCastFx(engine::GameObject* /*node*/, const std::string& name,
                                             engine::GameObject* parent) {
    battle::GamePool* pool = battle::GamePool::instance();
    engine::GameObject* fx = pool ? pool->GetGO(name, true) : nullptr;
    if (!fx) return nullptr;
    PlaceUnder(*fx, parent);
    for (int i = 0; i < fx->transform().childCount(); ++i)
        if (engine::Transform* child = fx->transform().GetChild(i)) child->gameObject().SetActive(false);
    return fx;
}

void PlayerCtrl::OnDestroy() {
    // Cleared only by the hero it points to, so destroying another hero does not lose the local
    // player.
    if (localPlayer.Get() == this) localPlayer = nullptr;
    if (engine::GameObject* fx = FullPowerFx.Get())
        if (battle::GamePool* pool = battle::GamePool::instance()) pool->RecycleGO(fx->name(), fx);
    // The handlers were bound to this object, so they are dropped before it goes away.
    if (_notify) _notify->CleanUp();
    if (_aiComponent) _aiComponent->Clear();
}

}  // namespace characters

// The hero's synchronised values, its own additions, and how it grows in a match.
//
// Contents: the serialisation tick; the master switch, RemoveAIComponents and
// RemoveCanMoveBuff; the model's and the powers' additions; the wings; beans, score and
// crystals; the level from kills and the maximum health.

#include <algorithm>
#include <cmath>

#include "battle/BattleProfile.h"
#include "battle/modes/FightTaskManager.h"
#include "battle/modes/GameModeManager.h"
#include "battle/pools/GamePool.h"
#include "characters/ArmouredComBase.h"
#include "characters/PlayerCtrl.h"
#include "ai/AIComponent.h"
#include "core/events/ModeMsg.h"
#include "core/util/CommonFunction.h"
#include "core/util/DebugGame.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillTables.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Animator.h"
#include "net/Network.h"
#include "hud/HpUIRoot.h"
#include "net/NetworkView.h"

namespace characters {

namespace {

constexpr int kMaxCrystals = 999;
constexpr int32_t kRobotSuit = 5000;  // the scene item kind that carries the mech suit

}  // namespace

void PlayerCtrl::OnNetworkSerializeView(net::NetworkStream& stream, const net::RpcInfo& /*info*/) {
    // The owner writes ten values; a reader takes them back in the same order and types.
    stream.Serialize(_ownerID);
    stream.Serialize(_isRobot);
    int32_t hp = health;
    stream.Serialize(hp);
    stream.Serialize(accumulationDamage);
    int32_t exp = playerExp, score = playerScore;
    stream.Serialize(exp);
    stream.Serialize(score);
    net::Byte level = static_cast<net::Byte>(std::clamp(playerLevel, 0, 255));
    stream.Serialize(level);
    int32_t crystals = playerCrystalNum;
    stream.Serialize(crystals);
    stream.Serialize(_scoreStr);
    net::Byte ping = static_cast<net::Byte>(std::clamp(playerPing, 0, 255));
    stream.Serialize(ping);
    if (stream.IsReading()) {
        health = hp;
        playerExp = exp;
        playerScore = score;
        playerLevel = level;
        playerCrystalNum = std::clamp(crystals, 0, kMaxCrystals);
        playerPing = ping;
    }
}

void PlayerCtrl::OnMasterClientSwitched(const net::Player& newMaster) {
    // The robots' AI runs where the master is; a restarted switch replaces the running one.
    StopCoroutine(Method_SwitchMaster);
    StartCoroutine(Method_SwitchMaster, IE_SwitchMaster(newMaster.IsLocal()));
}

engine::Routine PlayerCtrl::IE_SwitchMaster(bool masterHere) {
    while (!InitDown) co_await engine::NextFrame();
    data::AIConfigList::Instance().ResetAIConfig();
    if (!_isRobot) co_return;  // a human keeps its skills and weapon
    if (!masterHere) {
        core::DebugGame::LogWarning("机器人清空");
        RemoveCanMoveBuff();
        RemoveAIComponents();
        co_return;
    }
    core::DebugGame::LogWarning("机器人重启");
    onRebornHide = false;
    if (engine::GameObject* search = search_T.Get()) search->SetActive(false);
    const int roomType = battle::BattleProfile::RoomType();
    if (_hasDead && roomType != 9 && roomType != 10 && roomType != 11 && roomType != 8) OnReborn();
    AI_Init();
    RemoveCanMoveBuff();
}

void PlayerCtrl::RemoveAIComponents() {
    if (_aiMoveComponent) _aiMoveComponent->Clear();
    _aiMoveComponent.reset();
    _skillComponent.reset();
    if (_aiComponent) _aiComponent->Clear();
    _aiComponent.reset();
    _wponComponent.reset();
}

void PlayerCtrl::RemoveCanMoveBuff() {
    moveSpeed = moveSpeedDefault;
    using T = skills::SkillEffectType;
    for (T type :
         {T::Freeze, T::Vacuum, T::STOP, T::Silent, T::Haul, T::HaulToPosition, T::Shove, T::WarlockShove})
        _buffManager->InterruptBuffByType(type);
}

void PlayerCtrl::CalculateCustomAdd_Player() {
    const float m = static_cast<float>(_ppData->ModelId);
    _powerAddition->PlayerSpeedPer = m * 0.01f;
    _powerAddition->AddSkillDamage = m * 0.03f;
    _powerAddition->PlayerHpPer = m * 0.03f;
    // Registered exactly once however often this runs.
    _totalAddition->RemoveProperty(_powerAddition, false);
    _totalAddition->AddProperty(_powerAddition);
    CustomMaxFxScale = _totalAddition->Add().AddSkillSize + MaxFxScale;
}

void PlayerCtrl::CalculateCustomAdd_Ai(int /*aiAddLevel*/, bool isReborn) {
    const float m = static_cast<float>(_ppData->ModelId);
    _powerAddition->PlayerSpeedPer = m * 0.01f;
    _powerAddition->AddSkillDamage = m * 0.03f;
    _powerAddition->PlayerHpPer = m * 0.03f;
    if (isReborn) {
        // The robot comes back as a new one: a fresh AI, a new name, a score near the local hero's.
        RemoveAIComponents();
        AI_Init();
        _rebornTimes = 0;
        _ppData->NickName = core::RandomTool::GetRandomName();
        if (hud::HpItem* bar = Hp()) bar->NameText = _ppData->NickName;
        const PlayerCtrl* local = LocalPlayerInstance();
        const int base = local ? local->playerScore : 0;
        playerScore = _ppData->PlayerScore = std::max(0, base + core::RandomTool::Range(-20, 5));
    }
    _totalAddition->RemoveProperty(_powerAddition, false);
    _totalAddition->AddProperty(_powerAddition);
    CustomMaxFxScale = _totalAddition->Add().AddSkillSize + MaxFxScale;
}

void PlayerCtrl::AddPower(PowerType type, float value) {
    switch (type) {
        case PowerType::Damage:
            _powerAddition->AddSkillDamage = value;
            break;
        case PowerType::MoveSpeed:
            _powerAddition->PlayerSpeedPer = value;
            break;
        case PowerType::Hp:
            _powerAddition->PlayerHpPer = value;
            break;
        default:
            break;
    }
}

void PlayerCtrl::AddPower(int powerId, PowerType type) {
    const data::PowerData* row = data::RefPowerList::Instance().GetDataByID(powerId);
    if (!row) return;
    switch (type) {
        case PowerType::Size:
            _powerAddition->AddSkillSize = row->Size;
            break;
        case PowerType::Range:
            _powerAddition->AddSkillRange = row->Range;
            break;
        case PowerType::Damage:
            _powerAddition->AddSkillDamage = row->Damage;
            break;
        case PowerType::Thrust:
            _powerAddition->AddSkillThrust = row->Thrust;
            break;
        case PowerType::Speed:
            _powerAddition->AddSkillSpeed = row->Speed;
            break;
        default:
            break;
    }
}

void PlayerCtrl::AddWings() {
    const data::RefWingsList& wings = data::RefWingsList::Instance();
    const int wingsId = _ppData->isRobot ? core::RandomTool::Range(0, wings.Count() + 1)
                                         : data::GameDataManager::PlayerCurrWingsId();
    if (wingsId <= 0) return;
    engine::Transform* parent = nullptr;
    for (engine::Transform* t : gameObject().GetComponentsInChildren<engine::Transform>(true))
        if (t != &transform() && t->gameObject().name() == "WingsRoot") {
            parent = t;
            break;
        }
    const data::WingsData* row = wings.GetDataByID(wingsId);
    if (!row) return;
    engine::GameObject* obj = nullptr;
    battle::GamePool* pool = battle::GamePool::instance();
    if (pool && battle::GamePool::LoadFinish)
        obj = pool->GetGO(row->Res_Name, true);
    else
        obj = engine::Resources::Instantiate(std::string(pool ? pool->_loadPath : "Kq_Skill/NewEffect/") +
                                             row->Res_Name);
    if (!obj) return;
    obj->transform().SetParent(parent, false);
    obj->transform().SetLocalScale(engine::Vec3(0.5f));
    obj->transform().SetLocalPosition(engine::Vec3(0.0f));
    obj->transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    core::CommonFunction::SetObjLayer(obj, 0);
    core::CommonFunction::SetObjCustomDepth(obj, 349);
    wingsObj = obj;
}

void PlayerCtrl::CastFxFadeout() {
    if (engine::Animator* ani = BodyAnimator()) ani->SetInteger("SkillNum", 0);
    PressTime = InitPressTime;
}

int PlayerCtrl::RegisterCrystalUpdate(std::function<void(int)> callback) {
    if (!callback) return 0;
    const int token = ++_nextCrystalToken;
    crystalUpdateDelegate.emplace_back(token, std::move(callback));
    return token;
}

void PlayerCtrl::UnRegisterCrystalUpdate(int token) {
    std::erase_if(crystalUpdateDelegate, [token](const auto& entry) { return entry.first == token; });
}

void PlayerCtrl::EatBean(const std::string& /*id*/, int initExp, int beanType, int /*skillId*/) {
    const net::NetworkView* view = net::NetworkView::Get(gameObject());
    if (!view || !view->IsMine() || _hasDead || health <= 0) return;
    const float rate = _ppData->playerExpRate + 1.0f + _totalAddition->Add().ExpSpeed;
    const int a = static_cast<int>(std::floor(static_cast<float>(initExp) * rate));
    playerExp += a;
    if (!_isRobot) {
        playerExp += a;
        playerScore += a;
    } else {
        const float share = static_cast<float>(a) * 0.142f * static_cast<float>(AiLevel);
        const int b = std::max(1, static_cast<int>(share));
        playerExp += b;
        playerScore += b;
    }
    switch (beanType) {
        case 0:
        case 1:
        case 2:
            break;
        case 3:
            Base_AddBlood(30, true);
            break;
        case 4:
            _ppData->PassivePoint += 1;
            _isCreateRandomSkill = true;
            break;
        case 5:
            AddCrystalNum(1);
            break;
        case 6:
            if (ArmouredComBase* suit = ArmouredCom())
                suit->OnDamage(-suit->maxHealth);
            else if (net::NetworkView* v = net::NetworkView::Get(gameObject()))
                v->SendRpc(Method_RPC_SuperEvolve, net::RpcTarget::All, kRobotSuit);
            break;
        default:
            Base_AddBlood(1, true);
            break;
    }
    if (playerExp >= _ppData->playerMaxExp && _ppData->playerMaxExp > 0) {
        playerLevel += 1;
        playerExp -= static_cast<int>(_ppData->playerMaxExp);
        _scale = _ppData->playerScaleRate;
    }
}

void PlayerCtrl::AddScore(int amount) {
    const net::NetworkView* view = net::NetworkView::Get(gameObject());
    if (!view || !view->IsMine()) return;
    playerExp += amount;
    playerScore += amount;
    if (playerExp >= _ppData->playerMaxExp && _ppData->playerMaxExp > 0) {
        playerLevel += 1;
        playerExp -= static_cast<int>(_ppData->playerMaxExp);
        _scale = _ppData->playerScaleRate;
    }
}

void PlayerCtrl::AddCrystalNum(int change) {
    playerCrystalNum = std::clamp(playerCrystalNum + change, 0, kMaxCrystals);
    if (change < 0)
        if (battle::GameModeManager* modes = battle::GameModeManager::Instance())
            if (battle::GameModeBase* mode = modes->GameMode(); mode && mode->Notify())
                mode->Notify()->broadcast(core::ModeMsg::CalculateFightTask,
                                          battle::FightTaskInfoBase(battle::TaskType::UseHookOneGame,
                                                                    battle::BattleProfile::RoomType(), 1));
    if (LocalPlayerInstance() == this) {
        // A listener may register or remove one while it runs: call over a copy.
        const auto listeners = crystalUpdateDelegate;
        for (const auto& [token, listener] : listeners) listener(playerCrystalNum);
    }
}

void PlayerCtrl::RPC_RefreshLevel(int32_t level) {
    // A level comes from kills: 1 to 5. Anything else a call carries is brought into range.
    const int lvl = std::clamp(level, 1, 5);
    if (lvl != level)
        engine::Debug::LogWarning("RPC_RefreshLevel: level " + std::to_string(level) + " taken as " +
                                  std::to_string(lvl) + " for " + _ownerID);
    InitPressTime = static_cast<float>(lvl - 1) * 5.0f * 0.25f;
    if (PressTime < InitPressTime) PressTime = InitPressTime;
    RefreshLevelInfo(lvl);
}

void PlayerCtrl::RefreshLevelInfo(int level) {
    const int roomType = battle::BattleProfile::RoomType();
    if (roomType == 9 || roomType == 10 || roomType == 8) {
        const float p = _totalAddition->Add().PlayerHpPer;
        _ppData->playerMaxHealth = static_cast<int>(std::nearbyint((p + 1.0f) * 200.0f));
    } else if (roomType == 11) {
        _ppData->playerMaxHealth = LocalPlayerInstance() == this ? 200 : 60;
    }
    _scale = 1.0f;
    maxhealth = _ppData->playerMaxHealth;
    _ppData->Level = level;
    if (hud::HpItem* bar = Hp()) bar->SetLevel(level);
    if (_ppData->Level == 1) health = maxhealth;
}

void PlayerCtrl::RefreshStarInfo(int count) {
    _ppData->Stars = count;
}

}  // namespace characters

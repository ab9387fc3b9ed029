// The remote procedure calls on a hero's view and the hero's generic senders.
//
// Every call that writes state takes what the caller sends: indices, array lengths and
// positions are checked before anything is written, and a malformed call is logged and
// dropped whole, so nothing a call carries can crash the program or corrupt a record.

#include <cmath>

#include "battle/MyGameManager.h"
#include "characters/ArmouredComBase.h"
#include "characters/PlayerCtrl.h"
#include "data/tables/SkillTables.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Animator.h"
#include "hud/PlayerButtonEventReg.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "skills/events/SkillParameterData.h"

namespace characters {

namespace {

constexpr const char* kWrongLengths = "生成长度不对等请检查！";
constexpr const char* kBadEvolve = "传参出错请检查siName=";
constexpr int kRobotSceneItem = 5000;  // the scene item kind Robot_001

// The scene item kinds by number, for the evolve call's error line.
std::string SceneItemNameOf(int number) {
    // A number without a name comes back as its digits, so the error line still tells what was
    // sent.
    switch (number) {
        case 100:
            return "FireInTheHole";
        case 200:
            return "IceInTheHole";
        case 300:
            return "ThunderAuto";
        case 400:
            return "Dark";
        case 500:
            return "Ice";
        case 600:
            return "ThunderPunish";
        case 700:
            return "FireAuto";
        case 800:
            return "TreasureBox";
        case 900:
            return "MapBuff";
        case 1000:
            return "HitBox";
        case 1200:
            return "Chronosphere";
        case 5000:
            return "Robot_001";
        default:
            return std::to_string(number);
    }
}

// Builds an effect aimed at the one who applies it, with probability 100 and at most one layer.
// The time is passed through as given, and RPC_SuperEvolve uses -1 for one of its effects.
skills::SkillEffect SelfEffect(skills::SkillEffectType type, float seconds, std::string skillId) {
    skills::SkillEffect e;
    e.effectType = type;
    e.effectTime = seconds;
    e.skillId = std::move(skillId);
    e.buffTarget = skills::SkillEffect::BuffTargetType::Atker;
    e.effectInterval = -1.0f;
    e.buffProbability = 100.0f;
    e.SuperpositionMax = 1;
    return e;
}

// One NaN or infinite component is enough to fail, as it would spoil the position once added to
// it.
bool Finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Binds each call name to its handler. The lambdas capture this, so the registrations must not
// outlive the hero. Simple handlers are written in place; the longer ones are methods below.
void PlayerCtrl::RegisterHeroRpcs() {
    RegisterRpc(Method_RPC_SetHealthUIActive, &PlayerCtrl::RPC_SetHealthUIActive);
    RegisterRpc(Method_RPC_RefreshStateUI, &PlayerCtrl::RPC_RefreshStateUI);
    RegisterRpc(Method_RPC_ChangeTargetState, &PlayerCtrl::RPC_ChangeTargetState);
    RegisterRpc(Method_RPC_ChangePos, &PlayerCtrl::RPC_ChangePos);
    RegisterRpc(Method_RPC_ConstraintMove, &PlayerCtrl::RPC_ConstraintMove);
    RegisterRpc(Method_RPC_RefreshLevel, &PlayerCtrl::RPC_RefreshLevel);
    RegisterRpc(Method_RPC_HealthChange, &PlayerCtrl::RPC_HealthChange);
    RegisterRpc(Method_RPC_AddHP, &PlayerCtrl::RPC_AddHP);
    RegisterRpc(Method_RPC_DestroyBullet, &PlayerCtrl::RPC_DestroyBullet);
    RegisterRpc(Method_RPC_DestroyBullet_WithNoEffect, &PlayerCtrl::RPC_DestroyBullet2);
    RegisterRpc(Method_RPC_BulletSkillReflect, &PlayerCtrl::RPC_BulletSkillReflect);
    RegisterRpc(Method_RPC_SkillBounce, &PlayerCtrl::RPC_SkillBounce);
    RegisterRpcFunction<int32_t>(Method_RPC_RefreshStars, [this](int32_t count) { RefreshStarInfo(count); });
    RegisterRpcFunction<std::vector<std::string>, std::vector<engine::Vec2>, int32_t>(
        Method_RPC_CreateBeansOnConnected,
        [this](const std::vector<std::string>& ids, const std::vector<engine::Vec2>& positions,
               int32_t createId) {
            // Only the client that owns this hero's view creates the beans; the others ignore the
            // call.
            const net::NetworkView* view = net::NetworkView::Get(gameObject());
            if (!view || !view->IsMine()) return;
            // Ids and positions belong together by index, so unequal lengths leave no sound
            // pairing and the whole call is dropped.
            if (ids.size() != positions.size()) {
                engine::Debug::LogWarning(kWrongLengths);
                return;
            }
            if (battle::MyGameManager* mgr = battle::MyGameManager::Instance())
                mgr->AddLotBeanOnEnterRoom(ids, positions, createId);
        });
    RegisterRpcFunction<int32_t, std::string, int32_t, int32_t>(
        Method_RPC_DamageCallBack,
        [this](int32_t type, const std::string& playerId, int32_t skillId, int32_t value) {
            const net::NetworkView* view = net::NetworkView::Get(gameObject());
            // The blood goes back on the owner's side only, and a hero that has died in the
            // meantime gets none.
            if (!view || !view->IsMine() || _hasDead || health <= 0) return;
            const float rate = _ppData->playerVampireRate;
            // Rounded up, so any positive damage heals at least 1: a value of 30 at rate 0.05 is
            // 1.5 and heals 2.
            if (type == 1 && playerId == _ownerID && skillId == 5007 && rate > 0.0f && value > 0)
                Base_AddBlood(static_cast<int>(std::ceil(static_cast<float>(value) * rate)), false);
        });
    RegisterRpcFunction<std::string>(Method_RPC_SetPassiveSkillIdList, [this](const std::string& passiveId) {
        if (passiveId.empty()) return;
        // Appended before RefreshLevelInfo runs, so the refresh already finds the new passive in
        // the record. There is no check for duplicates: the same id sent twice is listed twice.
        _ppData->PassiveSkillList.push_back(passiveId);
        RefreshLevelInfo(_ppData->Level);
        // The local player's panel lists what the hero has just gained.
        if (LocalPlayerInstance() == this && !_isRobot && InitDown)
            if (hud::PlayerButtonEventReg* reg = hud::PlayerButtonEventReg::Instance())
                if (hud::PassiveUI* panel = reg->PassivePanel.Get())
                    if (const data::PassiveData* row = data::RefPassiveDataList::Instance().GetDataByID(passiveId))
                        panel->AddUIPassive(*row);
    });
    // Registered with an empty body, so the call is accepted and changes nothing.
    RegisterRpcFunction<std::string>(Method_RPC_RemovePassiveSkillById, [](const std::string&) {});
    RegisterRpcFunction<>(Method_RPC_SetMaxHealth, [this] { RefreshPPData(_ppData->playerMaxHealth); });
    RegisterRpcFunction<>(Method_RPC_RemoveSkillID_2101_Buff, [this] { Remove_Skill_2101Buff(); });
    RegisterRpcFunction<std::string, float>(Method_RPC_ShoveNewAdd, [](const std::string&, float) {});
    RegisterRpcFunction<int32_t, std::string>(Method_RPC_FaceShow,
                                              [this](int32_t type, const std::string& text) { RPC_FaceShow(type, text); });
    RegisterRpc(Method_RPC_SuperEvolve, &PlayerCtrl::RPC_SuperEvolve);
    RegisterRpc(Method_RPC_GetCharacterAni, &PlayerCtrl::RPC_GetCharacterAni);
    RegisterRpcFunction<std::string>(Method_RPC_SkillAction, [this](const std::string& json) {
        // The numbered skill events are not built yet; a call that does not read is dropped.
        if (!skills::SkillParameterData::FromTransport(json))
            engine::Debug::LogWarning("RPC_SkillAction: dropped an unreadable call for " + _ownerID);
    });
    RegisterRpcFunction<>(Method_RPC_AttackTrigger, [this] { RPC_AttackTrigger(); });
}

void PlayerCtrl::RPC_SuperEvolve(int32_t number) {
    // Of all the scene item kinds only the robot is a valid evolution; another number is logged
    // and leaves the hero untouched.
    if (number != kRobotSceneItem) {
        engine::Debug::LogError(kBadEvolve + SceneItemNameOf(number));
        return;
    }
    // Done before the ownership test, so each client that gets the call hides the hero's own
    // model.
    if (engine::GameObject* model = characterAni.Get()) model->SetActive(false);
    const net::NetworkView* view = net::NetworkView::Get(gameObject());
    if (!view || !view->IsMine()) return;
    // Only the owner gets this far, which keeps the networked suit to a single copy however many
    // clients receive the call.
    engine::GameObject* go = net::Network::Instantiate(RobotComponent::kTemplate, engine::Vec3(0.0f),
                                                       engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* suit = go ? go->GetComponent<ArmouredComBase>() : nullptr)
        suit->belongPlayerID = _ownerID;
    else
        engine::Debug::LogError(std::string("RPC_SuperEvolve: the template \"") + RobotComponent::kTemplate +
                                "\" makes no suit for " + _ownerID);
    using T = skills::SkillEffectType;
    // The owner gives itself Vacuum and Invincible for 2 seconds each. The third effect's id
    // carries the owner id, which keeps it distinct between heroes.
    SkillEffectSelfCheck({SelfEffect(T::Vacuum, 2.0f, "10086"), SelfEffect(T::Invincible, 2.0f, "10087"),
                          SelfEffect(T::ImmuneDeBuff, -1.0f, _ownerID + "_23")});
}

void PlayerCtrl::SetAIConfig(int configId) {
    // Zero means that nothing is saved yet, so only the first switch stores the original. Going
    // from 3 to 7 and then to 9 still leaves 3 to return to, and RPC_GetCharacterAni restores it
    // and clears the mark.
    if (_oldConfigId == 0) _oldConfigId = AIConfigId;
    AIConfigId = configId;
}

// Binds the hero to its model again: the body, the effect holder, the shot point, the capsule
// radius and the bean radius. It must run after characterAni has been given back, because it falls
// back on that value when no tagged child is found.
void PlayerCtrl::ResumeCharacter() {
    engine::Transform& root = transform();
    // Only the first two children are looked at, and the first one with the tag wins.
    for (int index : {0, 1})
        if (engine::Transform* child = root.GetChild(index);
            child && child->gameObject().tag() == "CharacterAni") {
            characterAni = &child->gameObject();
            break;
        }
    engine::GameObject* model = characterAni.Get();
    // Without a model the rest is skipped, so the radii and the shot point keep their earlier
    // values.
    if (!model) return;
    for (int i = 0; i < model->transform().childCount(); ++i)
        if (engine::Transform* child = model->transform().GetChild(i);
            child && child->gameObject().name() == "effectStay") {
            effectObjInPlayerAni = &child->gameObject();
            break;
        }
    model->SetActive(true);
    engine::Transform* shot = model->transform().Find("bulletShotPoint");
    // A model without this child clears the shot point, so none is kept from the previous body.
    bulletShotPoint_T = shot ? &shot->gameObject() : nullptr;
    if (auto* mover = GetComponent<engine::CharacterController>()) mover->SetRadius(0.5f);
    // Set to the base value each time, so the bonus multiplied in by RPC_GetCharacterAni does not
    // pile up over repeated suits.
    beanCollectorRadius = 1.3f;
}

void PlayerCtrl::RPC_GetCharacterAni() {
    // Fetched once at the start, because the link is cleared further down while the suit itself is
    // still needed for its kept model and for the move to the effect holder.
    ArmouredComBase* suit = ArmouredCom();
    // The suit's body stood in for the hero's; the hero's own comes back from the kept one.
    if (auto* robot = dynamic_cast<RobotComponent*>(suit))
        if (robot->playerAni) characterAni = robot->playerAni;
    ResumeCharacter();
    if (suit) {
        if (battle::MyGameManager* mgr = battle::MyGameManager::Instance())
            if (engine::GameObject* holder = mgr->EffectStay_T.Get())
                suit->transform().SetParent(&holder->transform(), true);
        // A broken suit no longer stands for the hero: hits and health are the hero's again.
        AddArmouredCom(nullptr);
    }
    // Restored before the AI is set up again below, so AI_Init runs with the hero's own
    // configuration in place.
    AIConfigId = _oldConfigId;
    _oldConfigId = 0;
    if (_isRobot) {
        // The old components go first, so the robot does not end up with two sets.
        RemoveAIComponents();
        AI_Init();
    } else {
        InitPlayerSkill();
        // The controls belong to the local player alone, so other heroes only get their skills set
        // up again.
        if (this == LocalPlayerInstance())
            if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
                controls->Init(this);
    }
    // Must come after ResumeCharacter, which sets the radius to 1.3; with this passive it becomes
    // 2.275.
    if (_ppData->heroPassiveSkillID == 80002) beanCollectorRadius *= 1.75f;
}

// Each pair is a state index and the counter's new value, which replaces the old one and is not
// added to it. All pairs are checked before the first is written, so a bad third pair does not
// leave the first two applied.
void PlayerCtrl::RPC_ChangeTargetState(net::IntGrid pairs) {
    for (const std::vector<int32_t>& pair : pairs)
        if (pair.size() != 2 || pair[0] < 0 || pair[0] >= kPlayerStateCount) {
            engine::Debug::LogWarning(
                "RPC_ChangeTargetState: dropped a call with a pair that names no state for " + _ownerID);
            return;
        }
    // The index can be used directly here, since the loop above has proved it to lie within the
    // array.
    for (const std::vector<int32_t>& pair : pairs) _playerStateNum[static_cast<size_t>(pair[0])] = pair[1];
    Base_RefreshState(false);
}

// Replaces the whole set of counters at once. The size must match exactly, because the copy below
// writes as many entries as the caller sent.
void PlayerCtrl::RPC_RefreshStateUI(std::vector<int32_t> counters) {
    if (counters.size() != static_cast<size_t>(kPlayerStateCount)) {
        engine::Debug::LogWarning("RPC_RefreshStateUI: dropped " + std::to_string(counters.size()) +
                                  " counters (a hero has " + std::to_string(kPlayerStateCount) + ") for " +
                                  _ownerID);
        return;
    }
    std::copy(counters.begin(), counters.end(), _playerStateNum.begin());
    Base_RefreshState(false);
}

// Receives the motion that ConstraintMove sends, already scaled by the sender's frame time and
// speed, so it is applied as it is. Scaling it again would make the push depend on the receiver's
// frame rate.
void PlayerCtrl::RPC_ConstraintMove(engine::Vec3 motion) {
    if (!Finite(motion)) {
        engine::Debug::LogWarning("RPC_ConstraintMove: dropped a motion that is not finite for " + _ownerID);
        return;
    }
    if (auto* mover = GetComponent<engine::CharacterController>()) mover->Move(motion);
}

// Only sends; this hero's own counters change when the call arrives here and RPC_ChangeTargetState
// checks it. Without a sync object nothing happens.
void PlayerCtrl::Base_RPC_ChangeTargetState(net::RpcTarget target, const net::IntGrid& pairs) {
    if (_netSycn)
        _netSycn->SendRpcToServer(Method_RPC_ChangeTargetState, target, net::RpcArgs{net::RpcValue(pairs)});
}

void PlayerCtrl::Base_RPC_BuffAdd(net::RpcTarget target, const std::string& buffID,
                                  const std::string& jsonStr) {
    CharacterBaseCtrl::Base_RPC_BuffAdd(target, buffID, jsonStr);
}

}  // namespace characters

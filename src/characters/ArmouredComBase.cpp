/*
 * Attaches a wearable suit to a hero, wears it down and blows it up. Once the wearer's id is
 * known, IE_SetRobotParent waits for that hero to be registered, parents the suit to it and swaps
 * its model, skills and controls. RobotComponent adds the wear: the master's Update sends
 * RPC_AutoDamage to all clients, each lowers its own health, and at zero the master sends
 * RPC_OnDeath, which leads to the blast and removal in DelayDestroy.
 */
#include "characters/ArmouredComBase.h"

#include <algorithm>

#include "battle/BattleProfile.h"
#include "battle/pools/GamePool.h"
#include "characters/PlayerCtrl.h"
#include "core/util/DebugGame.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Animator.h"
#include "hud/PlayerButtonEventReg.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "net/Player.h"

namespace characters {

namespace {

// Null without a room manager, for an unknown id, or when the registered character is not a
// PlayerCtrl.
PlayerCtrl* RegisteredHero(const std::string& id) {
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    return rooms ? dynamic_cast<PlayerCtrl*>(rooms->GetPlayerCtrl(id)) : nullptr;
}

engine::GameObject* ChildAt(const engine::Transform& root, const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Transform* t = root.Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// ---- the base

void ArmouredComBase::ApplyFields(const engine::FieldReader& fields) {
    charAniPath = fields.String("charAni", charAniPath);
    health = fields.Int("health", health);
    // maxHealth is read first and kept at 1 or more, so the clamp below has valid bounds: health
    // 500 with maxHealth 300 becomes 300.
    maxHealth = std::max(1, fields.Int("maxHealth", maxHealth));
    health = std::clamp(health, 0, maxHealth);
}

PlayerCtrl* ArmouredComBase::Wearer() const {
    return pc.Get();
}

void ArmouredComBase::Awake() {
    charAni = ChildAt(transform(), charAniPath);
}

void ArmouredComBase::Start() {
    StartCoroutine(IE_WaitOwner());
}

engine::Animator* ArmouredComBase::SuitAnimator() const {
    engine::GameObject* body = charAni.Get();
    return body ? body->GetComponent<engine::Animator>() : nullptr;
}

// An id shorter than four characters counts as not known yet and is checked again each frame.
engine::Routine ArmouredComBase::IE_WaitOwner() {
    // Other clients learn the wearer's id by serialisation.
    while (belongPlayerID.size() < 4) co_await engine::NextFrame();
    // SetRobotParent without stopping this routine from inside itself.
    StartCoroutine(IE_SetRobotParent(belongPlayerID));
}

// Stopping the running coroutines first keeps an attachment still waiting for its hero from
// completing beside the new one.
void ArmouredComBase::SetRobotParent(const std::string& playerid) {
    StopAllCoroutines();
    StartCoroutine(IE_SetRobotParent(playerid));
}

// The id is taken by value because the coroutine runs on after the caller's string may be gone.
engine::Routine ArmouredComBase::IE_SetRobotParent(std::string playerID) {
    core::DebugGame::Log("设置机器人归属：" + playerID);
    PlayerCtrl* wearer = RegisteredHero(playerID);
    if (net::NetworkView* view = networkView()) {
        // The client whose own player wears the suit takes over its view; for a robot wearer
        // already registered, the view goes to the master.
        if (playerID == battle::BattleProfile::PlayerID()) {
            view->TransferOwnership(net::Network::LocalPlayer());
        } else if (wearer && wearer->isRobot()) {
            if (const net::Player* master = net::Network::MasterClient()) view->TransferOwnership(*master);
        }
    }
    while (!wearer) {
        core::DebugGame::Log("机器人正在等待玩家预制体出现。。。");
        co_await engine::WaitForEndOfFrame();
        wearer = RegisteredHero(playerID);
    }
    const engine::Vec3 at = wearer->transform().position();
    if (battle::GamePool* pool = battle::GamePool::instance())
        if (engine::GameObject* fx = pool->GetGO(kBoardEffect, true))
            fx->transform().SetPosition(engine::Vec3(at.x, 0.12f, at.z));
    transform().SetParent(&wearer->transform(), false);
    // Dividing by the hero's scale rate cancels the scale inherited from the parent: a rate of
    // 1.25 gives 0.8. A rate of zero or less falls back to 1, which also avoids dividing by zero.
    const float rate = wearer->ppData()->playerScaleRate;
    transform().SetLocalScale(engine::Vec3(rate > 0.0f ? 1.0f / rate : 1.0f));
    transform().SetLocalPosition(engine::Vec3(0.0f, -1.18f, 0.0f));
    transform().SetAsFirstSibling();
    const net::NetworkView* wearerView = net::NetworkView::Get(wearer->gameObject());
    // Only the client that owns the wearer changes its skills. The old set is cleared first; then
    // a robot gets the suit's AI config, and a player the suit's skill list.
    if (wearerView && wearerView->IsMine()) {
        if (skills::SkillComponentBase* skills = wearer->SkillComponent()) skills->Clear();
        if (wearer->isRobot()) {
            wearer->SetAIConfig(kRobotAIConfig);
            wearer->AI_Init();
        } else if (skills::SkillComponentBase* skills = wearer->SkillComponent()) {
            skills->Init(wearer, std::vector<std::string>(std::begin(kSuitSkills), std::end(kSuitSkills)));
        }
        // Runs after the skill change, and binds the controls to this client's local hero, who
        // need not be the wearer.
        if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
            if (PlayerCtrl* local = PlayerCtrl::LocalPlayerInstance()) controls->Init(local);
    }
    if (auto* mover = wearer->GetComponent<engine::CharacterController>()) mover->SetRadius(1.2f);
    wearer->beanCollectorRadius = 2.0f;
    // Copies the facing of the old model, so it must come before characterAni is replaced below.
    if (engine::GameObject* model = wearer->characterAni.Get())
        transform().SetRotation(model->transform().rotation());
    // OnAttached needs the hero's old model still in characterAni: RobotComponent stores and hides
    // it there. After the next assignment it would hide the suit's own body instead.
    OnAttached(*wearer);
    wearer->characterAni = charAni;
    wearer->effectObjInPlayerAni = &gameObject();
    pc = wearer;
    attached = true;
    // Comes last, when pc and attached are already set.
    wearer->AddArmouredCom(this);
}

// Damage beyond the remaining health stops at zero: 30 less 50 gives 0. The early return on zero
// health keeps later ticks from starting the death again. Each client that runs this lowers its
// own count, but only the master goes on to announce the death.
void ArmouredComBase::OnDamage(int damage) {
    if (health <= 0) return;
    health = std::clamp(health - damage, 0, maxHealth);
    if (health > 0 || !net::Network::IsMasterClient()) return;
    OnDeath();
    // The wearer is still null if the suit wears out before it was attached; the suit's own death
    // goes ahead without it.
    if (PlayerCtrl* wearer = pc.Get())
        if (net::NetworkView* view = net::NetworkView::Get(wearer->gameObject()))
            view->SendRpc(PlayerCtrl::Method_RPC_GetCharacterAni, net::RpcTarget::All);
    // The wearer's client may have owned the view since the suit was attached; the master takes it
    // back before DelayDestroy removes the suit.
    if (net::NetworkView* view = networkView()) view->TransferOwnership(net::Network::LocalPlayer());
}

// Reading must follow the order and types of writing: health as int32, then the id. The received
// id is what ends the wait in IE_WaitOwner on other clients.
void ArmouredComBase::OnNetworkSerializeView(net::NetworkStream& stream, const net::RpcInfo& /*info*/) {
    if (stream.IsWriting()) {
        stream.SendNext(net::RpcValue(static_cast<int32_t>(health)));
        stream.SendNext(net::RpcValue(belongPlayerID));
    } else {
        health = std::clamp(stream.ReceiveNext<int32_t>(health), 0, maxHealth);
        belongPlayerID = stream.ReceiveNext<std::string>(belongPlayerID);
    }
}

// ---- the suit

RobotComponent::RobotComponent() {
    RegisterRpc(Method_RPC_AutoDamage, &RobotComponent::RPC_AutoDamage);
    RegisterRpc(Method_RPC_OnDeath, &RobotComponent::RPC_OnDeath);
}

void RobotComponent::ApplyFields(const engine::FieldReader& fields) {
    ArmouredComBase::ApplyFields(fields);
    shotPointPath = fields.String("shotPoint_T", shotPointPath);
    // The floor keeps the interval above zero; at zero, Update would send a damage tick every
    // frame.
    damageRate = std::max(0.01f, fields.Float("damageRate", damageRate));
    damageNum = fields.Int("damageNum", damageNum);
}

void RobotComponent::Awake() {
    ArmouredComBase::Awake();
    shotPoint_T = ChildAt(transform(), shotPointPath);
}

void RobotComponent::Update() {
    // Wear runs on the master from the moment the suit exists, attached or not.
    if (!net::Network::IsMasterClient()) return;
    damageTimeCounter += static_cast<float>(engine::Engine::Get().time().deltaTime);
    if (damageTimeCounter <= damageRate) return;
    // Subtracting instead of resetting keeps the remainder: with a rate of 1, a counter of 1.02
    // goes on from 0.02. One tick at most is sent per frame, so the surplus of a long frame is
    // worked off in the following ones.
    damageTimeCounter -= damageRate;
    if (net::NetworkView* view = networkView()) view->SendRpc(Method_RPC_AutoDamage, net::RpcTarget::All);
}

void RobotComponent::OnAttached(PlayerCtrl& wearer) {
    playerAni = wearer.characterAni;
    if (engine::GameObject* model = playerAni.Get()) model->SetActive(false);
    // From now on the hero's bullets start from the suit's shot point.
    wearer.bulletShotPoint_T = shotPoint_T;
}

// Reached through OnDamage on the master alone, and passed on so that every client runs
// RPC_OnDeath.
void RobotComponent::OnDeath() {
    if (net::NetworkView* view = networkView()) view->SendRpc(Method_RPC_OnDeath, net::RpcTarget::All);
}

void RobotComponent::RPC_AutoDamage() {
    OnDamage(damageNum);
}

void RobotComponent::RPC_OnDeath() {
    if (engine::Animator* ani = SuitAnimator()) {
        // Set before the trigger, so the animator has the number when the trigger fires.
        ani->SetInteger("SkillNum", 3);
        ani->SetTrigger("Attack");
    }
    if (battle::GamePool* pool = battle::GamePool::instance())
        if (engine::GameObject* fx = pool->GetGO(kBreakEffect, true))
            fx->transform().SetPosition(transform().position());
    StartCoroutine(DelayDestroy());
}

// Every client waits out the delay, but only the master deals the blast, so each victim is hit
// once and not once per client. The centre is read after the wait, so the blast happens where the
// suit is by then.
engine::Routine RobotComponent::DelayDestroy() {
    co_await engine::WaitForSeconds(kBlastDelay);
    if (net::Network::IsMasterClient()) {
        if (match::RoomDataManager* rooms = match::RoomDataManager::instance()) {
            const std::vector<skills::SkillEffect> none;
            for (match::RoomCharacter* near :
                 rooms->GetNearPosPlayers(transform().position(), kBlastRange, false, belongPlayerID))
                if (auto* victim = dynamic_cast<CharacterBaseCtrl*>(near))
                    victim->OnDamage(kBlastDamage, belongPlayerID, &none, 0, nullptr, 0.0f);
        }
    }
    net::Network::Destroy(&gameObject());
}

void RegisterArmourComponents() {
    engine::ComponentRegistry::Register<RobotComponent>(RobotComponent::kTypeName);
}

}  // namespace characters

/*
 * Heals and hurts the owner of a buff, and carries one-off effects such as cooldown resets, a
 * repeated skill, a granted passive or a snapshot of position and health. BuffAmount turns a table
 * value into points, and Up rounds them before they reach Base_AddBlood or OnDamage. Counters
 * raised in StartLogic are lowered in Finish, so the two must stay paired; the Finish overrides
 * return early on _isOver to keep a second end from undoing twice. IsMaster and OwnerIsMine checks
 * pick the client that acts where several run the same buff.
 */
#include "skills/buffs/BuffHealth.h"

#include <cmath>

#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "data/tables/SkillInfoTables.h"
#include "data/tables/SkillTables.h"
#include "engine/GameObject.h"
#include "match/RoomDataManager.h"
#include "skills/buffs/BuffManager.h"
#include "skills/buffs/BuffSaveSelfState.h"
#include "skills/casting/SkillComponent_Normal.h"

namespace skills {

namespace {

using characters::PlayerState;

int Up(float amount) {
    return std::isfinite(amount) ? static_cast<int>(std::ceil(amount)) : 0;
}

void Raise(characters::CharacterBaseCtrl& c, PlayerState s) {
    c.SetStateCount(s, c.StateCount(s) + 1);
}
// Stops at 0, so an end without a matching start cannot push the counter below zero and swallow
// the next Raise.
void Lower(characters::CharacterBaseCtrl& c, PlayerState s) {
    if (c.StateCount(s) > 0) c.SetStateCount(s, c.StateCount(s) - 1);
}

// Health, lost share in percent and maximum, in single precision as the pipeline counts.
float Hp(const characters::CharacterBaseCtrl& c) {
    return static_cast<float>(c.Health());
}
float MaxHp(const characters::CharacterBaseCtrl& c) {
    return static_cast<float>(c.HealthCap());
}
// In percent points, not a fraction: 150 of 200 health gives 25. A maximum of 0 gives 0 instead of
// a division by zero.
float LostPercent(const characters::CharacterBaseCtrl& c) {
    const float max = MaxHp(c);
    return max > 0.0f ? (max - Hp(c)) / max * 100.0f : 0.0f;
}

// Damage from a buff: no effect list, skill id 0, no thrust.
void Hurt(characters::CharacterBaseCtrl& target, int damage, const std::string& shoterID,
          characters::CharacterBaseCtrl* atker) {
    target.OnDamage(damage, shoterID, nullptr, 0, atker ? &atker->gameObject() : nullptr, 0.0f);
}

}  // namespace

// Self is the attacker and target is the buff's owner. Health and maximum types multiply directly,
// so 0.1 of 200 health is 20; lost-health types multiply percent points, so a quarter lost with a
// value of 2 is 50. Without an owner only a fixed value survives.
float BuffAmount(DamageType type, const characters::CharacterBaseCtrl* atker,
                 const characters::CharacterBaseCtrl* owner, float value) {
    // With no attacker the owner stands in, so the self types still give an amount.
    const characters::CharacterBaseCtrl* self = atker ? atker : owner;
    if (!self || !owner) return type == DamageType::Fixed ? value : 0.0f;
    switch (type) {
        case DamageType::Fixed:
            return value;
        case DamageType::SelfHpPercent:
            return Hp(*self) * value;
        case DamageType::TargetHpPercent:
            return Hp(*owner) * value;
        case DamageType::SelfLostHpPercent:
            return LostPercent(*self) * value;
        case DamageType::TargetLostHpPercent:
            return LostPercent(*owner) * value;
        case DamageType::SelfMaxHpPercent:
            return MaxHp(*self) * value;
        case DamageType::TargetMaxHpPercent:
            return MaxHp(*owner) * value;
        default:
            return 0.0f;
    }
}

// ---- BuffRecoverHP

void BuffRecoverHP::StartLogic() {
    if (_owner) {
        // Replaces the table value with points worked out now. Later ticks heal this same amount
        // even if health has changed since.
        _buffValue = BuffAmount(_info.damageType, Atker(), _owner, _buffValue);
        Raise(*_owner, PlayerState::RecoverHP);
        RefreshOwnerState();
        // The first heal comes at once, from the master only; the state counter above is raised on
        // every client that runs this.
        if (IsMaster()) _owner->Base_AddBlood(Up(_buffValue), false);
    }
    BuffBase::StartLogic();
}

void BuffRecoverHP::IntervalTrigger() {
    if (_owner) _owner->Base_AddBlood(Up(_buffValue), true);
}

void BuffRecoverHP::RefreshSuperposition() {
    // A limit below 1 counts as 1, so a row without a limit never stacks.
    const int limit = _info.SuperpositionMax < 1 ? 1 : _info.SuperpositionMax;
    if (_curSuperpositionCount < limit) {
        ++_curSuperpositionCount;
        // Starts again from _info.effectValue because _buffValue already holds points; scaling
        // that would apply the percentage twice. A fixed 10 becomes 20 at two stacks and 30 at
        // three. At the limit only the time is renewed.
        _buffValue = BuffAmount(_info.damageType, Atker(), _owner,
                                _info.effectValue * static_cast<float>(_curSuperpositionCount));
    }
    RefreshTime();
}

void BuffRecoverHP::Finish() {
    if (_isOver) return;
    if (_owner && _owner->StateCount(PlayerState::RecoverHP) > 0) {
        Lower(*_owner, PlayerState::RecoverHP);
        RefreshOwnerState();
    }
    BuffBase::Finish();
}

// ---- BuffPoison

void BuffPoison::IntervalTrigger() {
    // The value is taken as points directly, without going through BuffAmount.
    if (_owner) Hurt(*_owner, Up(_buffValue), _info.shoterID, Atker());
}

// ---- BuffGroupDot

void BuffGroupDot::StartLogic() {
    if (_owner) Raise(*_owner, PlayerState::Dot);
    BuffBase::StartLogic();
}

// The blast comes at the end of the buff, however that end is reached, and hits the owner's own
// side around the owner.
void BuffGroupDot::Finish() {
    if (_isOver) return;
    // Kept in a local because the blast and the counter still need the owner after the base has
    // ended the buff.
    characters::CharacterBaseCtrl* owner = _owner;
    BuffBase::Finish();
    if (!owner) return;
    characters::CharacterBaseCtrl* atker = Atker();
    match::RoomDataManager* room = match::RoomDataManager::instance();
    // Without an attacker in the room there is no blast, but the Dot counter is still lowered
    // below.
    if (IsMaster() && room && atker) {
        const engine::Vec3 center = owner->transform().position();
        // Squared, to compare with the squared distance without a root. With a reach of 5 the
        // limit is 25, so a character 3 across and 4 along is exactly on the edge and is hit.
        const float reach = static_cast<float>(_info.effectDis) * static_cast<float>(_info.effectDis);
        const int side = owner->SideID();
        const int damage = Up(_buffValue);
        auto& records = room->GetAllPlayerData();
        // By index: a blast may kill, and a death may touch the records.
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& record = records[i];
            auto* c = record ? dynamic_cast<characters::CharacterBaseCtrl*>(record->BaseCtrl.Get()) : nullptr;
            // The owner is on its own side at distance 0, so the blast includes it if it is still
            // alive.
            if (!c || c->HasDead() || c->SideID() != side) continue;
            const engine::Vec3 d = c->transform().position() - center;
            if (glm::dot(d, d) > reach) continue;
            Hurt(*c, damage, _info.shoterID, Atker());
        }
    }
    Lower(*owner, PlayerState::Dot);
}

// ---- BuffSelfIgnition

void BuffSelfIgnition::StartLogic() {
    if (_owner) {
        Raise(*_owner, PlayerState::SelfIgnition);
        RefreshOwnerState();
        const data::RefSkillInfo* row =
            data::RefSkillInfoList::Instance().GetRefSkillInfoBySkillId(kSkillInfoId);
        // A share of the health left right now: 300 health at a rate of 0.1 costs 30. Only the
        // owner's client deals it, so it lands once, and the owner counts as its own shooter.
        if (row && OwnerIsMine())
            Hurt(*_owner, Up(Hp(*_owner) * row->skillValueRate), _owner->OwnerID(), nullptr);
    }
    BuffBase::StartLogic();
}

void BuffSelfIgnition::Finish() {
    if (_isOver) return;
    if (_owner && _owner->StateCount(PlayerState::SelfIgnition) > 0) {
        Lower(*_owner, PlayerState::SelfIgnition);
        RefreshOwnerState();
    }
    BuffBase::Finish();
}

// ---- BuffRefreshCD

void BuffRefreshCD::StartLogic() {
    BuffBase::StartLogic();
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    // Cooldowns concern the local player alone. Because _owner is known to be set, matching it
    // also proves that local is not null before Notify is called.
    if (!_owner || _owner != local || !local->Notify()) return;
    const char* which = nullptr;
    switch (Type()) {
        case SkillEffectType::RefreshCd:
            which = "all";
            break;
        case SkillEffectType::RefreshOtherSkillCd:
            which = "other";
            break;
        case SkillEffectType::RefreshCurCd:
            which = "cur";
            break;
        default:
            return;
    }
    local->Notify()->broadcast(core::FightMsg::RefreshCd, std::string(which), _buffValue);
}

// ---- BuffReUseSkill

BuffReUseSkill::~BuffReUseSkill() {
    // A buff destroyed before the delay is over takes its pending repeat with it.
    if (_timer)
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) timers->Remove(_timer);
}

void BuffReUseSkill::StartLogic() {
    BuffBase::StartLogic();
    core::TimerSystem* timers = core::TimerSystem::Inst();
    // Only the owner's client sets the timer; otherwise the RPC to all would go out once per
    // client.
    if (!_owner || !OwnerIsMine() || !timers) return;
    // The timer holds a handle: an owner gone by then sends nothing.
    engine::Ref<characters::CharacterBaseCtrl> owner(_owner);
    _timer = timers->AddTimer(
        kDelayMs, core::Callback<>([owner] {
            characters::CharacterBaseCtrl* c = owner.Get();
            if (!c || !c->NetSync()) return;
            auto* component = dynamic_cast<SkillComponent_Normal*>(c->SkillComponent());
            if (!component) return;
            // Skill and target are read when the timer fires, so the repeat uses whatever the
            // component holds then, not what it held when the buff began.
            const match::SkillTarget& t = component->CurSkillTarget();
            c->NetSync()->SendRpcToServer(
                "RPC_UsePassiveSkill", net::RpcTarget::All,
                net::RpcArgs{net::RpcValue(component->CurUseSkillId()), net::RpcValue(t.startPos),
                             net::RpcValue(t.startRotation), net::RpcValue(t.targetId),
                             net::RpcValue(static_cast<int32_t>(t.targetType))});
        }));
}

// ---- BuffRemoveDebuff

void BuffRemoveDebuff::StartLogic() {
    if (_owner) _owner->BuffManager().RemoveAllDebuff();
}

// ---- BuffSaveSelfState

void BuffSaveSelfState::StartLogic() {
    // Does its own setup here instead of calling the base StartLogic.
    _curSuperpositionCount = 1;
    RefreshTime();
    FxInit();
    if (!_owner) return;
    // Position and health are recorded together, as they stand when the buff starts.
    _pos = _owner->transform().position();
    // Any character's own health (the hero's for a hero).
    _blood = static_cast<float>(_owner->Health());
}

void BuffSaveSelfState::FxInit() {
    engine::GameObject* fx = TakeFx();
    _fx = fx;
    if (!fx || !_owner) return;
    engine::Transform& t = fx->transform();
    // Detached from any parent, the effect marks the spot where the owner stood and does not
    // follow. The scale is set afterwards, so no parent's scale enters into it.
    t.SetParent(nullptr);
    t.SetLocalScale(engine::Vec3(_fxBaseScale));
    const engine::Vec3 at = _owner->transform().position();
    const engine::GameObject* shot = _owner->bulletShotPoint_T.Get();
    // Takes the height of the shot point if there is one, else that of the owner's own position.
    t.SetPosition(engine::Vec3(at.x, shot ? shot->transform().position().y : at.y, at.z));
    if (const engine::GameObject* body = _owner->characterAni.Get())
        t.SetRotation(body->transform().rotation());
}

// ---- BuffAddPassive

namespace {

// The id travels as a float, so it is rounded to a whole number first: 1203 gives "1203", where
// std::to_string on the float would give "1203.000000". Not finite gives an empty text.
std::string PassiveIdText(float value) {
    if (!std::isfinite(value)) return {};
    return std::to_string(static_cast<long long>(std::llround(value)));
}

}  // namespace

void BuffAddPassive::StartLogic() {
    BuffBase::StartLogic();
    if (!_owner || !OwnerIsMine() || !_owner->NetSync()) return;
    const std::string id = PassiveIdText(_buffValue);
    // An id the passive table lacks grants nothing.
    if (id.empty() || !data::RefPassiveDataList::Instance().GetDataByID(id)) return;
    _owner->NetSync()->SendRpcToServer(characters::PlayerCtrl::Method_RPC_SetPassiveSkillIdList,
                                       net::RpcTarget::All, net::RpcArgs{net::RpcValue(id)});
    // Finish takes back only what was really granted; a passive refused above must not be removed
    // from an owner who has it from elsewhere.
    _sent = true;
}

void BuffAddPassive::Finish() {
    if (_isOver) return;
    // The id is built again from _buffValue, so that value must not change while the buff runs, or
    // the wrong passive would be removed.
    if (_sent && _owner && OwnerIsMine() && _owner->NetSync())
        _owner->NetSync()->SendRpcToServer(characters::PlayerCtrl::Method_RPC_RemovePassiveSkillById,
                                           net::RpcTarget::All,
                                           net::RpcArgs{net::RpcValue(PassiveIdText(_buffValue))});
    BuffBase::Finish();
}

}  // namespace skills

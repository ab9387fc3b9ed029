/*
 * Turns a buff's value into a record shared with the owner's total additions. A derived StartLogic
 * fills the records through MakeAdditions and then calls the base, which lists _addition; in the
 * other order the base would list a zero record. Stacking takes the record out, grows it and lists
 * it again, and the base Finish takes it out for good. State counters are raised and lowered by
 * the derived classes, so each raise needs its matching lower.
 */
#include "skills/buffs/BuffProperty.h"

#include <cmath>

#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"

namespace skills {

// ---- BuffPropertyBase

void BuffPropertyBase::MakeAdditions(float BufferAddition::*field) {
    // Two separate records, so that growing _addition by a stack leaves the share of one stack
    // unchanged.
    _addition = std::make_shared<BufferAddition>();
    _additionOnce = std::make_shared<BufferAddition>();
    if (field) {
        (*_addition).*field = _buffValue;
        (*_additionOnce).*field = _buffValue;
    }
}

void BuffPropertyBase::RaiseState(characters::PlayerState s) const {
    if (_owner) _owner->SetStateCount(s, _owner->StateCount(s) + 1);
}

void BuffPropertyBase::LowerState(characters::PlayerState s) const {
    if (_owner && _owner->StateCount(s) > 0) _owner->SetStateCount(s, _owner->StateCount(s) - 1);
}

void BuffPropertyBase::StartLogic() {
    if (!_addition) MakeAdditions(nullptr);
    _curSuperpositionCount = 1;
    RefreshTime();
    FxInit();
    if (_owner) _owner->TotalAddition().AddProperty(_addition);
}

void BuffPropertyBase::RefreshSuperposition() {
    // A maximum below 1 counts as 1. With a value of 0.3 and a maximum of 3 the record goes 0.3,
    // 0.6, 0.9; a fourth arrival only restarts the time.
    const int limit = _info.SuperpositionMax < 1 ? 1 : _info.SuperpositionMax;
    if (_curSuperpositionCount < limit && _addition && _additionOnce && _owner) {
        ++_curSuperpositionCount;
        _owner->TotalAddition().RemoveProperty(_addition, false);
        *_addition + *_additionOnce;
        _owner->TotalAddition().AddProperty(_addition);
    }
    RefreshTime();
}

void BuffPropertyBase::Finish() {
    if (_isOver) return;
    characters::CharacterBaseCtrl* owner = _owner;
    BuffBase::Finish();
    if (owner && _addition) owner->TotalAddition().RemoveProperty(_addition, true);
}

// ---- BuffMaxHealthUp

void BuffMaxHealthUp::SendMaxHealth() const {
    if (!OwnerIsMine() || !_owner->NetSync()) return;
    _owner->NetSync()->SendRpcToServer(characters::PlayerCtrl::Method_RPC_SetMaxHealth, net::RpcTarget::All,
                                       {});
}

void BuffMaxHealthUp::StartLogic() {
    BuffStatProperty::StartLogic();
    SendMaxHealth();
}

void BuffMaxHealthUp::RefreshSuperposition() {
    const int before = _curSuperpositionCount;
    BuffStatProperty::RefreshSuperposition();
    // At the stack limit only the time restarts; the record is unchanged, so nothing is sent.
    if (_curSuperpositionCount != before) SendMaxHealth();
}

void BuffMaxHealthUp::Finish() {
    // The base finish returns silently when the buff is over, so without this test a second call
    // would send the message again.
    if (_isOver) return;
    BuffStatProperty::Finish();
    SendMaxHealth();
}

// ---- BuffSpeedChange

PS BuffSpeedChange::Counter() const {
    return _buffValue > 0.0f ? PS::EffectSelfSpeed : PS::EffectSeftDeceleration;
}

void BuffSpeedChange::StartLogic() {
    MakeAdditions(&BufferAddition::PlayerSpeedPer);
    // A value of 0 touches no counter. Finish makes the same test, which keeps raise and lower
    // paired.
    if (_buffValue != 0.0f) RaiseState(Counter());
    BuffPropertyBase::StartLogic();
}

void BuffSpeedChange::FxInit() {
    engine::GameObject* fx = TakeFx();
    _fx = fx;
    if (!fx || !_owner) return;
    engine::Transform& t = fx->transform();
    engine::GameObject* body = _owner->characterAni.Get();
    t.SetParent(body ? &body->transform() : &_owner->transform());
    t.SetLocalScale(engine::Vec3(_fxBaseScale));
    const engine::Vec3 at = _owner->transform().position();
    // Set after parenting and in world space, so the effect lies at height 0.2 below the owner
    // whatever the body's own height.
    t.SetPosition(engine::Vec3(at.x, 0.2f, at.z));
    if (body) t.SetRotation(body->transform().rotation());
}

void BuffSpeedChange::Finish() {
    if (_isOver) return;
    BuffPropertyBase::Finish();
    // The value's sign decides the counter; stacking does not change it.
    if (_buffValue != 0.0f) LowerState(Counter());
}

// ---- BuffFxScale, BuffScale

void BuffFxScale::StartLogic() {
    MakeAdditions(&BufferAddition::AddSkillSize);
    RefreshOwnerState();
    BuffPropertyBase::StartLogic();
}

void BuffScale::StartLogic() {
    MakeAdditions(nullptr);
    RefreshOwnerState();
    BuffPropertyBase::StartLogic();
}

// ---- BuffSkillDamageUp_Special

void BuffSkillDamageUp_Special::Finish() {
    if (_isOver) return;
    if (_info.effectTime != -1.0f) {
        BuffSkillDamageUp::Finish();
        return;
    }
    // Neither this return nor the path below reaches the base finish: the buff stays listed, its
    // counter stays raised, and a later finish can halve the stacks again.
    if (!_owner || _owner->Health() > 0) return;  // permanent and alive: keeps running
    // Dead: half the stacks stay, a half going to the even neighbour (1 -> 0, 3 -> 2, 5 -> 2).
    _curSuperpositionCount =
        static_cast<int>(std::nearbyint(static_cast<double>(_curSuperpositionCount) * 0.5));
    if (!_addition) return;
    _owner->TotalAddition().RemoveProperty(_addition, false);
    // Computed from the whole stack count, not by halving the record: with a value of 0.1, three
    // stacks become two and the bonus 0.2, not 0.15.
    _addition->SkillDamagePer = _buffValue * static_cast<float>(_curSuperpositionCount);
    _owner->TotalAddition().AddProperty(_addition);
}

// ---- BuffBloodRage

void BuffBloodRage::StartLogic() {
    _curSuperpositionCount = 1;
    RefreshTime();
    FxInit();
    _addition = std::make_shared<BufferAddition>();  // listed by the first tick
}

void BuffBloodRage::RefreshSuperposition() {
    RefreshTime();
}

void BuffBloodRage::IntervalTrigger() {
    if (!_owner || !_addition) return;
    _owner->TotalAddition().RemoveProperty(_addition, false);
    const int maxHealth = _owner->maxHealth();
    // With a value of 0.01 and 400 of 1000 health left, 60 percent is lost and the bonus is 0.6.
    // The test keeps a maximum of 0 out of the division.
    _addition->SkillDamagePer = maxHealth > 0
                                    ? _buffValue * static_cast<float>(maxHealth - _owner->Health()) /
                                          static_cast<float>(maxHealth) * 100.0f
                                    : 0.0f;
    _owner->TotalAddition().AddProperty(_addition);
}

}  // namespace skills

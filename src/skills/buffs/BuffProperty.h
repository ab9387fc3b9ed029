#pragma once
// Property buffs: each lists one stat record in its owner's total additions while it runs
// and grows it by one share per stack. Most set one field of the record to the buff's value
// and raise one state counter; the table below (BuffStatProperty) names field, counter,
// whether the state display is refreshed and the order of the finish. No counter goes
// below 0 when it is lowered.

#include <memory>

#include "characters/PlayerState.h"
#include "skills/buffs/BuffBase.h"
#include "skills/buffs/BufferAddition.h"

namespace skills {

class BuffPropertyBase : public BuffBase {
public:
    void StartLogic() override;
    void RefreshSuperposition() override;
    void Finish() override;
    const BufferAddition* Addition() const { return _addition.get(); }

protected:
    // Makes both records with `field` of each set to the buff's value (none: both stay zero).
    void MakeAdditions(float BufferAddition::*field);
    void RaiseState(characters::PlayerState s) const;
    void LowerState(characters::PlayerState s) const;

    std::shared_ptr<BufferAddition> _addition;      // this buff's share, listed while it runs
    std::shared_ptr<BufferAddition> _additionOnce;  // the share of one stack
};

// How a plain stat buff's finish lowers its counter.
enum class StatFinish {
    CounterThenBase,  // counter down (display refreshed when the row says so), then the base finish
    BaseThenCounter,  // the base finish, then the counter down
};

template <float BufferAddition::*Field, characters::PlayerState State, bool Display, StatFinish Order>
class BuffStatProperty : public BuffPropertyBase {
public:
    void StartLogic() override {
        MakeAdditions(Field);
        RaiseState(State);
        if (Display) RefreshOwnerState();
        BuffPropertyBase::StartLogic();
    }
    void Finish() override {
        if (_isOver) return;
        if (Order == StatFinish::CounterThenBase) {
            LowerState(State);
            if (Display) RefreshOwnerState();
            BuffPropertyBase::Finish();
        } else {
            BuffPropertyBase::Finish();
            LowerState(State);
        }
    }
};

using PS = characters::PlayerState;

class BuffDamageReduction final
    : public BuffStatProperty<&BufferAddition::DamageReductionValue, PS::DamageReduction, true,
                              StatFinish::CounterThenBase> {};
class BuffBeDamageInCrease final
    : public BuffStatProperty<&BufferAddition::BeDamageInCreaseValue, PS::BeDamageInCrease, true,
                              StatFinish::CounterThenBase> {};
class BuffReflectDamage final : public BuffStatProperty<&BufferAddition::ReflectDamage, PS::ReflectDamage,
                                                        false, StatFinish::CounterThenBase> {};
class BuffSkillDamageUp : public BuffStatProperty<&BufferAddition::SkillDamagePer, PS::SkillDamageUp, false,
                                                  StatFinish::BaseThenCounter> {};
class BuffSkillDamageAdditionByHealth final
    : public BuffStatProperty<&BufferAddition::DamageByHealth, PS::SkillDamageAdditionByHealth, false,
                              StatFinish::BaseThenCounter> {};
class BuffSkillDamageAdditionByDebuff final
    : public BuffStatProperty<&BufferAddition::DamageByDebuff, PS::SkillDamageAdditionByDebuff, false,
                              StatFinish::BaseThenCounter> {};
class BuffSkillCriticalUp final
    : public BuffStatProperty<&BufferAddition::SkillCriticalPer, PS::SkillCriticalUp, false,
                              StatFinish::BaseThenCounter> {};
class BuffSuckBlood final
    : public BuffStatProperty<&BufferAddition::SuckBlood, PS::SuckBlood, false, StatFinish::BaseThenCounter> {
};
class BuffSkillCdCoolDownUp final : public BuffStatProperty<&BufferAddition::SkillCd, PS::SkillCdCoolDown,
                                                            false, StatFinish::BaseThenCounter> {};
class BuffExpSpeedUp final
    : public BuffStatProperty<&BufferAddition::ExpSpeed, PS::ExpSpeedUp, false, StatFinish::BaseThenCounter> {
};

// Maximum health: every change of its record asks every client to recompute the hero's
// maximum (RPC_SetMaxHealth), sent by the client that controls the owner.
class BuffMaxHealthUp final : public BuffStatProperty<&BufferAddition::PlayerHpPer, PS::MaxHealthUp, false,
                                                      StatFinish::BaseThenCounter> {
public:
    void StartLogic() override;
    void RefreshSuperposition() override;
    void Finish() override;

private:
    void SendMaxHealth() const;
};

// Speed up (value above 0, EffectSelfSpeed) or down (below 0, EffectSeftDeceleration).
class BuffSpeedChange final : public BuffPropertyBase {
public:
    void StartLogic() override;
    void FxInit() override;
    void Finish() override;

private:
    PS Counter() const;
};

// Skill effect size: AddSkillSize, no counter.
class BuffFxScale final : public BuffPropertyBase {
public:
    void StartLogic() override;
};

// Model size: shows its effect only; both records stay zero.
class BuffScale final : public BuffPropertyBase {
public:
    void StartLogic() override;
};

// A skill damage bonus that, when permanent, survives its finish while the owner lives and
// loses half its stacks (rounded half to even) each time it is finished while the owner is dead.
class BuffSkillDamageUp_Special final : public BuffSkillDamageUp {
public:
    void Finish() override;
};

// A damage bonus that follows the owner's lost health in percent, renewed every tick. A
// second arrival only restarts its time (it has no one-stack share).
class BuffBloodRage final : public BuffPropertyBase {
public:
    void StartLogic() override;
    void RefreshSuperposition() override;
    void IntervalTrigger() override;
};

}  // namespace skills

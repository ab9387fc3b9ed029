#pragma once
// Buffs that heal, hurt or act on skills: healing over time, poison, the delayed blast on
// the owner's team, self-burning, cooldown refreshes, a repeated cast, cleansing and a
// passive skill granted for a while. Damage goes through the owner's damage pipeline with
// no effect list, skill id 0 and no thrust; healing through Base_AddBlood.

#include "core/timers/TimerSystem.h"
#include "skills/buffs/BuffBase.h"

namespace skills {

// The amount a value stands for under a damage type, measured on the attacker ("Self...")
// or the owner ("Target..."). With no attacker in the room the "Self..." kinds are measured
// on the owner.
float BuffAmount(DamageType type, const characters::CharacterBaseCtrl* atker,
                 const characters::CharacterBaseCtrl* owner, float value);

class BuffRecoverHP final : public BuffBase {
public:
    void StartLogic() override;
    void IntervalTrigger() override;
    void RefreshSuperposition() override;
    void Finish() override;
};

class BuffPoison final : public BuffBase {
public:
    void IntervalTrigger() override;
};

// Blasts the owner's living teammates within effectDis (the owner included) when it ends,
// however it ends.
class BuffGroupDot final : public BuffBase {
public:
    void StartLogic() override;
    void Finish() override;
};

class BuffSelfIgnition final : public BuffBase {
public:
    static constexpr int kSkillInfoId = 6007;
    void StartLogic() override;
    void Finish() override;
};

// Moves the next use of the local hero's skills earlier by the value: all (28), the others
// (29) or the one cast last (30); type 37 sends nothing.
class BuffRefreshCD final : public BuffBase {
public:
    void StartLogic() override;
};

// Casts the owner's last skill once more 200 ms after it starts.
class BuffReUseSkill final : public BuffBase {
public:
    static constexpr int kDelayMs = 200;
    ~BuffReUseSkill() override;
    void StartLogic() override;

private:
    core::TimerSystem::TimerPtr _timer;
};

// Interrupts every running debuff of the owner, then runs out at its first update.
class BuffRemoveDebuff final : public BuffBase {
public:
    void StartLogic() override;
};

// Never chosen by the factory (type 37 makes a cooldown refresh).
class BuffRemoveSpecialSkillBuff final : public BuffBase {};

// Grants the passive skill whose id is the value while it runs.
class BuffAddPassive final : public BuffBase {
public:
    void StartLogic() override;
    void Finish() override;

private:
    bool _sent = false;  // the passive was granted (the passive table knows the id)
};

}  // namespace skills

#pragma once
// The state counters of a character: one int per state, indexed by PlayerState. A state is
// on while its counter is above 0; buffs raise a counter when they start and lower it when
// they end, so several buffs can hold one state at once (a counter below 0 counts as off).

#include <cstdint>

namespace characters {

enum class PlayerState : int32_t {
    Normal = 0,
    Invincible = 1,
    Freeze = 2,
    Shoving = 3,
    Invisible = 4,
    Reflect = 5,
    SuperReflect = 6,
    Sprint = 7,
    SelfIgnition = 8,
    Silent = 9,
    Jump = 10,
    Haul = 11,
    EffectSelfSpeed = 12,
    EffectSeftDeceleration = 13,
    DamageReduction = 14,
    STOP = 15,
    RecoverHP = 16,
    Athanasy = 17,
    ImmuneDeBuff = 18,
    BeDamageInCrease = 19,
    Vacuum = 20,
    Shield = 21,
    SkillDamageUp = 22,
    SkillDamageAdditionByHealth = 23,
    SkillDamageAdditionByDebuff = 24,
    Dot = 25,
    SkillCriticalUp = 26,
    SuckBlood = 27,
    MaxHealthUp = 28,
    SkillCdCoolDown = 29,
    ExpSpeedUp = 30,
    Honor = 31,
    Imprison = 32,
    HideSkin = 33,
    Stun = 34,
    ReflectDamage = 35,
    HaulToPosition = 36,
    DownSpeed = 37,
};

// Two more entries than there are states; 38 and 39 are never used.
inline constexpr int kPlayerStateCount = 40;

}  // namespace characters

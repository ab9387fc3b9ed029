#pragma once
// The kinds of effect a skill, hit, pickup, trap or hazard applies. The number is what the
// effect record carries on the wire; the buff factory picks the buff class by it. Kinds 0
// to 2, 17, 18 and 27 make no buff.

#include <string_view>

namespace skills {

enum class SkillEffectType : int {
    None = 0,
    EffectTargetSpeed = 1,
    EffectSelfSpeed = 2,
    Poison = 3,
    Freeze = 4,
    Invincible = 5,
    Shove = 6,
    Invisible = 7,
    Reflect = 8,
    SuperReflect = 9,
    ExchangePosition = 10,
    Sprint = 11,
    SelfIgnition = 12,
    Silent = 13,
    Jump = 14,
    Haul = 15,
    DamageReduction = 16,
    HolyLight = 17,
    RemoveBuff = 18,
    RemoveDeBuff = 19,
    STOP = 20,
    RecoverHP = 21,
    Athanasy = 22,
    ImmuneDeBuff = 23,
    BeDamageInCrease = 24,
    GroupDot = 25,
    Vacuum = 26,
    Attraction = 27,
    RefreshCd = 28,
    RefreshOtherSkillCd = 29,
    RefreshCurCd = 30,
    ReUseSkill = 31,
    SpeedUp = 32,
    BloodRage = 33,
    Shield = 34,
    SkillDamageUp = 35,
    SkillDamageUp_Special = 36,
    RemoveSpecialSkillBuff = 37,
    SkillDamageAdditionalByHealth = 38,
    SkillDamageAdditionalByDebuff = 39,
    SuckBlood = 40,
    SkillCriticalUp = 41,
    MaxHealthUp = 42,
    SkillCdCoolDown = 43,
    ExpSpeedUp = 44,
    SprintAndAddSpeedArea = 45,
    Honor = 46,
    AddPassive = 47,
    HaulToPosition = 48,
    Imprison = 49,
    Flash = 50,
    HideSkin = 51,
    Stun = 52,
    SuckBloodOnce = 53,
    ReflectDamage = 54,
    SpeedDown = 55,
    SaveSelfState = 56,
    WarlockShove = 57,
    BecomeSheep = 58,
    LavaDamage = 59,
    ModelSize = 60,
    SkillSize = 61,
};

constexpr int kSkillEffectTypeCount = 62;

inline bool IsSkillEffectType(int value) {
    return value >= 0 && value < kSkillEffectTypeCount;
}

// The kind's name as written above ("WarlockShove"); "?" outside the range.
std::string_view SkillEffectTypeName(SkillEffectType type);

}  // namespace skills

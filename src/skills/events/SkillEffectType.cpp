/*
 * Gives the printable name of an effect kind by using its number as an index into a fixed table.
 */
#include "skills/events/SkillEffectType.h"

#include <array>

namespace skills {

namespace {

// The position is the kind's number, so a new kind goes at the same place here as in the
// enumeration: index 3 is "Poison". The count comes from kSkillEffectTypeCount; a surplus name
// does not compile, but a forgotten one compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, kSkillEffectTypeCount> kNames = {
    "None",
    "EffectTargetSpeed",
    "EffectSelfSpeed",
    "Poison",
    "Freeze",
    "Invincible",
    "Shove",
    "Invisible",
    "Reflect",
    "SuperReflect",
    "ExchangePosition",
    "Sprint",
    "SelfIgnition",
    "Silent",
    "Jump",
    "Haul",
    "DamageReduction",
    "HolyLight",
    "RemoveBuff",
    "RemoveDeBuff",
    "STOP",
    "RecoverHP",
    "Athanasy",
    "ImmuneDeBuff",
    "BeDamageInCrease",
    "GroupDot",
    "Vacuum",
    "Attraction",
    "RefreshCd",
    "RefreshOtherSkillCd",
    "RefreshCurCd",
    "ReUseSkill",
    "SpeedUp",
    "BloodRage",
    "Shield",
    "SkillDamageUp",
    "SkillDamageUp_Special",
    "RemoveSpecialSkillBuff",
    "SkillDamageAdditionalByHealth",
    "SkillDamageAdditionalByDebuff",
    "SuckBlood",
    "SkillCriticalUp",
    "MaxHealthUp",
    "SkillCdCoolDown",
    "ExpSpeedUp",
    "SprintAndAddSpeedArea",
    "Honor",
    "AddPassive",
    "HaulToPosition",
    "Imprison",
    "Flash",
    "HideSkin",
    "Stun",
    "SuckBloodOnce",
    "ReflectDamage",
    "SpeedDown",
    "SaveSelfState",
    "WarlockShove",
    "BecomeSheep",
    "LavaDamage",
    "ModelSize",
    "SkillSize",
};

}  // namespace

std::string_view SkillEffectTypeName(SkillEffectType type) {
    // The range is tested on the signed number, before the cast to size_t would turn -1 into a
    // huge index.
    const int i = static_cast<int>(type);
    return IsSkillEffectType(i) ? kNames[static_cast<size_t>(i)] : std::string_view("?");
}

}  // namespace skills

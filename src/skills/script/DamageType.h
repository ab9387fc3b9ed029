#pragma once
// How a damage value is turned into hit points (the hit statements and the damage tools
// compute it; effect records and rune rows carry it as its number).

namespace skills {

enum class DamageType : int {
    Fixed = 0,
    SelfHpPercent = 1,
    TargetHpPercent = 2,
    SelfLostHp = 3,
    TargetLostHp = 4,
    SelfLostHpPercent = 5,
    TargetLostHpPercent = 6,
    AdditionalDamage = 7,
    SelfMaxHpPercent = 8,
    TargetMaxHpPercent = 9,
};

constexpr int kDamageTypeCount = 10;

inline bool IsDamageType(int value) {
    return value >= 0 && value < kDamageTypeCount;
}

}  // namespace skills

#pragma once
// Which characters a skill affects (a rune effect record stores it as its number).

namespace skills {

enum class SkillTargetEnum : int { Enemy = 0, Self = 1, Teammate = 2, SeldAndTeammate = 3, All = 4 };

inline bool IsSkillTargetEnum(int value) {
    return value >= 0 && value <= 4;
}

}  // namespace skills

#pragma once
// Where and at whom a cast aims. The character relay (TessinReceive) builds one for each
// cast call it receives; the skill layer above reads it. It lives here because the relay is
// its first maker and the skill layer links this one, not the other way.

#include <string>

#include "engine/Transform.h"

namespace match {

enum class SkillTargetEnum : int32_t { Enemy = 0, Self = 1, Teammate = 2, SeldAndTeammate = 3, All = 4 };

struct SkillTarget {
    engine::Vec3 startPos{0.0f};
    engine::Vec3 startRotation{0.0f};  // Euler angles, degrees
    bool isRelativeRotation = false;
    std::string targetId;
    SkillTargetEnum targetType = SkillTargetEnum::Enemy;
    float pressTime = 0.0f;  // seconds the cast was held
};

}  // namespace match

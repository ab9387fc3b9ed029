#pragma once
// Where and at whom a cast aims. The record is the one the character relay builds for each
// cast call (it sits below the skill layer, in match); these are the skill layer's names for
// it and the constructor the casts use.

#include <string>
#include <utility>

#include "match/SkillTarget.h"

namespace skills {

using SkillTarget = match::SkillTarget;
using SkillTargetEnum = match::SkillTargetEnum;

inline bool IsSkillTargetEnum(int value) {
    return value >= 0 && value <= 4;
}

// (start Euler angles in degrees, start position, target id, side, relative flag); press time 0.
inline SkillTarget MakeSkillTarget(engine::Vec3 startEuler, engine::Vec3 pos, std::string targetId,
                                   SkillTargetEnum targetType, bool relativeEuler) {
    SkillTarget t;
    t.startRotation = startEuler;
    t.startPos = pos;
    t.targetId = std::move(targetId);
    t.targetType = targetType;
    t.isRelativeRotation = relativeEuler;
    return t;
}

}  // namespace skills

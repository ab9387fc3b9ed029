#pragma once
// Statement start conditions (100 to 103) and the events on which passive skills are tested
// (104 to 119), shared by the skill script and the passive table.

#include <cstdint>

namespace skills {

enum class ConditionType : int32_t {
    Time = 100,
    BeHit = 101,
    Dead = 102,
    Broadcast = 103,
    UseSkillCount = 104,
    BelowHp = 105,
    GreaterHp = 106,
    KillPlayer = 107,
    BeKillByPlayer = 108,
    UseSkill = 109,
    HitPlayer = 110,
    HitPlayerWhenHeSlowDown = 111,
    UseSkillBall = 112,
    TimeCountDown = 113,
    HitPlayerWhenDebuff = 114,
    Reborn = 115,
    SomeoneDeadInRange = 116,
    InGrassOrLava = 117,
    WillKillPlayer = 118,
    WhenSkillCD = 119,
};

}  // namespace skills

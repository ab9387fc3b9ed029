#pragma once
// Character and skill message numbers (100 to 126), carried on the event tables of the
// characters and the sub-skills. The payload of each is fixed by its senders and listeners:
// 102 UseSkill (string, SkillTarget, int), 103 HitBroadcast (collider, point),
// 106 SkillFinish (bool), 113 RefreshCd (string, float), 125 UseChargeSkill (SkillTarget) ...

#include <cstdint>

namespace core {

enum class FightMsg : int32_t {
    BeAttackState = 100,
    SearchEnemy = 101,
    UseSkill = 102,
    HitBroadcast = 103,
    BroadTrigger = 104,
    CreateFx = 105,
    SkillFinish = 106,
    RefreshFlyDis = 107,
    ActivePointer = 108,
    MovePointer = 109,
    UseSkillTest = 110,
    CheckPassive = 111,
    UsePassiveSkill = 112,
    RefreshCd = 113,
    CancelPassive = 114,
    CancelPassiveByBuffType = 115,
    StopSkill = 116,
    Jump = 117,
    UseSkillNoCondition = 118,
    SyncTestSkill = 119,
    CreateSpeedDownArea = 120,
    UpdatePointer = 121,
    LevelUp = 122,
    UseMoveSkill = 123,
    AddScoreToPlayer = 124,
    UseChargeSkill = 125,
    TestChangeWpon = 126,
};

}  // namespace core

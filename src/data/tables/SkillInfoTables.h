#pragma once
// Two skill tables that are not in the start-up load list: they stay empty for the whole run
// (asking for a row finds nothing, and every caller accepts that), but they load like any
// other table should a later build register them.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/tables/RefBase.h"
#include "data/tables/RowReader.h"

namespace data {

// The tuning row of one numbered skill (row of "refSkillInfo").
struct RefSkillInfo {
    int32_t id = 0;
    int32_t skillId = 0;          // numbered skill id
    int32_t skillValue = 0;       // base damage
    float skillValueRate = 0.0f;  // share of the caster's attack power added to it
    int32_t skillTarget = 0, skillHitNum = 0;
    float skillRange = 0.0f, skillCDTimes = 0.0f, skillDestroyTimes = 0.0f, skillAttackDelayTimes = 0.0f;
    bool skillDoNotMoveWhenAttack = false;
    float skillContinueTime = 0.0f;
    std::string skillBuffTarget, skillBuffEffectList, skillBuffEffectValue, skillBuffEffectCount;
    std::string skillBuffEffectInterval, skillBuffEffectTime;
    int32_t skillAniNum = 0;
    float skillRefreshRate = 0.0f;
    int32_t skillButtonType = 0;
    float skillShoveValue = 0.0f;
    std::string skillLevelUpValue, skillLevelUpCDValue, skillLevelUpScaleValue, skillLevelUpDamage,
        skillLevelUpDistance;
    float Thrust = 0.0f;
    std::string skillLevelUpDestroyTimeRate, skillLevelUpShotMax;
    // Camera shake: delay and time in seconds.
    float StartShakeDelay = 0, StartShakeTime = 0, StartShakePower = 0;
    float FireShakeDelay = 0, FireShakeTime = 0, FireShakePower = 0;
    float HitShakeDelay = 0, HitShakeTime = 0, HitShakePower = 0;
    void Read(RowReader& r);
};

class RefSkillInfoList : public RefRowTable<RefSkillInfoList, RefSkillInfo> {
public:
    std::string_view AssetPath() const override { return "refSkillInfo"; }
    const RefSkillInfo* GetRefSkillInfoById(int _id) const;
    const RefSkillInfo* GetRefSkillInfoBySkillId(int _skillId) const;
};

// Read by nothing; its rows stay as they are in the asset.
struct RefSkillBuff {
    int32_t id = 0;
    void Read(RowReader& r) { r.Int("id", id); }
};

class RefSkillBuffList : public RefRowTable<RefSkillBuffList, RefSkillBuff> {
public:
    std::string_view AssetPath() const override { return "refSkillBuff"; }
};

}  // namespace data

/*
 * Fills one skill tuning row from its table record and finds loaded rows by either of two keys.
 * Read copies the columns one by one into the row; the two lookups search the table and hand out a
 * pointer to a row the table still owns. RefSkillList uses the lookup by skill id as a filter for
 * its random draws, so a skill without a tuning row is left out there.
 */
#include "data/tables/SkillInfoTables.h"

namespace data {

// Each key is spelled like the member it fills, capitals included; a renamed member must still be
// read under the key the table uses.
void RefSkillInfo::Read(RowReader& r) {
    r.Int("id", id);
    r.Int("skillId", skillId);
    r.Int("skillValue", skillValue);
    r.Float("skillValueRate", skillValueRate);
    r.Int("skillTarget", skillTarget);
    r.Int("skillHitNum", skillHitNum);
    r.Float("skillRange", skillRange);
    r.Float("skillCDTimes", skillCDTimes);
    r.Float("skillDestroyTimes", skillDestroyTimes);
    r.Float("skillAttackDelayTimes", skillAttackDelayTimes);
    r.Bool("skillDoNotMoveWhenAttack", skillDoNotMoveWhenAttack);
    r.Float("skillContinueTime", skillContinueTime);
    // The buff columns are kept as raw text; nothing is split or converted here, so whoever uses
    // them has to parse them.
    r.Text("skillBuffTarget", skillBuffTarget);
    r.Text("skillBuffEffectList", skillBuffEffectList);
    r.Text("skillBuffEffectValue", skillBuffEffectValue);
    r.Text("skillBuffEffectCount", skillBuffEffectCount);
    r.Text("skillBuffEffectInterval", skillBuffEffectInterval);
    r.Text("skillBuffEffectTime", skillBuffEffectTime);
    r.Int("skillAniNum", skillAniNum);
    r.Float("skillRefreshRate", skillRefreshRate);
    r.Int("skillButtonType", skillButtonType);
    r.Float("skillShoveValue", skillShoveValue);
    r.Text("skillLevelUpValue", skillLevelUpValue);
    r.Text("skillLevelUpCDValue", skillLevelUpCDValue);
    r.Text("skillLevelUpScaleValue", skillLevelUpScaleValue);
    r.Text("skillLevelUpDamage", skillLevelUpDamage);
    r.Text("skillLevelUpDistance", skillLevelUpDistance);
    r.Float("Thrust", Thrust);
    r.Text("skillLevelUpDestroyTimeRate", skillLevelUpDestroyTimeRate);
    r.Text("skillLevelUpShotMax", skillLevelUpShotMax);
    r.Float("StartShakeDelay", StartShakeDelay);
    r.Float("StartShakeTime", StartShakeTime);
    r.Float("StartShakePower", StartShakePower);
    r.Float("FireShakeDelay", FireShakeDelay);
    r.Float("FireShakeTime", FireShakeTime);
    r.Float("FireShakePower", FireShakePower);
    r.Float("HitShakeDelay", HitShakeDelay);
    r.Float("HitShakeTime", HitShakeTime);
    r.Float("HitShakePower", HitShakePower);
}

const RefSkillInfo* RefSkillInfoList::GetRefSkillInfoById(int _id) const {
    return FindFirst([_id](const RefSkillInfo& r) { return r.id == _id; });
}

// Searches the skill number, not the row's own id; callers must expect null.
const RefSkillInfo* RefSkillInfoList::GetRefSkillInfoBySkillId(int _skillId) const {
    return FindFirst([_skillId](const RefSkillInfo& r) { return r.skillId == _skillId; });
}

}  // namespace data

#pragma once
// The skill components of heroes: SkillComponent_Normal_Third for a character owned by
// another client (casts play without cooldown tests), SkillComponent_Normal for the one this
// client controls (cooldown first, start buffs, the fight-task and passive broadcasts).

#include <string>
#include <vector>

#include "skills/casting/AISkillComponent.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/events/SkillEffectType.h"
#include "skills/script/ConditionType.h"

namespace skills {

class PassiveItemParam;

class SkillComponent_Normal_Third : public SkillComponentBase {
public:
    // A component replaced without Clear must not leave its listeners behind.
    ~SkillComponent_Normal_Third() override;
    // Ids by kind: 8 characters read as a number strictly between 10000000 and 20000000 an
    // occupation skill; otherwise fewer than 7 characters a passive ("" and "0" none); the
    // rest castable skills. Then the charge entity.
    void Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> skillIds) override;
    void Clear() override;
    void UseSkill(const std::string& skillId, const SkillTarget& skillTarget, const int& skillStep) override;
    void UsePassiveSkill(const std::string& skillId, const SkillTarget& skillTarget) override;
    void UseChargeSkill(const SkillTarget& skillTarget) override;
    void UseSkillNoCondition(const std::string& skillId, const SkillTarget& skillTarget,
                             const int& skillStep) override;
    void AddPassive(const std::string& subPassiveId) override;
    void RemovePassive(const std::string& subPassiveId) override;
    virtual void StopSkill(const std::string& skillId);

    enum class IdKind { Occupation, Passive, None, Castable };
    static IdKind ClassifyId(const std::string& id);

protected:
    // Creates and initialises a passive entity; null when its set-up fails.
    std::shared_ptr<SkillEntity_Passive> MakePassive(const std::string& id);
    void ReleaseOwnerKeys();
    bool _registered = false;
};

class SkillComponent_Normal : public SkillComponent_Normal_Third {
public:
    ~SkillComponent_Normal() override;
    void Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> skillIds) override;
    void Clear() override;
    void UseSkill(const std::string& skillId, const SkillTarget& skillTarget, const int& skillStep) override;
    void UsePassiveSkill(const std::string& skillId, const SkillTarget& skillTarget) override;
    void AddPassive(const std::string& subPassiveId) override;
    void RemovePassive(const std::string& subPassiveId) override;

    // Not connected to any event table (passives other than Reborn ones never fire).
    void CheckPassive(ConditionType type, const PassiveItemParam& param);
    void SyncPassiveSkill(SkillEntity_Passive& passive, const PassiveItemParam& param);
    void CancelPassive(const ConditionType& type, const bool& goToCD);
    void CancelPassiveByBuffType(const SkillEffectType& type, const bool& goToCD);
    void RefreshCd(const std::string& str, const float& increaseCd);

    const SkillTarget& CurSkillTarget() const { return _curSkillTarget; }
    const std::vector<SkillEntity_Passive*>& SubSkillPassive() const { return _subSkillPassive; }

private:
    void ApplyStartBuffs(SkillEntityBase& entity);
    SkillTarget _curSkillTarget;
    std::vector<SkillEntity_Passive*> _subSkillPassive;
    bool _registeredOwn = false;
};

}  // namespace skills

#pragma once
// A character's skill component: its skill entities (castable, passive, one charge entity),
// its answers to the skill messages of its event table, the list of its running sub-skills
// and the queues of long-lived sub-skills (land mines) per main skill.
//
// Casts reach it only as messages (102 UseSkill, 125 UseChargeSkill, 112 UsePassiveSkill,
// 118 UseSkillNoCondition); it never sends a cast itself.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skills/casting/SkillTarget.h"
#include "skills/casting/WeaponComponent.h"

namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class SkillEntityBase;
class SkillEntity;
class SkillEntity_Charge;
class SkillEntity_Passive;
class SubSkillBase;

class SkillComponent_Abs {
public:
    SkillComponent_Abs();
    virtual ~SkillComponent_Abs();

    // Base: stores the owner and starts a new entity list.
    virtual void Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> skillIds);
    virtual void Clear() = 0;
    virtual void OnUpdate() = 0;
    virtual void UseSkill(const std::string& skillId, const SkillTarget& skillTarget,
                          const int& skillStep) = 0;
    virtual void UsePassiveSkill(const std::string& skillId, const SkillTarget& skillTarget) = 0;
    virtual void UseChargeSkill(const SkillTarget& skillTarget) = 0;
    virtual void UseSkillNoCondition(const std::string& skillId, const SkillTarget& skillTarget,
                                     const int& skillStep) = 0;
    virtual bool InSkillCD(const std::string& skillId) const = 0;
    virtual SkillEntityBase* GetSkillItemBySkillId(const std::string& id) const = 0;
    virtual void AddPassive(const std::string& subPassiveId) = 0;
    virtual void RemovePassive(const std::string& subPassiveId) = 0;

    SkillEntity_Charge* SkillEntityCharge() const { return _skillCharge.get(); }
    const std::vector<std::shared_ptr<SkillEntityBase>>& Skills() const { return _skills; }
    const std::vector<SkillEntity*>& ActiveSkills() const { return _activeSkills; }
    const std::vector<SkillEntity_Passive*>& PassiveSkills() const { return _passiveSkills; }
    characters::CharacterBaseCtrl* Owner() const;

protected:
    std::shared_ptr<SkillEntity_Charge> _skillCharge;
    std::vector<std::shared_ptr<SkillEntityBase>> _skills;  // creation order, passives included
    std::vector<SkillEntity*> _activeSkills;
    std::vector<SkillEntity_Passive*> _passiveSkills;
    engine::Ref<engine::Object> _ctrl;  // the owner (a CharacterBaseCtrl)
};

class SkillComponentBase : public SkillComponent_Abs {
public:
    SkillComponentBase();
    ~SkillComponentBase() override;

    void OnUpdate() override;
    // The last entity of Skills with that rune skill id; null when none.
    SkillEntityBase* GetSkillItemBySkillId(const std::string& id) const override;
    void UseSkill(const std::string& skillId, const SkillTarget& skillTarget, const int& skillStep) override;
    // True when no entity has the id.
    bool InSkillCD(const std::string& skillId) const override;

    void AddDic(const std::string& mainSkillId, std::shared_ptr<SubSkillBase> subSkill);
    void RemoveDic(const std::string& mainSkillId, const SubSkillBase* subSkill);
    // Finishes every running sub-skill, first to last.
    void Dead();

    const std::string& CurUseSkillId() const { return _curUseSkillId; }
    std::vector<std::shared_ptr<SubSkillBase>>& RunningList() { return _runningList; }

    std::map<std::string, std::deque<std::shared_ptr<SubSkillBase>>> Dic;  // live mines per main skill

protected:
    // Appends a castable entity of the kind the id names, initialised.
    void AddCastable(std::shared_ptr<SkillEntity> entity, const std::string& id);
    // The component's owner id ("" without an owner).
    const std::string& OwnerId() const;

    std::string _curUseSkillId;
    std::vector<std::shared_ptr<SubSkillBase>> _runningList;
};

}  // namespace skills

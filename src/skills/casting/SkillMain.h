#pragma once
// One compiled cast: its sub-skills grouped by step (step 1 always, steps 2 and 3 only for
// multi-step specials). A cast of a step combines each of its sub-skills' targets with the
// cast's target and starts them in array order.

#include <memory>
#include <string>
#include <vector>

#include "skills/casting/SkillTarget.h"

namespace skills {

class SubSkillBase;

using SubSkillList = std::vector<std::shared_ptr<SubSkillBase>>;

class SkillMain_Abs {
public:
    virtual ~SkillMain_Abs() = default;
    virtual const std::string& MainSkillId() const = 0;
    virtual bool IsInit() const = 0;
    virtual const SubSkillList& SkillList() const = 0;
    virtual void UseSkill(const std::string& atkId, const SkillTarget& skillTarget, int skillStep) = 0;
};

class SkillMain : public SkillMain_Abs {
public:
    SkillMain() = default;

    void Init(std::string skillId, SubSkillList skills, bool passive);
    void SetSkillSecond(SubSkillList skillSeconds) {
        _skillSeconds = std::move(skillSeconds);
        _hasSecond = true;
    }
    void SetSkillThird(SubSkillList skillThirds) {
        _skillThirds = std::move(skillThirds);
        _hasThird = true;
    }

    const std::string& MainSkillId() const override { return _mainSkillId; }
    bool IsInit() const override { return _isInit; }
    const SubSkillList& SkillList() const override { return _skillList; }
    // Step 1, 2 or 3 (an unset array of step 2 or 3 starts nothing); any other step nothing.
    void UseSkill(const std::string& atkId, const SkillTarget& skillTarget, int skillStep) override;

    // 106 (false) on every sub-skill of step 1, then of steps 2 and 3 where set.
    void StopSkill();
    // 106 (true) on every sub-skill of step 1.
    void SkillFinishSuccess();
    // 106 (false) on each follow-up of the sub-skill and, depth first, on theirs.
    void StopChild(SubSkillBase& subSkill);

    bool Passive() const { return _passive; }
    const SubSkillList& SkillFirsts() const { return _skillFirsts; }
    const SubSkillList* SkillSeconds() const { return _hasSecond ? &_skillSeconds : nullptr; }
    const SubSkillList* SkillThirds() const { return _hasThird ? &_skillThirds : nullptr; }

private:
    bool _passive = false;
    std::string _mainSkillId;
    bool _isInit = false;
    SubSkillList _skillList;  // never filled
    SubSkillList _skillFirsts;
    SubSkillList _skillSeconds;
    SubSkillList _skillThirds;
    bool _hasSecond = false;
    bool _hasThird = false;
};

}  // namespace skills

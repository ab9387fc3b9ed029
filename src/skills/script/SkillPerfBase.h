#pragma once
// How a sub-skill ends. The sub-skill calls SkillFinish of the strategy the compiler attached
// to it (after taking itself out of the caster's running list); the plain strategy tears it
// down and gives its effect back.
//
// Teardown: the sub-skill's bus is emptied (none of its statements hears hits, effect-ready
// or finish messages any more), then every statement not yet ended is ended, in order.

namespace skills {

class SubSkillBase;

class SkillPerfBase {
public:
    explicit SkillPerfBase(SubSkillBase& subSkill) : _subSkill(&subSkill) {}
    virtual ~SkillPerfBase() = default;

    virtual void SkillFinish(bool FinishByHit);

protected:
    void Teardown();
    void GiveBack();

    SubSkillBase* _subSkill;  // owns this strategy
};

}  // namespace skills

#include "skills/script/SkillPerfBase.h"

#include "skills/casting/SubSkillBase.h"
#include "skills/script/SkillTriggerBase.h"

namespace skills {

void SkillPerfBase::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    GiveBack();
}

void SkillPerfBase::Teardown() {
    _subSkill->Notify().CleanUp();
    for (const auto& trigger : _subSkill->List())
        if (trigger && trigger->State() != TriggerState::End) trigger->End();
}

void SkillPerfBase::GiveBack() {
    _subSkill->RecycleGo();
}

}  // namespace skills

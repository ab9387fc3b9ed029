/*
 * Drives one compiled cast by fanning each call out over its lists of sub-skills. Init and the
 * setters in the header fill the lists, UseSkill starts one step, and the stop and success calls
 * raise SkillFinish on each sub-skill's own bus.
 */
#include "skills/casting/SkillMain.h"

#include "core/events/FightMsg.h"
#include "skills/casting/SubSkillBase.h"

namespace skills {

namespace {
void Finish(const SubSkillList& list, bool byHit) {
    // Copy: a finish may change what the cast holds.
    const SubSkillList copy = list;
    for (const auto& s : copy)
        if (s) s->Notify().broadcast(core::FightMsg::SkillFinish, byHit);
}
}  // namespace

void SkillMain::Init(std::string skillId, SubSkillList skills, bool passive) {
    _mainSkillId = std::move(skillId);
    _skillFirsts = std::move(skills);
    _passive = passive;
    _isInit = true;
}

void SkillMain::UseSkill(const std::string& atkId, const SkillTarget& skillTarget, int skillStep) {
    const SubSkillList* list = nullptr;
    if (skillStep == 1) list = &_skillFirsts;
    if (skillStep == 2 && _hasSecond) list = &_skillSeconds;
    if (skillStep == 3 && _hasThird) list = &_skillThirds;
    if (!list) return;
    // The copy holds a reference to each sub-skill, so the loop stays valid if starting one
    // changes the cast's lists.
    const SubSkillList copy = *list;
    for (const auto& s : copy) {
        if (!s) continue;
        s->Combine(skillTarget);
        s->StartLogic(atkId);
    }
}

void SkillMain::StopSkill() {
    Finish(_skillFirsts, false);
    if (_hasSecond) Finish(_skillSeconds, false);
    if (_hasThird) Finish(_skillThirds, false);
}

void SkillMain::SkillFinishSuccess() {
    Finish(_skillFirsts, true);
}

// The recursion ends at sub-skills without follow-ups, so the lists must not form a loop. subSkill
// itself is not finished here.
void SkillMain::StopChild(SubSkillBase& subSkill) {
    const SubSkillList next = subSkill.NextSubSkill();
    for (const auto& n : next) {
        if (!n) continue;
        n->Notify().broadcast(core::FightMsg::SkillFinish, false);
        StopChild(*n);
    }
}

}  // namespace skills

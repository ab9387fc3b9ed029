/*
 * Gives statements their shared setup and per-frame step. ParseParam must run before the first
 * OnUpdate, since without a condition a Ready statement never starts by itself.
 */
#include "skills/script/SkillTriggerBase.h"

#include "characters/CharacterBaseCtrl.h"
#include "core/util/UUID.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/SkillTriggerCondition.h"

namespace skills {

SkillTriggerBase::SkillTriggerBase() = default;
SkillTriggerBase::~SkillTriggerBase() = default;

void SkillTriggerBase::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    _index = index;
    _subSkill = subSkill.weak_from_this();
    const characters::CharacterBaseCtrl* caster = subSkill.Ctrl();
    // Without a caster the id is made from an empty owner id.
    _triggerId =
        core::UUID::RandomID(caster ? caster->OwnerID() : std::string_view{}, subSkill.SubSkillId(), index);
    _params = std::move(arguments);
    // The condition reads _params, so the arguments are moved in first.
    _condition = SkillHelper::GetCondition(_params);
    if (!_condition)
        throw ScriptError("the condition code \"" + (_params.empty() ? std::string() : _params[0]) +
                          "\" is not 100 to 103");
}

TriggerState SkillTriggerBase::OnUpdate() {
    if (_triggerState == TriggerState::Ready && _condition) {
        _condition->OnUpdate();
        if (_condition->CheckCondition()) Start();
    }
    // Tested after the start, so Action runs in the same pass as Start, unless Start already ended
    // the statement.
    if (_triggerState == TriggerState::Running) Action();
    return _triggerState;
}

}  // namespace skills

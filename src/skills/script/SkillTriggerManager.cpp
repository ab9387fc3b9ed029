/*
 * Holds shared ownership of the running triggers and steps them one after another in each pass.
 * Those that report End are gathered in a scratch list and erased by identity once the walk is
 * over. Events raised inside a step may therefore add or remove entries while the pass is under
 * way.
 */
#include "skills/script/SkillTriggerManager.h"

#include <algorithm>

#include "characters/CharacterBaseCtrl.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/SkillTriggerBase.h"

namespace skills {

void SkillTriggerManager::Awake() {
    _instance = this;
}

void SkillTriggerManager::OnDestroy() {
    RemoveAll();
    // A newer manager may have taken the slot in its own Awake, and this check keeps it there.
    if (_instance.Get() == this) _instance = nullptr;
}

void SkillTriggerManager::AddTrigger(std::shared_ptr<SkillTriggerBase> trigger) {
    if (!trigger) return;
    if (Contains(trigger.get())) {
        std::string caster = "null";
        std::string subSkillId;
        if (std::shared_ptr<SubSkillBase> sub = trigger->SubSkill()) {
            subSkillId = sub->SubSkillId();
            if (const characters::CharacterBaseCtrl* c = sub->Ctrl()) caster = c->gameObject().name();
        }
        engine::Debug::LogError("已经存在的触发器, 施法者 = " + caster + ",技能 = " + subSkillId);
        return;
    }
    _list.push_back(std::move(trigger));
}

bool SkillTriggerManager::Contains(const SkillTriggerBase* trigger) const {
    return std::any_of(_list.begin(), _list.end(), [&](const auto& t) { return t.get() == trigger; });
}

SkillTriggerBase* SkillTriggerManager::GetTrigger(std::string_view triggerId) const {
    for (const auto& t : _list)
        if (t->TriggerId() == triggerId) return t.get();
    return nullptr;
}

// Drops only the first match and does not call its End; an unknown id changes nothing.
void SkillTriggerManager::RemoveTrigger(std::string_view triggerId) {
    auto it =
        std::find_if(_list.begin(), _list.end(), [&](const auto& t) { return t->TriggerId() == triggerId; });
    if (it != _list.end()) _list.erase(it);
}

void SkillTriggerManager::RemoveAll() {
    // End may register or end other triggers: walk a copy, then drop everything.
    std::vector<std::shared_ptr<SkillTriggerBase>> all;
    // The swap empties _list first, so calls to AddTrigger or RemoveTrigger from within an End
    // cannot disturb the walk.
    all.swap(_list);
    for (const auto& t : all) t->End();
    _list.clear();
}

void SkillTriggerManager::OnPass() {
    const size_t n = _list.size();
    // The second test guards against removals: with n = 3 and one entry removed during step 0, the
    // walk stops at i = 2.
    for (size_t i = 0; i < n && i < _list.size(); ++i) {
        // Hold the trigger for its step: an event inside it may remove it from the list.
        std::shared_ptr<SkillTriggerBase> t = _list[i];
        if (t->OnUpdate() == TriggerState::End) _removeList.push_back(std::move(t));
    }
    for (size_t i = _removeList.size(); i-- > 0;) {
        // A trigger that an event already removed is not found here, so its erase is skipped.
        auto it = std::find(_list.begin(), _list.end(), _removeList[i]);
        if (it != _list.end()) _list.erase(it);
    }
    _removeList.clear();
}

}  // namespace skills

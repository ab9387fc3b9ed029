/*
 * Holds the shared half of a character's skill component: finding an entity by id, the plain cast
 * path and the bookkeeping of running and long-lived sub-skills. A cast finds its entity, is
 * refused while that entity cools down, and otherwise starts the cooldown before the entity runs.
 * _skills owns the entities and _activeSkills only points into it, so both must change together.
 */
#include "skills/casting/SkillComponentBase.h"

#include <algorithm>

#include "characters/CharacterBaseCtrl.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/runes/RuneSkillData.h"

namespace skills {

SkillComponent_Abs::SkillComponent_Abs() = default;
SkillComponent_Abs::~SkillComponent_Abs() = default;

// The ids go unused here; a derived Init builds the entities from them after this call.
void SkillComponent_Abs::Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> /*skillIds*/) {
    _ctrl = ctrl;
    _skills.clear();
}

characters::CharacterBaseCtrl* SkillComponent_Abs::Owner() const {
    return dynamic_cast<characters::CharacterBaseCtrl*>(_ctrl.Get());
}

SkillComponentBase::SkillComponentBase() = default;
SkillComponentBase::~SkillComponentBase() = default;

// The static empty string lets the function return a reference even when there is no owner.
const std::string& SkillComponentBase::OwnerId() const {
    static const std::string kNone;
    characters::CharacterBaseCtrl* c = Owner();
    return c ? c->OwnerID() : kNone;
}

void SkillComponentBase::OnUpdate() {
    for (const auto& e : _skills) e->OnUpdate();
}

// Searching from the back makes the newest of two entities with one id win: for A, B, A it returns
// index 2. Entities without rune data are passed over before their id is read.
SkillEntityBase* SkillComponentBase::GetSkillItemBySkillId(const std::string& id) const {
    for (size_t i = _skills.size(); i-- > 0;)
        if (_skills[i]->RuneskillData() && _skills[i]->RuneSkillId() == id) return _skills[i].get();
    return nullptr;
}

void SkillComponentBase::UseSkill(const std::string& skillId, const SkillTarget& skillTarget,
                                  const int& skillStep) {
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    if (!entity || entity->IsInCD()) return;
    auto* castable = dynamic_cast<SkillEntity*>(entity);
    if (castable) {
        _curUseSkillId = castable->RuneSkillId();
        castable->SetSkillStep(skillStep);
    }
    // The cooldown starts before the cast, so a request for the same id made during it meets the
    // IsInCD test above.
    entity->GoToCD(false);
    entity->UseSkill(OwnerId(), skillTarget);
    if (castable) castable->CheckStep();
}

bool SkillComponentBase::InSkillCD(const std::string& skillId) const {
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    return !entity || entity->IsInCD();
}

void SkillComponentBase::AddDic(const std::string& mainSkillId, std::shared_ptr<SubSkillBase> subSkill) {
    Dic[mainSkillId].push_back(std::move(subSkill));
}

// Matches by address and uses find, so an unknown main skill does not gain an empty queue.
void SkillComponentBase::RemoveDic(const std::string& mainSkillId, const SubSkillBase* subSkill) {
    auto it = Dic.find(mainSkillId);
    if (it == Dic.end()) return;
    auto& q = it->second;
    auto pos = std::find_if(q.begin(), q.end(), [&](const auto& s) { return s.get() == subSkill; });
    if (pos != q.end()) q.erase(pos);
}

void SkillComponentBase::Dead() {
    // Each finish takes its sub-skill out of the list; one that does not (an error in it)
    // is taken out here so the loop ends.
    while (!_runningList.empty()) {
        // This copy keeps the sub-skill alive while SkillFinish takes it out of the list, and lets
        // the next line tell whether it did.
        std::shared_ptr<SubSkillBase> first = _runningList.front();
        first->SkillFinish(false);
        if (!_runningList.empty() && _runningList.front() == first) _runningList.erase(_runningList.begin());
    }
}

void SkillComponentBase::AddCastable(std::shared_ptr<SkillEntity> entity, const std::string& id) {
    entity->Init(Owner(), id);
    // The raw pointer must be taken before the move below, which leaves entity null.
    _activeSkills.push_back(entity.get());
    _skills.push_back(std::move(entity));
}

}  // namespace skills

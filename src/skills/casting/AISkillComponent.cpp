/*
 * Builds an AI character's skill entities, charges its weapon and carries out the casts that come
 * back as messages. Init fills _skills and subscribes three handlers to the owner's notifier;
 * OnUpdate then raises the press time and sets ReadyFire, and UseSkill and UseChargeSkill pass the
 * casts on to the entities. WponSkill and _passiveSkills are plain pointers to entities held
 * elsewhere, so they must be dropped along with them. Clear unsubscribes and must run while the
 * owner still exists.
 */
#include "skills/casting/AISkillComponent.h"

#include <algorithm>

#include "ai/AIComponent.h"
#include "ai/AIControlComponent.h"
#include "battle/BattleProfile.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "net/Network.h"
#include "skills/casting/SkillEntity.h"
#include "skills/runes/RuneSkillData.h"

namespace skills {

namespace {

constexpr int kRoomGuide = 11;

// Null when the body or its animator is missing; the caller then skips the animation but still
// readies the shot.
engine::Animator* BodyAnimator(characters::CharacterBaseCtrl& c) {
    engine::GameObject* body = c.characterAni.Get();
    return body ? body->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

AISkillComponent::~AISkillComponent() {
    // The class is named because virtual dispatch in a destructor stops at this class anyway.
    // Unsubscribing here keeps the notifier from calling into a destroyed object.
    AISkillComponent::Clear();
}

// May run again: the lists and pointers are rebuilt from scratch, while _listening prevents a
// second subscription, which would handle a cast twice.
void AISkillComponent::Init(characters::CharacterBaseCtrl* ctrl, std::vector<std::string> skillIds) {
    _isInit = true;
    _guideRoom = battle::BattleProfile::RoomType() == kRoomGuide;
    SkillComponentBase::Init(ctrl, std::move(skillIds));
    _skills.clear();
    _activeSkills.clear();
    _passiveSkills.clear();
    WponSkill = nullptr;
    ReadyFire = false;
    std::string weaponSkill;
    // Null for an owner that is not a hero; OnUpdate then does no charging, though the message
    // handlers still work.
    _hero = dynamic_cast<characters::PlayerCtrl*>(ctrl);
    if (auto* hero = _hero; hero && hero->WponComponent())
        if (const data::WeaponData* row = hero->WponComponent()->WponData()) weaponSkill = row->SkillId;
    for (const std::string& id : Skills) {
        auto entity = std::make_shared<SkillEntity_AI>(3.0f);
        // Taken before the move, which leaves entity null. If the weapon's id is listed twice,
        // WponSkill stays on the first entity.
        SkillEntity* raw = entity.get();
        AddCastable(std::move(entity), id);
        if (!weaponSkill.empty() && id == weaponSkill && !WponSkill) WponSkill = raw;
    }
    // Added after the castable skills; UseSkill relies on a position in _skills, so this order
    // matters.
    if (ctrl && ctrl->ppData())
        for (const std::string& id : ctrl->ppData()->PassiveSkillList) AddPassive(id);
    // A character without a weapon (the boss) gets a charge entity that holds no skill.
    _skillCharge = std::make_shared<SkillEntity_Charge>(3.0f);
    _skillCharge->Init(ctrl, "");
    Dic.clear();
    if (ctrl && ctrl->Notify() && !_listening) {
        auto& n = *ctrl->Notify();
        n.add(core::FightMsg::UseSkill, core::Bind(this, &AISkillComponent::UseSkill));
        n.add(core::FightMsg::UsePassiveSkill, core::Bind(this, &AISkillComponent::UsePassiveSkill));
        n.add(core::FightMsg::UseChargeSkill, core::Bind(this, &AISkillComponent::UseChargeSkill));
        _listening = true;
    }
}

// The entities are cleared but stay in the list. Without an owner the listening flag is still
// reset and the rest is skipped.
void AISkillComponent::Clear() {
    characters::CharacterBaseCtrl* c = Owner();
    if (_listening && c && c->Notify()) {
        auto& n = *c->Notify();
        // These must name the same object and methods as the add calls in Init.
        n.release(core::FightMsg::UseSkill, core::Bind(this, &AISkillComponent::UseSkill));
        n.release(core::FightMsg::UsePassiveSkill, core::Bind(this, &AISkillComponent::UsePassiveSkill));
        n.release(core::FightMsg::UseChargeSkill, core::Bind(this, &AISkillComponent::UseChargeSkill));
    }
    _listening = false;
    if (!c) return;
    for (const auto& e : _skills) e->Clear();
    if (_skillCharge) _skillCharge->Clear();
}

// Entities without skill data are passed over, so an unknown id or a skill that failed to load
// gives null, and UseSkill then does nothing.
SkillEntityBase* AISkillComponent::GetSkillItemBySkillId(const std::string& idStr) const {
    for (const auto& e : _skills)
        if (e->RuneskillData() && e->RuneSkillId() == idStr) return e.get();
    return nullptr;
}

void AISkillComponent::UseSkill(const std::string& skillId, const SkillTarget& skillTarget,
                                const int& skillStep) {
    characters::CharacterBaseCtrl* c = Owner();
    SkillEntityBase* entity = GetSkillItemBySkillId(skillId);
    if (!entity || !c) return;
    auto* ai = dynamic_cast<SkillEntity_AI*>(entity);
    if (ai) {
        ai->SetSkillStep(skillStep);
        const auto& dt = ai->RuneskillData();
        // The cast message reaches the clients, but the start effects are applied on the master
        // alone, so they do not land once per client.
        if (net::Network::IsMasterClient() && dt && dt->StartBuffList() && !dt->StartBuffList()->empty()) {
            // A copy, because the caster's id is written into each effect and the original list
            // belongs to the skill's data.
            std::vector<SkillEffect> effects = *dt->StartBuffList();
            for (SkillEffect& e : effects) e.shoterID = c->OwnerID();
            c->SkillEffectSelfCheck(effects);
        }
    }
    // Both cooldowns start before the cast. Since OnUpdate tests the charge entity's cooldown,
    // casting one skill also holds back the next weapon charge.
    entity->GoToCD(false);
    if (_skillCharge) _skillCharge->GoToCD(false);
    entity->UseSkill(c->OwnerID(), skillTarget);
    // Tells the tutorial that the second entity, the move skill, was used.
    if (_guideRoom && _skills.size() > 1 && _skills[1].get() == entity && c->Notify())
        c->Notify()->broadcast(core::FightMsg::UseMoveSkill, true);
    if (ai) {
        _curUseSkillId = skillId;
        // A locking skill gets GoToCD twice: with false before the cast and with true after it.
        // CheckStep comes last, when the step set above has been cast.
        if (ai->RuneskillData() && ai->RuneskillData()->LockSkill()) ai->GoToCD(true);
        ai->CheckStep();
    }
}

void AISkillComponent::UsePassiveSkill(const std::string&, const SkillTarget&) {}

void AISkillComponent::UseChargeSkill(const SkillTarget& skillTarget) {
    characters::CharacterBaseCtrl* c = Owner();
    if (_skillCharge && c) _skillCharge->UseSkill(c->OwnerID(), skillTarget);
}

void AISkillComponent::UseSkillNoCondition(const std::string&, const SkillTarget&, const int&) {}

void AISkillComponent::AddPassive(const std::string& subPassiveId) {
    auto p = std::make_shared<SkillEntity_Passive>(3.0f);
    p->Init(Owner(), subPassiveId);
    // The pointer is noted before the move. Both lists refer to one object, which _skills owns.
    _passiveSkills.push_back(p.get());
    _skills.push_back(std::move(p));
}

void AISkillComponent::RemovePassive(const std::string& subPassiveId) {
    for (auto it = _skills.begin(); it != _skills.end(); ++it) {
        auto* passive = dynamic_cast<SkillEntity_Passive*>(it->get());
        if (!passive || passive->RuneSkillId() != subPassiveId) continue;
        // The plain pointer goes first, since erasing from _skills can destroy the entity. Just
        // the first match is removed, and the return is needed because the erase invalidates the
        // iterator.
        _passiveSkills.erase(std::remove(_passiveSkills.begin(), _passiveSkills.end(), passive),
                             _passiveSkills.end());
        _skills.erase(it);
        return;
    }
}

void AISkillComponent::OnUpdate() {
    SkillComponentBase::OnUpdate();
    characters::PlayerCtrl* hero = _hero;
    if (!WponSkill || !hero) return;
    const ai::AIComponent* ai = hero->AiComponent();
    // In the tutorial room charging goes on up to message 2 and stops from 3.
    if (_guideRoom && ai && ai->ReceiveGuideMsg > 2) return;
    if (hero->TrullyPressTime() > 0.0f && !ReadyFire && _skillCharge && !_skillCharge->IsInCD() &&
        hero->CanAttack()) {
        // Skipped when the animator already holds 6, so the attack trigger is not fired again.
        if (engine::Animator* ani = BodyAnimator(*hero);
            ani && ani->GetInteger(characters::CharacterBaseCtrl::Integer_skill) != 6) {
            ani->SetTrigger(characters::CharacterBaseCtrl::Trigger_attack);
            ani->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 6);
        }
        ReadyFire = true;
        if (auto* control = hero->GetComponent<ai::AIControlComponent>()) control->ReadyFire();
    }
    // Level 0 charges at 0.5 per second and needs 10.7 seconds to reach the 5.35 cap; level 5
    // charges at 1.0 and needs 5.35.
    const float rate = 0.1f * static_cast<float>(hero->AiLevel) + 0.5f;
    hero->PressTime = std::min(kMaxPressTime, hero->PressTime + engine::Time::deltaTime() * rate);
}

}  // namespace skills

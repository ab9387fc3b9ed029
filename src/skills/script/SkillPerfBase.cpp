/*
 * Carries out the closing steps of a sub-skill, with everything reached through the one _subSkill
 * pointer. The plain finish first silences and ends the statements, then returns the effect, so no
 * statement is still running on an effect that has been given back. The other steps are building
 * blocks for derived strategies: they look up the caster and the main skill's rune data afresh on
 * each call, and do nothing or log a miss when these are null.
 */
#include "skills/script/SkillPerfBase.h"

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerState.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "hud/PlayerButtonEventReg.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillTriggerBase.h"
#include "skills/script/StatementArgs.h"

namespace skills {

void SkillPerfBase::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    GiveBack();
}

void SkillPerfBase::Teardown() {
    // Emptying the bus comes first because a statement's End may broadcast:
    // SkillTrigger_ReturnToBeforeState sends SkillFinish from its End, which must not set off a
    // second finish here.
    _subSkill->Notify().CleanUp();
    for (const auto& trigger : _subSkill->List())
        if (trigger && trigger->State() != TriggerState::End) trigger->End();
}

void SkillPerfBase::GiveBack() {
    _subSkill->RecycleGo();
}

void SkillPerfBase::HitFx() {
    _subSkill->PlayHitFx();
}

characters::CharacterBaseCtrl* SkillPerfBase::Caster() const {
    return _subSkill->Ctrl();
}

std::shared_ptr<RuneSkillData> SkillPerfBase::RuneData() const {
    return ParseSkillTxt::Instance().GetRuneSkillData(_subSkill->MainSkillId());
}

void SkillPerfBase::Miss(std::string_view where, std::string_view what) const {
    ReportMiss(_subSkill, where, what);
}

void SkillPerfBase::Launch(SubSkillBase& next, std::shared_ptr<SkillTarget> record) {
    characters::CharacterBaseCtrl* caster = Caster();
    if (!caster) {
        Miss("SkillPerfBase.Launch", "no caster to start next sub-skill " + next.SubSkillId());
        return;
    }
    // The record must be in place before StartLogic, which starts the next sub-skill with it.
    next.SetSkillTarget(std::move(record));
    next.StartLogic(caster->OwnerID());
}

void SkillPerfBase::AreaGiveBack() {
    if (auto* area = dynamic_cast<SubSkill_Area*>(_subSkill))
        area->RecycleFx();
    else
        GiveBack();
}

void SkillPerfBase::UnSilence() {
    std::shared_ptr<RuneSkillData> dt = RuneData();
    characters::CharacterBaseCtrl* caster = Caster();
    hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance();
    if (!dt || !caster || !controls || !dt->LockSkill()) return;
    // A Silent count above zero means some silence is still on the caster, so the buttons stay
    // locked.
    if (caster->StateCount(characters::PlayerState::Silent) == 0) controls->SilenceAllRuneSkill(false, "");
}

void SkillPerfBase::RemoveStartBuffs() {
    std::shared_ptr<RuneSkillData> dt = RuneData();
    characters::CharacterBaseCtrl* caster = Caster();
    if (!dt || !caster || !dt->StartBuffList()) return;
    // Buff ids are rebuilt as skill id, underscore, effect number: skillId "12" with effect type 3
    // removes "12_3".
    for (const SkillEffect& e : *dt->StartBuffList())
        caster->BuffManager().RemoveBuffById(e.skillId + "_" +
                                             std::to_string(static_cast<int>(e.effectType)));
}

float SkillPerfBase::ColliderReach(const engine::GameObject& fx) {
    if (const auto* capsule = fx.GetComponent<engine::CapsuleCollider>()) return capsule->height() * 1.5f;
    if (const auto* sphere = fx.GetComponent<engine::SphereCollider>()) return sphere->radius() * 1.5f;
    return 3.0f;
}

}  // namespace skills

/*
 * Runs one-off statements on a caster or target: pose, sound, visibility, aiming, a mark and a
 * return to a saved state. Some do their work when their condition starts them and end at once;
 * Aim and SetUITab instead register a callback on the sub-skill's bus in ParseParam and act when
 * the message comes. The bus also links them: Aim's hit message is what SetUITab listens for, and
 * SetUITab answers with the finish message. Sub-skills are held weakly, so each use locks the
 * pointer and tests it.
 */
#include "skills/script/SkillTriggerBody.h"

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/CommonFunction.h"
#include "core/util/LayerManager.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "hud/HpUIRoot.h"
#include "match/RoomDataManager.h"
#include "net/NetworkView.h"
#include "skills/buffs/BuffSaveSelfState.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/StatementArgs.h"

namespace skills {

namespace {

constexpr size_t kOwn = SkillHelper::ParamCount;

characters::CharacterBaseCtrl* CharacterOf(const std::string& ownerId) {
    match::RoomDataManager* room = match::RoomDataManager::instance();
    return room ? dynamic_cast<characters::CharacterBaseCtrl*>(room->GetPlayerCtrl(ownerId)) : nullptr;
}

// Null covers both a sub-skill that is gone and one without a caster, so callers need a single
// test.
characters::CharacterBaseCtrl* CasterOf(const SkillTriggerBase& t) {
    std::shared_ptr<SubSkillBase> sub = t.SubSkill();
    return sub ? sub->Ctrl() : nullptr;
}

}  // namespace

// ---- PlayAnimation

void SkillTrigger_PlayAnimation::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                            int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _animStr = args::At(_params, kOwn);
}

void SkillTrigger_PlayAnimation::Start() {
    // The pose is left to Action, which OnUpdate calls in the same pass.
    _triggerState = TriggerState::Running;
}

void SkillTrigger_PlayAnimation::Action() {
    // Every rune's cast plays the same attack pose: the number written is not used.
    if (engine::Animator* animator = ModelAnimator(CasterOf(*this))) {
        animator->SetTrigger("Attack");
        animator->SetInteger("SkillNum", 2);
    }
    // Reached with or without an animator, so a caster without a model does not keep the statement
    // running.
    End();
}

// ---- PlaySound

void SkillTrigger_PlaySound::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                        int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _soundName = args::Trimmed(_params, kOwn);
    _volPercent = args::Float(_params, kOwn + 1);
    // Only 1 selects two-dimensional sound; every other number gives a sound placed at the caster.
    _type = args::Int(_params, kOwn + 2) == 1 ? core::MgrMusic::SoundType::Sound2D
                                              : core::MgrMusic::SoundType::Sound3D;
}

void SkillTrigger_PlaySound::Start() {
    _triggerState = TriggerState::Running;
    characters::CharacterBaseCtrl* caster = CasterOf(*this);
    core::MgrMusic* music = core::MgrMusic::Instance();
    if (caster && music) music->PlaySound(caster->transform().position(), _soundName, _volPercent, _type);
    // Ending inside Start plays the sound once, and a missing caster or music manager ends the
    // statement just the same.
    End();
}

// ---- ActiveSelf

void SkillTrigger_ActiveSelf::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                         int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _active = args::Flag(_params, kOwn);
}

void SkillTrigger_ActiveSelf::Start() {
    _triggerState = TriggerState::Running;
    characters::CharacterBaseCtrl* caster = CasterOf(*this);
    if (!caster) {
        ReportMiss(SubSkill().get(), "SkillTrigger_ActiveSelf.Start", "no caster");
        return;
    }
    // Only a PlayerCtrl has a body to switch, while the layer below changes for every kind of
    // caster. End does not undo either of them.
    if (auto* hero = dynamic_cast<characters::PlayerCtrl*>(caster)) hero->PlayerBodyActive(_active);
    core::CommonFunction::SetObjLayer(&caster->gameObject(), _active ? core::LayerManager::LAYER_PLAYER
                                                                     : core::LayerManager::LAYER_ACTIVESKIN);
}

// ---- Aim

void SkillTrigger_Aim::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    (void)args::Int(_params, kOwn);
    // A condition of code 103 never holds in OnUpdate, so this callback is what calls Start. It
    // captures this, so the registration must not outlive the statement; End releases it.
    subSkill.Notify().add(core::FightMsg::BroadTrigger, onReady);
}

void SkillTrigger_Aim::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    if (engine::GameObject* fx = sub->Fx()) {
        engine::Transform& t = fx->transform();
        // Keeps the yaw and clears pitch and roll: angles (30, 90, 10) become (0, 90, 0).
        t.SetEulerAngles(engine::Vec3(0.0f, t.eulerAngles().y, 0.0f));
        engine::Vec3 p = t.position();
        p.y = 0.6f;
        t.SetPosition(p);
    }
    characters::CharacterBaseCtrl* target = CharacterOf(sub->GetSkillTarget()->targetId);
    if (!target) {
        ReportMiss(sub.get(), "SkillTrigger_Aim.Start", "no character " + sub->GetSkillTarget()->targetId);
        return;
    }
    engine::Collider* collider = target->gameObject().GetComponent<engine::Collider>();
    // Listeners run inside this call and one of them may finish the sub-skill, as SetUITab does;
    // the local shared pointer keeps it alive meanwhile. The collider may be null, which
    // ReceiveHit allows for.
    sub->Notify().broadcast(core::FightMsg::HitBroadcast, collider, target->transform().position());
}

void SkillTrigger_Aim::End() {
    SkillTriggerBase::End();
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().release(core::FightMsg::BroadTrigger, onReady);
}

// ---- SetUITab

void SkillTrigger_SetUITab::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                       int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _fxName = args::Trimmed(_params, kOwn);
    subSkill.Notify().add(core::FightMsg::HitBroadcast, onHit);
}

void SkillTrigger_SetUITab::Start() {
    // Nothing to do yet: the mark is placed in ReceiveHit, which does not look at the state and so
    // also serves a hit that comes while Ready.
    _triggerState = TriggerState::Running;
}

void SkillTrigger_SetUITab::ReceiveHit(engine::Collider* collider, engine::Vec3 /*hitPoint*/) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    // The collider may sit on a child object of the character, hence the search through the
    // parents.
    characters::CharacterBaseCtrl* hit =
        collider ? collider->gameObject().GetComponentInParent<characters::CharacterBaseCtrl>() : nullptr;
    if (hit) {
        hud::HpItem* bar = hit->Hp();
        battle::GamePool* pool = battle::GamePool::instance();
        engine::GameObject* mark = bar && pool ? pool->GetGO(_fxName, true) : nullptr;
        if (mark) {
            mark->transform().SetParent(&bar->transform(), false);
            // Set after parenting, because the offset of 0.3 is measured from the health bar.
            mark->transform().SetLocalPosition(engine::Vec3(0.0f, 0.3f, 0.0f));
            _fx = mark;
        } else {
            ReportMiss(sub.get(), "SkillTrigger_SetUITab.ReceiveHit",
                       bar ? "no mark effect " + _fxName : "no health bar on the hit character");
        }
    }
    // Sent whatever was hit, even when no mark could be placed, so the sub-skill still finishes.
    // That finish may already end this statement through Teardown, so End can run twice.
    sub->Notify().broadcast(core::FightMsg::SkillFinish, true);
    End();
}

void SkillTrigger_SetUITab::End() {
    SkillTriggerBase::End();
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().release(core::FightMsg::HitBroadcast, onHit);
}

// ---- ReturnToBeforeState

void SkillTrigger_ReturnToBeforeState::Start() {
    _triggerState = TriggerState::Running;
    characters::CharacterBaseCtrl* caster = CasterOf(*this);
    if (!caster) {
        ReportMiss(SubSkill().get(), "SkillTrigger_ReturnToBeforeState.Start", "no caster");
        End();
        return;
    }
    auto* saved =
        dynamic_cast<BuffSaveSelfState*>(caster->BuffManager().GetBuff(SkillEffectType::SaveSelfState));
    const net::NetworkView* view = net::NetworkView::Get(caster->gameObject());
    // Only the machine that owns the caster restores health and position; the others just drop the
    // buff below.
    if (saved && view && view->IsMine()) {
        // Health is only ever raised: saved 80 against 50 sends 80, while saved 50 against 80
        // sends nothing, yet the position still goes back. The cast drops fractions, so 79.6 is
        // sent as 79.
        if (saved->Blood() > static_cast<float>(caster->Health()) && caster->NetSync())
            caster->NetSync()->SendRpcToServer(characters::PlayerCtrl::Method_RPC_HealthChange,
                                               net::RpcTarget::All,
                                               net::RpcArgs{net::RpcValue(static_cast<int32_t>(saved->Blood())),
                                                            net::RpcValue(caster->OwnerID())});
        caster->transform().SetPosition(saved->Pos());
    }
    // Comes after the last use of saved, which points to this very buff.
    caster->BuffManager().RemoveBuffByType(SkillEffectType::SaveSelfState);
    End();
}

void SkillTrigger_ReturnToBeforeState::End() {
    // The state must be End before the broadcast below: a finish it sets off skips ended
    // statements in Teardown, and would otherwise call this End again without limit.
    SkillTriggerBase::End();
    characters::CharacterBaseCtrl* caster = CasterOf(*this);
    // Needed for a statement ended before it ever started: the saved state is dropped without a
    // return.
    if (caster) caster->BuffManager().RemoveBuffByType(SkillEffectType::SaveSelfState);
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

}  // namespace skills

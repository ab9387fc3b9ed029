/*
 * Moves the caster itself, either over time with a tween or at once, and then broadcasts
 * SkillFinish. The timed jumps share one clock: BeginJump resets it, TweenTo starts the movement,
 * Action adds up frame time and calls End when the total is reached, and EndJump settles the
 * tween. EndJump returns true only for the call that really ends the jump, and each End hangs its
 * clean-up and broadcast on that. The flashes set the position inside Start and call End in the
 * same call.
 */
#include "skills/script/SkillTriggerJump.h"

#include "characters/CharacterBaseCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/CommonFunction.h"
#include "core/util/LayerManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/tween/Tweens.h"
#include "net/NetworkView.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/FlyAction.h"
#include "skills/script/HitServices.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/StatementArgs.h"

namespace skills {

namespace {

constexpr size_t kOwn = SkillHelper::ParamCount;

// Sweeps a sphere down onto the point from 30 above, so a wall or air wall standing there is hit
// from the top. The radius of 0.4 also rejects points close beside an obstacle.
bool Blocked(const engine::Vec3& p) {
    engine::RaycastHit hit;
    const int mask = (1 << core::LayerManager::LAYER_WALL) | (1 << core::LayerManager::LAYER_AIRWALL);
    return engine::Physics::SphereCast(p + engine::Vec3(0, 30, 0), 0.4f, engine::Vec3(0, -1, 0), hit, 30.0f,
                                       mask);
}

// The targeting tools' end point short of obstacles; without them, the point as given.
engine::Vec3 FlashPoint(const SubSkillBase* sub, const engine::Vec3& start, const engine::Vec3& end) {
    if (HitServices* services = HitServices::Get()) return services->GetFlashPoint(start, end);
    ReportMiss(sub, "SkillTools.GetFlashPoint", "no targeting tools: the obstacle test is skipped");
    return end;
}

}  // namespace

// ---- the jumps' clock

characters::CharacterBaseCtrl* SkillTrigger_JumpBase::BeginJump() {
    // Set even when there is no caster: callers then return without a tween, but the state is one
    // that EndJump will still end, so SkillFinish can follow.
    _triggerState = TriggerState::Running;
    _jumpTime = 0.0f;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!caster) {
        ReportMiss(sub.get(), "SkillTrigger_Jump.Start", "no caster");
        return nullptr;
    }
    caster->BuffManager().RemoveBuffByType(SkillEffectType::Sprint);
    caster->BuffManager().RemoveBuffByType(SkillEffectType::SprintAndAddSpeedArea);
    if (engine::Animator* animator = ModelAnimator(caster)) {
        animator->SetTrigger("Attack");
        animator->SetInteger("SkillNum", 7);
    }
    return caster;
}

void SkillTrigger_JumpBase::TweenTo(characters::CharacterBaseCtrl& caster, const engine::Vec3& end) {
    // A new start leaves no second tween pulling the caster toward the old end point.
    if (tween.IsActive()) tween.Kill(false);
    // Uses the same duration that Action counts to, so movement and clock run out together.
    // _jumpTotalTime must therefore be final before this call.
    tween = engine::Tweens::Jump(caster.transform(), end, 0.0f, 1, _jumpTotalTime, false);
    tween.SetEase(engine::Ease::Linear);
}

void SkillTrigger_JumpBase::Action() {
    _jumpTime += engine::Time::deltaTime();
    // The jump ends on the first frame at or past the total: with 0.5 seconds and frames of 0.2,
    // the sums are 0.2, 0.4 and 0.6, and the third frame ends it.
    if (_jumpTotalTime <= _jumpTime) End();
}

bool SkillTrigger_JumpBase::EndJump() {
    // Makes ending a one-time event: a second call changes nothing and tells the caller to skip
    // its clean-up.
    if (_triggerState == TriggerState::End) return false;
    _triggerState = TriggerState::End;
    if (tween.IsActive()) {
        if (_jumpTime >= _jumpTotalTime)
            tween.Complete();  // the clock ran out: the caster is where the jump lands
        else
            tween.Kill(false);  // ended early: the caster stops where it is
    }
    return true;
}

void SkillTrigger_JumpBase::RaiseFinish() {
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

// ---- Jump

void SkillTrigger_Jump::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _dir = args::Vector(_params, kOwn);
    _dis = args::Float(_params, kOwn + 1);
    _jumpTotalTime = args::Float(_params, kOwn + 2);
}

engine::Vec3 SkillTrigger_Jump::GetFlashPoint() const {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!caster) return engine::Vec3(0.0f);
    const engine::Vec3 at = caster->transform().position();
    engine::GameObject* model = caster->characterAni.Get();
    // The direction is given relative to the model and its length counts: (0, 0, 1) with a
    // distance of 5 lands 5 ahead, (0, 0, 2) lands 10 ahead and doubles the pull-back step as
    // well.
    engine::Vec3 d =
        model ? model->transform().TransformDirection(_dir) : caster->transform().TransformDirection(_dir);
    d.y = 0.0f;
    engine::Vec3 p = at + d * _dis;
    if (!Blocked(p)) return p;
    if (glm::dot(d, d) == 0.0f) return at;  // no step to pull back along
    // Walks back toward the caster until a point is free. With a unit direction and a distance of
    // 2, a blocked 2 is followed by tries at 1.6, 1.2 and so on; the count is bounded so that a
    // fully blocked line cannot loop forever.
    for (int i = 0; i < kMaxPullBacks; ++i) {
        p -= d * 0.4f;
        if (!Blocked(p)) {
            p.y = at.y;
            return p;
        }
    }
    ReportMiss(sub.get(), "SkillTrigger_Jump.GetFlashPoint", "no free point found: the caster stays");
    return at;
}

void SkillTrigger_Jump::Start() {
    characters::CharacterBaseCtrl* caster = BeginJump();
    if (!caster) return;
    // The caster is on this layer for the length of the jump; End puts it back on the player
    // layer.
    core::CommonFunction::SetObjLayer(&caster->gameObject(), core::LayerManager::LAYER_ACTIVESKIN);
    TweenTo(*caster, GetFlashPoint());
}

void SkillTrigger_Jump::End() {
    // Read before EndJump overwrites the state. The layer is touched only if a jump was running,
    // so an End without a Start leaves it alone.
    const bool jumping = _triggerState == TriggerState::Running;
    if (!EndJump()) return;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (characters::CharacterBaseCtrl* caster = jumping && sub ? sub->Ctrl() : nullptr)
        core::CommonFunction::SetObjLayer(&caster->gameObject(), core::LayerManager::LAYER_PLAYER);
    RaiseFinish();
}

// ---- JumpToBegin

void SkillTrigger_JumpToBegin::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                          int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    // This jump starts on the Jump message, not on BroadTrigger; End releases the callback.
    subSkill.Notify().add(core::FightMsg::Jump, onJump);
    connected = true;
}

void SkillTrigger_JumpToBegin::Start() {
    characters::CharacterBaseCtrl* caster = BeginJump();
    if (!caster) return;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::Vec3 end = sub->InitPos;
    // Takes only x and z from the stored position, so the caster returns at its present height.
    end.y = caster->transform().position().y;
    TweenTo(*caster, end);
}

void SkillTrigger_JumpToBegin::End() {
    if (!EndJump()) return;
    if (connected)
        if (std::shared_ptr<SubSkillBase> sub = SubSkill())
            sub->Notify().release(core::FightMsg::Jump, onJump);
    connected = false;
    RaiseFinish();
}

// ---- JumpToPosition

void SkillTrigger_JumpToPosition::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                             int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _jumpTotalTime = args::Float(_params, kOwn);
}

void SkillTrigger_JumpToPosition::Start() {
    characters::CharacterBaseCtrl* caster = BeginJump();
    if (!caster) return;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    // The landing point comes from the target record and is shortened at obstacles before the
    // tween starts, so the path is not checked again on the way.
    _endPoint = FlashPoint(sub.get(), caster->transform().position(), sub->GetSkillTarget()->startPos);
    TweenTo(*caster, _endPoint);
}

void SkillTrigger_JumpToPosition::End() {
    if (EndJump()) RaiseFinish();
}

// ---- Flash

void SkillTrigger_Flash::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _flashDis = args::Float(_params, kOwn);
}

void SkillTrigger_Flash::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    const net::NetworkView* view = caster ? net::NetworkView::Get(caster->gameObject()) : nullptr;
    // Only the client that owns the caster's network view moves it. Elsewhere the statement ends
    // without touching the position.
    if (caster && view && view->IsMine()) {
        const engine::Vec3 at = caster->transform().position();
        _endPoint = at + EffectAnchorOf(caster)->transform().forward() * _flashDis;
        // Keeps the caster's height when the anchor is tilted; the horizontal reach then shrinks
        // with the tilt.
        _endPoint.y = at.y;
        caster->transform().SetPosition(FlashPoint(sub.get(), at, _endPoint));
    }
    End();
}

// ---- FlashToPosition

void SkillTrigger_FlashToPosition::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                              int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _totalTime = args::Float(_params, kOwn);
}

void SkillTrigger_FlashToPosition::Start() {
    // Needed before End is called below: after an earlier run the state is still End, and End
    // would return without the broadcast.
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (caster) {
        const engine::Vec3 at = caster->transform().position();
        _endPoint = sub->GetSkillTarget()->startPos;
        // The record gives the place, the caster gives the height, so the flash stays level up to
        // the obstacle test.
        _endPoint.y = at.y;
        caster->transform().SetPosition(FlashPoint(sub.get(), at, _endPoint));
    } else {
        ReportMiss(sub.get(), "SkillTrigger_FlashToPosition.Start", "no caster");
    }
    End();
}

void SkillTrigger_FlashToPosition::End() {
    // Keeps SkillFinish to one broadcast per run, even if End is called again after Start has
    // already ended the statement.
    if (_triggerState == TriggerState::End) return;
    _triggerState = TriggerState::End;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

}  // namespace skills

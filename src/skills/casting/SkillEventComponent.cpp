/*
 * Follows one stick touch from press to release and turns it into server requests. _clickDown
 * marks a touch that aims, _readyFire that its charge was requested, and pointerDir with
 * _pointerDirChange holds the last aim and the space it is in. The release picks a skill slot,
 * passes a chain of refusals and starts TurnAndSend, which turns the hero, waits a frame and sends
 * the cast. Skills are held weakly and the hero is looked up anew after the wait, since either can
 * disappear between callbacks.
 */
#include "skills/casting/SkillEventComponent.h"
#include "battle/modes/GameModeManager.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/timers/TimerSystem.h"
#include "core/util/DebugGame.h"
#include "data/tables/RuneTables.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/TOLV_JoyStick.h"
#include "match/NetSyncBase.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SkillMain.h"
#include "skills/casting/SkillTargetEnum.h"
#include "skills/casting/SkillTools.h"
#include "skills/runes/RuneSkillData.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "net/Rpc.h"

namespace skills {

namespace {

// The one fly type for which a release looks up a target; other skills send the target id "0".
constexpr int kFollowFlyType = 3;

bool ModeRunning() {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    // False without a mode, so a move cannot begin a touch outside a started fight.
    return mode && mode->ModeState1() == battle::GameModeBase::ModeState::Start;
}

float CameraYaw() {
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera the yaw is 0 and the stick direction is taken as a world direction.
    return cam ? cam->transform().eulerAngles().y : 0.0f;
}

engine::Transform* Model(const characters::CharacterBaseCtrl& c) {
    // Aiming reads and turns this animated body, not the hero object that carries the component.
    engine::GameObject* body = c.characterAni.Get();
    return body ? &body->transform() : nullptr;
}

int SideOf(const RuneSkillData* dt) {
    return dt && dt->RuneFxData() ? dt->RuneFxData()->SkillTarget : 0;
}

}  // namespace

// ---- set-up

void SkillEventComponent::Awake() {
    auto* hero = GetComponent<characters::PlayerCtrl>();
    _playerCtrl = hero;
    // Only logged: the handlers look the hero up on each call and do nothing without one.
    if (!hero) core::DebugGame::Log(kNoHero);
}

void SkillEventComponent::OnDestroy() {
    // A component that goes leaves no handler behind on the stick.
    if (hud::TOLV_JoyStick* stick = joyStick.Get()) {
        // Removal relies on Bind giving an equal handler for the same object and method, so these
        // four must mirror what was chained onto the stick.
        stick->onTouchStart -= core::Bind(this, &SkillEventComponent::TouchStartDirectionAimByRune);
        stick->onMove -= core::Bind(this, &SkillEventComponent::InDirectionAimByRune);
        stick->onTouchEnd -= core::Bind(this, &SkillEventComponent::TouchEndDirectionAimByRune);
        stick->OnUpdate -= core::Bind(this, &SkillEventComponent::OnUpdate);
    }
}

characters::PlayerCtrl* SkillEventComponent::playerCtrl() const {
    return dynamic_cast<characters::PlayerCtrl*>(_playerCtrl.Get());
}

SkillComponentBase* SkillEventComponent::Skills() const {
    characters::PlayerCtrl* hero = playerCtrl();
    return hero ? hero->SkillComponent() : nullptr;
}

std::weak_ptr<SkillEntity> SkillEventComponent::EntityAt(size_t index) const {
    SkillComponentBase* component = Skills();
    // An index past the end gives an empty reference, as does a slot whose entity is not a
    // SkillEntity, so callers need one lock test for both.
    if (!component || index >= component->Skills().size()) return {};
    return std::dynamic_pointer_cast<SkillEntity>(component->Skills()[index]);
}

void SkillEventComponent::SetRuneSkill(SkillEntity* entity) {
    // A raw pointer cannot become a weak reference by itself, so the owning shared pointer is
    // searched for in the skill component. An entity the component does not own leaves no skill
    // aimed.
    _runeSkill.reset();
    if (SkillComponentBase* component = Skills())
        for (const auto& owned : component->Skills())
            if (owned.get() == entity) _runeSkill = std::dynamic_pointer_cast<SkillEntity>(owned);
}

SkillEntity* SkillEventComponent::RuneSkill_() const {
    // The lock is gone once this returns, so the pointer is for immediate use and must not be
    // stored.
    return _runeSkill.lock().get();
}

const std::string& SkillEventComponent::AimedSkillId() const {
    static const std::string none;
    SkillEntity* aimed = RuneSkill_();
    return aimed ? aimed->RuneSkillId() : none;
}

bool SkillEventComponent::CanUseSkill() const {
    characters::PlayerCtrl* hero = playerCtrl();
    return _canRemoveDebuff && hero && hero->StateCount(characters::PlayerState::Vacuum) <= 0;
}

bool SkillEventComponent::Allowed() const {
    characters::PlayerCtrl* hero = playerCtrl();
    return hero && (hero->CanAttack() || CanUseSkill());
}

void SkillEventComponent::skillCancel_TSetActiveByRune(bool _bol) {
    // The HUD and the hero's event table are served independently; a missing one does not keep the
    // other from being told.
    if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
        controls->ShowSkillCancel(_bol);
    if (characters::PlayerCtrl* hero = playerCtrl(); hero && hero->Notify())
        hero->Notify()->broadcast(core::FightMsg::ActivePointer, _bol, AimedSkillId());
}

// ---- the touch

void SkillEventComponent::TouchStartDirectionAimByRune(engine::Vec2 /*position*/) {
    // Allowed is false without a hero, so the code below can use the pointer unchecked.
    if (_continueSkill || !Allowed()) return;
    characters::PlayerCtrl* hero = playerCtrl();
    _clickDown = true;
    _readyFire = false;
    _clickTime = engine::Time::time();
    // Until the stick moves, the aim is the model's facing, flattened so that the later turn stays
    // level.
    engine::Vec3 forward(0.0f, 0.0f, 1.0f);
    if (engine::Transform* model = Model(*hero)) forward = model->forward();
    forward.y = 0.0f;
    pointerDir = forward;
    // True means pointerDir is a world facing; false means it is a stick direction that still
    // needs the camera's yaw. TurnAndSend chooses by this flag.
    _pointerDirChange = true;
    skillCancel_TSetActiveByRune(true);
    hero->PressTime = hero->InitPressTime;
}

void SkillEventComponent::InDirectionAimByRune(engine::Vec2 direction) {
    characters::PlayerCtrl* hero = playerCtrl();
    if (!hero || hero->HasDead() || _continueSkill) {
        // With the flag down, OnUpdate and the release both return at once for this touch.
        _clickDown = false;
        return;
    }
    if (!Allowed()) return;
    // A touch that began before the fight, or while the hero could not attack, aims now.
    if (!_clickDown && ModeRunning()) TouchStartDirectionAimByRune(direction);
    // Has to come after the late touch start above, which sets the flag to true and the aim to the
    // hero's facing; in this order the real stick direction wins.
    _pointerDirChange = false;
    // The stick's up axis becomes world z: (0, 1) turns into (0, 0, 1).
    pointerDir = engine::Vec3(direction.x, 0.0f, direction.y);
    if (hero->Notify()) hero->Notify()->broadcast(core::FightMsg::MovePointer, AimedSkillId(), direction);
}

void SkillEventComponent::OnUpdate() {
    characters::PlayerCtrl* hero = playerCtrl();
    if (!hero || !_clickDown) return;
    if (hero->Notify()) hero->Notify()->broadcast(core::FightMsg::UpdatePointer, AimedSkillId());
    // _readyFire limits the charge request to one per touch, although this handler keeps running
    // while the finger is down.
    if (hero->TrullyPressTime() > 0.0f && !_readyFire) ReadyFire2();
}

void SkillEventComponent::ReadyFire2() {
    characters::PlayerCtrl* hero = playerCtrl();
    // Raised before the network check, so a hero without a sync object is not tried again on each
    // update.
    _readyFire = true;
    if (!hero || !hero->NetSync()) return;
    engine::Transform* model = Model(*hero);
    const float yaw = model ? model->eulerAngles().y : 0.0f;
    SkillEntity* aimed = RuneSkill_();
    // The charge carries a zero position, the model's current yaw, no target and the aimed skill's
    // side, or side 0 when nothing is aimed.
    hero->NetSync()->SendRpcToServer(
        Method_RPC_UseChargeSkill, net::RpcTarget::All,
        net::RpcArgs{
            net::RpcValue(engine::Vec3(0.0f)), net::RpcValue(engine::Vec3(0.0f, yaw, 0.0f)),
            net::RpcValue(std::string("0")),
            net::RpcValue(static_cast<int32_t>(SideOf(aimed ? aimed->RuneskillData().get() : nullptr))),
            net::RpcValue(hero->TrullyPressTime())});
}

void SkillEventComponent::StopCharge() {
    // Does nothing unless this touch requested a charge, so a short tap leaves the charge entity
    // alone.
    if (!_readyFire) return;
    _readyFire = false;
    SkillComponentBase* component = Skills();
    SkillEntity_Charge* charge = component ? component->SkillEntityCharge() : nullptr;
    if (!charge) return;
    if (const std::shared_ptr<SkillMain>& cast = charge->GetSkillMain()) cast->StopSkill();
}

void SkillEventComponent::TouchEndDirectionAimByRune(bool /*fire*/) {
    if (!_clickDown) return;
    characters::PlayerCtrl* hero = playerCtrl();
    // Done before the refusals below, so no outcome of the release leaves the cancel area or the
    // indicator showing.
    skillCancel_TSetActiveByRune(false);
    _clickDown = false;
    if (!hero) return;
    hud::TOLV_JoyStick* stick = joyStick.Get();
    // A touch begun at 12.0 and released at 12.2 after a drag is a flick and takes slot 1;
    // released at 12.4, or without a drag, it takes slot 0.
    const bool flick = engine::Time::time() - _clickTime <= kFlickTime && stick && stick->_isInitDrag;
    std::weak_ptr<SkillEntity> chosenRef = EntityAt(flick ? 1 : 0);
    std::shared_ptr<SkillEntity> chosen = chosenRef.lock();
    if (!chosen) {
        StopCharge();
        return;
    }
    // A refusal by cooldown also undoes the preparation: the animator's skill value returns to 0
    // and the press time starts over. A flick additionally reports that its skill was not used.
    if (chosen->IsInCD()) {
        if (flick && hero->Notify()) hero->Notify()->broadcast(core::FightMsg::UseMoveSkill, false);
        if (engine::GameObject* body = hero->characterAni.Get())
            if (auto* ani = body->GetComponent<engine::Animator>())
                ani->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 0);
        hero->PressTime = hero->InitPressTime;
        StopCharge();
        return;
    }
    hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance();
    if (controls && controls->inSkillCancel) {
        // The flag is used up here, so the next touch is not cancelled as well.
        controls->inSkillCancel = false;
        StopCharge();
        return;
    }
    // Checked again because the hero may have lost the right to attack while the finger was down.
    if (!Allowed()) {
        StopCharge();
        return;
    }
    // An ordinary release needs a press that has begun to count; a flick is exempt because it is
    // meant to be short.
    if (hero->TrullyPressTime() <= 0.0f && !flick) {
        hero->CastFxFadeout();
        StopCharge();
        return;
    }
    // Stays empty unless the skill is a following projectile, and an empty target is sent as "0".
    engine::Ref<engine::Object> target;
    const RuneSkillData* dt = chosen->RuneskillData().get();
    if (const data::FlyRuneData* fly = dt ? dt->FlyAction() : nullptr; fly && fly->Type == kFollowFlyType)
        target =
            SkillTools::GetSkillTarget(*hero, static_cast<SkillTargetEnum>(SideOf(dt)), dt->Distance, false);
    // Raised before the coroutine starts; TurnAndSend lowers it again, at once or by timer.
    hero->isAttack = true;
    StartCoroutine(TurnAndSend(chosenRef, engine::Vec3(0.0f), target));
}

engine::Routine SkillEventComponent::TurnAndSend(std::weak_ptr<SkillEntity> skill, engine::Vec3 position,
                                                 engine::Ref<engine::Object> target) {
    characters::PlayerCtrl* hero = playerCtrl();
    if (!hero) co_return;
    // The stick reads in camera space; a touch that never moved keeps the hero's facing.
    engine::Quat aim = engine::LookRotation(pointerDir);
    // Both turns are about the vertical axis, so they add up: a stick direction of 90 degrees
    // under a camera yaw of 30 faces the hero to 120.
    if (!_pointerDirChange) aim = aim * engine::QuatFromEuler(engine::Vec3(0.0f, CameraYaw(), 0.0f));
    if (engine::Transform* model = Model(*hero)) model->SetRotation(aim);
    co_await engine::NextFrame{};

    // The hero may have gone and the skill may have been rebuilt during the frame, so both are
    // fetched again. Holding the entity's shared pointer keeps dt valid, as no further wait
    // follows.
    hero = playerCtrl();
    std::shared_ptr<SkillEntity> entity = skill.lock();
    if (!hero || !entity || !entity->RuneskillData()) co_return;
    const RuneSkillData& dt = *entity->RuneskillData();
    const float t = dt.GetMoveButRotateTime();
    if (dt.LockSkill()) {
        if (hud::PlayerButtonEventReg* controls = hud::PlayerButtonEventReg::Instance())
            controls->SilenceAllRuneSkill(true, "");
    }
    // A multi-step skill's step window needs a linked skill button; none is linked here, so
    // the skill waits at its step, out of cooldown, until the next release.
    core::TimerSystem* timers = core::TimerSystem::Inst();
    // The timers outlive this coroutine, so they capture a reference and resolve it when they
    // fire, not a raw hero pointer.
    engine::Ref<engine::Object> self(hero);
    auto asHero = [](const engine::Ref<engine::Object>& ref) {
        return dynamic_cast<characters::PlayerCtrl*>(ref.Get());
    };
    // One flag is lowered now and the other by timer. With t = 0.5 isAttack drops at once and
    // canMoveButRotate after 500 ms; with t = 0 canMoveButRotate drops at once and isAttack after
    // the effect's delay.
    if (t > 0.0f) {
        hero->isAttack = false;
        if (timers)
            timers->AddTimer(&gameObject(), static_cast<int>(t * 1000.0f), [self, asHero] {
                if (characters::PlayerCtrl* h = asHero(self)) h->canMoveButRotate = false;
            });
    } else {
        hero->canMoveButRotate = false;
        const float delay = dt.RuneFxData() ? dt.RuneFxData()->Delay : 0.0f;
        if (timers)
            timers->AddTimer(&gameObject(), static_cast<int>(delay * 1000.0f), [self, asHero] {
                if (characters::PlayerCtrl* h = asHero(self)) h->isAttack = false;
            });
    }
    const float yaw = engine::EulerFromQuat(aim).y;
    std::string targetId = "0";
    if (auto* aimedAt = dynamic_cast<characters::CharacterBaseCtrl*>(target.Get()))
        targetId = aimedAt->OwnerID();
    // Must be read before PressTime is reset below, or the cast would lose its charge.
    const float press = hero->TrullyPressTime();
    // Steps are sent counting from 1: an entity at step 0 sends 1. The entity's own step is not
    // changed here.
    net::RpcArgs args{net::RpcValue(dt.SkillId()),
                      net::RpcValue(position),
                      net::RpcValue(engine::Vec3(0.0f, yaw, 0.0f)),
                      net::RpcValue(targetId),
                      net::RpcValue(static_cast<int32_t>(SideOf(&dt))),
                      net::RpcValue(static_cast<int32_t>(entity->SkillStep() + 1)),
                      net::RpcValue(press)};
    // From here the charge counts as succeeded: clearing the flag keeps StopCharge away from it,
    // and SkillSuccess finishes it before the cast request goes out.
    _readyFire = false;
    hero->PressTime = hero->InitPressTime;
    if (SkillComponentBase* component = Skills())
        if (SkillEntity_Charge* charge = component->SkillEntityCharge()) charge->SkillSuccess();
    if (match::NetSyncBase* sync = hero->NetSync())
        sync->SendRpcToServer(Method_RPC_UseSkill, net::RpcTarget::All, std::move(args));
}

}  // namespace skills

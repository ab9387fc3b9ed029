/*
 * Puts visual effects on screen for skill script statements: it fetches pooled objects by name,
 * places them from the caster or a preset target point, keeps them updated and gives them back. A
 * statement reads its arguments in ParseParam, creates its effect in Start, follows or times it in
 * Action and cleans up in End. The start and charge effects use the object the sub-skill already
 * holds before asking the pool, and announce the result through the sub-skill's CreateFx message.
 * The hit effect runs differently: parsing subscribes it to hit messages, and a hit starts it.
 * Expired effects ask for the skill to finish by message or end themselves.
 */
#include "skills/script/EffectTriggers.h"

// Contents: the shared helpers; PlayStartFx and its custom-direction form; the charge
// effect; the attack-point and cast effects; HideFx; PlayHitFx; the registration.

#include <algorithm>
#include <cmath>

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/LayerManager.h"
#include "core/util/ValueParseTool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "hud/FxDuration.h"
#include "hud/FxScaleChange.h"
#include "hud/FollowTarget.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillCollider.h"
#include "skills/casting/SkillTools.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillHelper.h"

namespace skills {

namespace fx {

// Cuts blanks from both ends and leaves inner ones, so "  a b " gives "a b". Both loops stop where
// the ends meet, which makes an all-blank or empty input return an empty string.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Turns a short argument list into a ScriptError naming the statement and the index, instead of an
// out-of-range read. The result refers into params, so it must not outlive that list.
const std::string& Arg(const std::vector<std::string>& params, size_t i, const char* statement) {
    if (i >= params.size())
        throw ScriptError(std::string(statement) + ": argument " + std::to_string(i) + " is missing");
    return params[i];
}

// Trims the name before testing it. A slash, a backslash or ".." anywhere in it raises
// ScriptError, so "a/b" is refused while " a " passes as "a". An empty name passes here and later
// makes TakeFromPool return null.
std::string EffectName(const std::string& raw, const char* statement) {
    const std::string name = Trim(raw);
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        throw ScriptError(std::string(statement) + ": effect name \"" + name + "\" is not a plain name");
    return name;
}

// Reads "0|0|0.7" as (0, 0, 0.7). Empty parts are kept in the split so that a blank y cannot shift
// z into its place; fewer than three parts raise ScriptError and parts after the third are
// ignored.
engine::Vec3 Vector(const std::string& raw) {
    const std::vector<std::string> parts = core::SplitKeepEmpty(raw, '|');
    if (parts.size() < 3) throw ScriptError("\"" + raw + "\" is not a vector x|y|z");
    return engine::Vec3(core::ValueParseTool::ToFloat(parts[0]), core::ValueParseTool::ToFloat(parts[1]),
                        core::ValueParseTool::ToFloat(parts[2]));
}

// Exactly 1 means true; 0, 2 or a negative number all mean false.
bool Flag(const std::string& raw) {
    return core::ValueParseTool::ToInt(raw) == 1;
}

// Picks the first transform that exists: the effect object in the animated model, then the model
// itself, then the character's root. The last always exists, so callers need no null check. The
// const_cast is there because callers parent effects to the result.
engine::Transform* EffectAnchor(const characters::CharacterBaseCtrl& caster) {
    if (engine::GameObject* a = caster.effectObjInPlayerAni.Get()) return &a->transform();
    if (engine::GameObject* body = caster.characterAni.Get()) return &body->transform();
    return const_cast<engine::Transform*>(&caster.transform());
}

// A zero startPos counts as "not set", so a target at exactly the world origin falls through to
// the caster's anchor. The offset is in the anchor's space and is applied only on that path: a
// preset startPos is returned without it. With no caster the raw offset serves as a world
// position.
engine::Vec3 StartPoint(const SubSkillBase& sub, const engine::Vec3& offset) {
    const SkillTarget& target = *sub.GetSkillTarget();
    if (target.startPos != engine::Vec3(0.0f)) return target.startPos;
    const characters::CharacterBaseCtrl* caster = sub.Ctrl();
    if (!caster) return offset;
    return EffectAnchor(*caster)->TransformPoint(offset);
}

// The collider's Root needs its own switch because HideFx turns off that child and not the whole
// effect; a reused object would otherwise come back with its Root still hidden.
void Activate(engine::GameObject& e) {
    e.SetActive(true);
    if (SkillCollider* c = e.GetComponent<SkillCollider>())
        if (engine::GameObject* root = c->Root.Get()) root->SetActive(true);
}

// Does nothing for a null effect or when the pool no longer exists. The name must be the one the
// object was taken under, as the pool files it by that name.
void Recycle(engine::GameObject* e, const std::string& name) {
    if (!e) return;
    if (battle::GamePool* pool = battle::GamePool::instance()) pool->RecycleGO(name, e);
}

// The null test comes first so that a missing caster does not compare equal to a missing local
// player.
bool IsLocalHero(const characters::CharacterBaseCtrl* c) {
    return c && c == characters::PlayerCtrl::LocalPlayerInstance();
}

}  // namespace fx

namespace {

// Null means no pool, an empty name or nothing supplied by the pool, so callers have to test the
// result. Passing false for active lets them place the object before it is shown.
engine::GameObject* TakeFromPool(const std::string& name, bool active) {
    battle::GamePool* pool = battle::GamePool::instance();
    if (!pool || name.empty()) return nullptr;
    return pool->GetGO(name, active);
}

// Looks up the definition by the main skill id at each call. The result can be null, and AreaOf,
// AreaPerf and FlatArea accept that.
std::shared_ptr<RuneSkillData> DataOf(const SubSkillBase& sub) {
    return ParseSkillTxt::Instance().GetRuneSkillData(sub.MainSkillId());
}

// Requires both the Area skill type and an area action record; anything else, including a null
// definition, gives null, which callers read as "not an area skill".
const data::AreaRune* AreaOf(const RuneSkillData* d) {
    return d && d->SkillType() == data::RuneSkillType::Area ? d->AreaAction() : nullptr;
}

// Gives 0 when there is no definition or its performance record is of another kind.
int AreaPerf(const RuneSkillData* d) {
    const data::AreaPerformanceRune* p = d ? d->AreaPerformance() : nullptr;
    return p ? p->Type : 0;
}

// True for area shapes other than sector and rectangle. Those effects are set to a fixed height of
// 0.2, whatever the height of the caster.
bool FlatArea(const RuneSkillData* d) {
    const data::AreaRune* a = AreaOf(d);
    return a && a->Type != static_cast<int>(data::AreaActionType::Sector) &&
           a->Type != static_cast<int>(data::AreaActionType::Rectangle);
}

void Detach(engine::GameObject& e) {
    e.transform().SetParent(nullptr, true);
}

}  // namespace

// ---- PlayStartFx

SkillTrigger_PlayFx::~SkillTrigger_PlayFx() {
    // A pending delayed creation refers to this statement.
    if (_timer)
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) timers->Remove(_timer);
}

// The base call must come first: it takes over the argument list, after which the values are read
// from _params. This statement's own arguments start at index 5. A lifetime of zero or less
// switches the countdown in Action off, so the effect then lasts until something else ends the
// skill.
void SkillTrigger_PlayFx::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const char* what = "PlayStartFx";
    _fxName = fx::EffectName(fx::Arg(_params, 5, what), what);
    _fxOffset = fx::Vector(fx::Arg(_params, 6, what));
    _isAddToTarget = fx::Flag(fx::Arg(_params, 7, what));
    _lifeTime = core::ValueParseTool::ToFloat(fx::Arg(_params, 8, what));
    _isLifeTime = _lifeTime > 0.0f;
    _delayShowTime = core::ValueParseTool::ToFloat(fx::Arg(_params, 9, what));
    _fxScale = core::ValueParseTool::ToFloat(fx::Arg(_params, 10, what));
}

void SkillTrigger_PlayFx::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    // The point is worked out now, even for a delayed effect, so a caster who moves during the
    // delay does not carry the spawn point along.
    const engine::Vec3 p = fx::StartPoint(*sub, _fxOffset);
    if (_delayShowTime > 0.0f) {
        core::TimerSystem* timers = core::TimerSystem::Inst();
        if (!timers) return;
        SkillTrigger_PlayFx* self = this;
        std::weak_ptr<SubSkillBase> owner = sub;
        // The delay is given in seconds and the timer takes milliseconds: 0.25 becomes 250. The
        // callback holds a raw pointer to this statement, which is why End and the destructor both
        // remove a timer that is still pending.
        _timer = timers->AddModeTimer(static_cast<int>(_delayShowTime * 1000.0f),
                                      core::Callback<>([self, owner, p]() {
                                          // The statement lives while its sub-skill does; End removes the
                                          // timer.
                                          if (owner.expired()) return;
                                          // Cleared before creating the effect, so that a later
                                          // End does not try to remove a timer that has already
                                          // fired.
                                          self->_timer.reset();
                                          self->CreateFx(p);
                                      }));
    } else {
        CreateFx(p);
    }
}

// Takes the effect inactive, sets scale, parent, rotation and height, and activates it last, so it
// is not seen at its previous place. The message and AreaPlacement follow even when no object was
// found; AreaPlacement still needs to run then because it records _isCircle.
void SkillTrigger_PlayFx::CreateFx(engine::Vec3 position) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    const std::shared_ptr<RuneSkillData> d = DataOf(*sub);
    engine::GameObject* e = sub->Fx();
    if (!e) e = TakeFromPool(_fxName, false);
    _fx = e;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    const float s = _fxScale;
    if (e) {
        // An effect that grows by itself gets the script's scale as its end size, so its own
        // animation finishes at the size asked for here.
        if (auto* grow = e->GetComponent<hud::FxScaleChange>()) grow->EndSize = engine::Vec3(s);
        e->transform().SetPosition(position);
        // A sub-skill scale of zero or less counts as 1. With a script scale of 1.5 and a
        // sub-skill scale of 2 the effect starts at 3; AreaPlacement may later put it back to 1.5.
        const float f = sub->FxScale > 0.0f ? sub->FxScale : 1.0f;
        e->transform().SetLocalScale(engine::Vec3(s * f));
        if (_isAddToTarget && caster) {
            e->transform().SetParent(fx::EffectAnchor(*caster), false);
            // The position was already set above, but parenting with false does not preserve the
            // world placement, so it is written again.
            e->transform().SetPosition(position);
        } else {
            Detach(*e);
        }
        // A zero startRotation means no direction was given: the effect takes a neutral local
        // rotation and so follows its parent's facing when attached. Any other value is applied as
        // angles of its own, independent of the parent.
        const engine::Vec3 euler = sub->GetSkillTarget()->startRotation;
        if (euler == engine::Vec3(0.0f))
            e->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        else
            e->transform().SetEulerAngles(euler);
        // Done after parenting and positioning, since either of them would overwrite the height.
        if (FlatArea(d.get())) {
            engine::Vec3 at = e->transform().position();
            at.y = 0.2f;
            e->transform().SetPosition(at);
        }
        fx::Activate(*e);
    }
    sub->Notify().broadcast(core::FightMsg::CreateFx, e);
    AreaPlacement(e, d.get(), false);
    if (fx::IsLocalHero(caster)) hud::FollowTarget::AtkShake(sub->MainSkillId(), hud::SkillShakeType::Fire);
}

// Decides when an area effect stops following the caster. Continuous areas stay attached, so they
// leave at once. For others around the caster the scale returns to the script's value, dropping
// the sub-skill factor, unless a custom direction is used. Must run after the effect has been
// parented and scaled.
void SkillTrigger_PlayFx::AreaPlacement(engine::GameObject* e, const RuneSkillData* d, bool customDir) {
    const data::AreaRune* area = AreaOf(d);
    if (!area || AreaPerf(d) == static_cast<int>(data::AreaPerfType::Continue)) return;
    const float s = _fxScale;
    const bool self = area->AreaType == static_cast<int>(data::AreaType::SelfArea);
    const int shape = area->Type;
    if (self && shape == static_cast<int>(data::AreaActionType::Circle)) {
        // Read by Action, which keeps an attached circle from turning with the caster.
        _isCircle = true;
        if (e && !customDir) {
            Detach(*e);
            e->transform().SetLocalScale(engine::Vec3(s));
        }
    } else if (self && shape == static_cast<int>(data::AreaActionType::Rectangle)) {
        core::TimerSystem* timers = core::TimerSystem::Inst();
        if (!timers || !e) return;
        // The callback captures a Ref and plain values, not this statement, so it can still run
        // after the statement has gone. It checks the Ref again because the effect may have
        // disappeared in the meantime.
        engine::Ref<engine::GameObject> held = e;
        // A rectangle around the caster stays attached for a short delay before it is released, so
        // it follows the caster's first movement; the other shapes handled here are released
        // immediately.
        _detachTimer = timers->AddTimer(150, core::Callback<>([held, s, customDir]() {
                                            engine::GameObject* go = held.Get();
                                            if (!go) return;
                                            Detach(*go);
                                            if (!customDir) go->transform().SetLocalScale(engine::Vec3(s));
                                        }));
    } else if (e) {
        Detach(*e);
        if (self && !customDir) e->transform().SetLocalScale(engine::Vec3(s));
    }
}

// Acts on the effect only when it was asked to follow the target. Once it is no longer a child of
// the anchor, for example after the delayed release, its scale is written back to the script's
// value on each call. When the lifetime runs out it asks for the skill to finish by message and
// leaves the cleanup to End.
void SkillTrigger_PlayFx::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* e = _fx.Get();
    if (_isAddToTarget && e && sub) {
        if (_isCircle) e->transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        characters::CharacterBaseCtrl* caster = sub->Ctrl();
        if (!caster || e->transform().parent() != fx::EffectAnchor(*caster))
            e->transform().SetLocalScale(engine::Vec3(_fxScale));
    }
    if (_isLifeTime && sub) {
        _lifeTime -= engine::Time::deltaTime();
        if (_lifeTime <= 0.0f) sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
    }
}

// Handles the continuous area first, as the caster's skill animation has to be returned to 0 when
// the area stops. The sub-skill may already be gone, in which case only the timer and the state
// are dealt with.
void SkillTrigger_PlayFx::End() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    const std::shared_ptr<RuneSkillData> d = sub ? DataOf(*sub) : nullptr;
    if (sub && AreaOf(d.get()) && AreaPerf(d.get()) == static_cast<int>(data::AreaPerfType::Continue)) {
        if (characters::CharacterBaseCtrl* caster = sub->Ctrl())
            if (engine::GameObject* body = caster->characterAni.Get())
                if (auto* animator = body->GetComponent<engine::Animator>())
                    animator->SetInteger(characters::CharacterBaseCtrl::Integer_skill, 0);
        if (!sub->Fx())
            engine::Debug::LogError("End  " + std::to_string(_fx ? _fx->GetInstanceID() : 0) +
                                    ",, time = " + std::to_string(engine::Time::time()));
    }
    // An effect held by the sub-skill is not returned here, because this statement is then not its
    // holder; only one that the sub-skill does not have goes back to the pool.
    if (sub && !sub->Fx() && _fx) fx::Recycle(_fx.Get(), _fxName);
    if (_timer) {
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) timers->Remove(_timer);
        _timer.reset();
    }
    _triggerState = TriggerState::End;
}

// ---- PlayStartFx_CustomDir

void SkillTrigger_PlayFx_CustomDir::Start() {
    // The base start has to come first: it sets the running state and places an undelayed effect
    // with the plain rotation, over which the steps below write the custom direction.
    SkillTrigger_PlayFx::Start();
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    const engine::Vec3 p = fx::StartPoint(*sub, _fxOffset);
    engine::GameObject* e = sub->Fx();
    if (!e) e = TakeFromPool(_fxName, false);
    _fx = e;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    const std::shared_ptr<RuneSkillData> d = DataOf(*sub);
    if (e) {
        e->transform().SetPosition(p);
        e->transform().SetLocalScale(engine::Vec3(_fxScale));
        engine::Transform* anchor = caster ? fx::EffectAnchor(*caster) : nullptr;
        if (_isAddToTarget && anchor) e->transform().SetParent(anchor, true);
        // Here startRotation is added to the anchor's angles, where the base statement uses it
        // alone. An anchor facing 90 degrees around y with a startRotation of 30 gives 120.
        // Without a caster the base is zero and startRotation stands by itself.
        const engine::Vec3 base = anchor ? anchor->eulerAngles() : engine::Vec3(0.0f);
        e->transform().SetEulerAngles(base + sub->GetSkillTarget()->startRotation);
        if (FlatArea(d.get())) {
            engine::Vec3 at = e->transform().position();
            at.y = 0.2f;
            e->transform().SetPosition(at);
        }
        fx::Activate(*e);
    }
    sub->Notify().broadcast(core::FightMsg::CreateFx, e);
    // The true flag makes AreaPlacement leave the scale alone, as it was set to the script's value
    // above.
    AreaPlacement(e, d.get(), true);
    if (fx::IsLocalHero(caster)) hud::FollowTarget::AtkShake(sub->MainSkillId(), hud::SkillShakeType::Fire);
}

// ---- PlayFxByChargeAtk

void SkillTrigger_PlayFxByChargeAtk::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                                int index) {
    // Only the name comes from the script. The offset is fixed at 0.7 along the local z axis, and
    // Action applies it from the shot point while the charge is held.
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _scale = 1.0f;
    _fxName = fx::EffectName(fx::Arg(_params, 5, "PlayFxByChargeAtk"), "PlayFxByChargeAtk");
    _fxOffset = engine::Vec3(0.0f, 0.0f, 0.7f);
}

// Affects just player characters with model id 12; for others it does nothing. Start hides the
// weapon and End shows it again, so a start without its end would leave it hidden.
void SkillTrigger_PlayFxByChargeAtk::ShowWeapon(bool show) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    auto* hero = sub ? dynamic_cast<characters::PlayerCtrl*>(sub->Ctrl()) : nullptr;
    if (!hero || hero->ppData()->ModelId != 12) return;
    if (engine::GameObject* weapon = hero->WeaponTrans.Get()) weapon->SetActive(show);
}

void SkillTrigger_PlayFxByChargeAtk::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    CreateFx(fx::StartPoint(*sub, _fxOffset));
    ShowWeapon(false);
}

// Starts at scale 1 with a neutral rotation because Action takes over scale, position and rotation
// on its next call. A self-growing effect also gets an end size of 1, which keeps its own
// animation from adding growth to the charge.
void SkillTrigger_PlayFxByChargeAtk::CreateFx(engine::Vec3 position) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    engine::GameObject* e = sub->Fx();
    if (!e) e = TakeFromPool(_fxName, false);
    _fx = e;
    if (e) {
        if (auto* grow = e->GetComponent<hud::FxScaleChange>()) grow->EndSize = engine::Vec3(1.0f);
        e->transform().SetLocalScale(engine::Vec3(1.0f));
        e->transform().SetPosition(position);
        e->transform().SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        fx::Activate(*e);
    }
    sub->Notify().broadcast(core::FightMsg::CreateFx, e);
    if (!sub->Fx()) {
        const characters::CharacterBaseCtrl* caster = sub->Ctrl();
        engine::Debug::LogError("name = " + (caster ? caster->gameObject().name() : std::string()) +
                                ",,skillid = " + sub->MainSkillId() + ",," + _fxName);
    }
}

void SkillTrigger_PlayFxByChargeAtk::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    // A missing or dead caster stops the charge by asking for the skill to finish, as nobody is
    // left to release the button.
    if (!caster || caster->HasDead()) {
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
        return;
    }
    auto* hero = dynamic_cast<characters::PlayerCtrl*>(caster);
    engine::GameObject* e = _fx.Get();
    if (!hero || !e) return;
    const float m = hero->CustomMaxFxScale;
    const float t = hero->TrullyPressTime();
    // The scale grows in a straight line from m - 2.5 at time 0 to m at 5 seconds, that is by 0.5
    // a second. With m = 3.5 it is 1.0 at the start, 2.0 after two seconds and 3.5 after five;
    // beyond that the min below holds it at m. The uncapped value stays in _curScale.
    const float c = m + 1.0f - 3.5f;
    _curScale = c + (m - c) / 5.0f * t;
    e->transform().SetLocalScale(engine::Vec3(_scale * std::min(m, _curScale)));
    const engine::Transform* shot =
        hero->bulletShotPoint_T ? &hero->bulletShotPoint_T->transform() : &hero->transform();
    // Position and rotation have different sources: the position comes from the shot point, or the
    // character's root if there is none, and the rotation from the visible model, with the same
    // fallback.
    e->transform().SetPosition(SkillTools::GetFxPos(*e, shot->TransformPoint(_fxOffset), hero->InUnsafeArea));
    const engine::Transform* model =
        hero->characterAni ? &hero->characterAni->transform() : &hero->transform();
    e->transform().SetRotation(model->rotation());
}

void SkillTrigger_PlayFxByChargeAtk::End() {
    _triggerState = TriggerState::End;
    ShowWeapon(true);
}

// ---- PlayFxAtAtkPos

void SkillTrigger_PlayFxAtAtkPos::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                             int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const char* what = "PlayFxAtAtkPos";
    _fxName = fx::EffectName(fx::Arg(_params, 5, what), what);
    _fxOffset = fx::Vector(fx::Arg(_params, 6, what));
    _isAddToTarget = fx::Flag(fx::Arg(_params, 7, what));
    _lifeTime = core::ValueParseTool::ToFloat(fx::Arg(_params, 8, what));
}

// Takes its effect straight from the pool and does not announce it to the sub-skill, so this
// statement has to return it itself, which GiveBack does.
void SkillTrigger_PlayFxAtAtkPos::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!caster) return;
    engine::Transform* anchor = fx::EffectAnchor(*caster);
    const engine::Vec3 q = anchor->TransformPoint(_fxOffset);
    engine::GameObject* e = TakeFromPool(_fxName, true);
    _fx = e;
    if (!e) return;
    e->transform().SetPosition(q);
    if (_isAddToTarget) e->transform().SetParent(anchor, true);
    // The height is replaced by that of the player's bone object, or of the anchor without one, so
    // the y part of the offset does not affect the final height. This has to follow the parenting,
    // as it changes the world position.
    engine::Vec3 at = e->transform().position();
    const engine::GameObject* bone = caster->effectObjInPlayerBone.Get();
    at.y = bone ? bone->transform().position().y : anchor->position().y;
    e->transform().SetPosition(at);
    e->transform().SetLocalScale(engine::Vec3(1.0f));
    e->SetActive(true);
}

// Once finished, later calls return at once, so the message is sent a single time even if the
// skill keeps running for a while. A lifetime of zero finishes on the first call.
void SkillTrigger_PlayFxAtAtkPos::Action() {
    if (_finished) return;
    _lifeTime -= engine::Time::deltaTime();
    if (_lifeTime > 0.0f) return;
    // Given back once, under its own name, also when the finish comes later than asked.
    _finished = true;
    GiveBack();
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

// Clearing _fx makes a second call harmless: End normally comes after Action has already returned
// the effect, and must not put the same object into the pool twice.
void SkillTrigger_PlayFxAtAtkPos::GiveBack() {
    if (engine::GameObject* e = _fx.Get()) fx::Recycle(e, e->name());
    _fx = nullptr;
}

void SkillTrigger_PlayFxAtAtkPos::End() {
    GiveBack();
    SkillTriggerBase::End();
}

// ---- PlayCastFx

void SkillTrigger_PlayCastFx::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                         int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const char* what = "PlayCastFx";
    _fxName = fx::EffectName(fx::Arg(_params, 5, what), what);
    _fxOffset = fx::Vector(fx::Arg(_params, 6, what));
    // One second is added to the script's lifetime, so 0.5 keeps the effect for 1.5 seconds.
    _lifeTime = core::ValueParseTool::ToFloat(fx::Arg(_params, 7, what)) + 1.0f;
    _isAddToTarget = fx::Flag(fx::Arg(_params, 8, what));
}

void SkillTrigger_PlayCastFx::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    engine::GameObject* e = TakeFromPool(_fxName, true);
    _fx = e;
    if (!e) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    e->transform().SetLocalScale(engine::Vec3(1.0f));
    if (fx::IsLocalHero(caster)) hud::FollowTarget::AtkShake(sub->MainSkillId(), hud::SkillShakeType::Cast);
    if (_isAddToTarget && caster) e->transform().SetParent(fx::EffectAnchor(*caster), true);
    // Set after parenting, so the start point and angles hold in world space whether or not the
    // effect is attached.
    e->transform().SetPosition(fx::StartPoint(*sub, _fxOffset));
    e->transform().SetEulerAngles(sub->GetSkillTarget()->startRotation);
    const std::shared_ptr<RuneSkillData> d = DataOf(*sub);
    // Applies to every area shape, sectors and rectangles included, and uses 0.1, below the 0.2 of
    // the flat start effects.
    if (AreaOf(d.get())) {
        engine::Vec3 at = e->transform().position();
        at.y = 0.1f;
        e->transform().SetPosition(at);
    }
}

// Ends the statement directly when time is up, without asking for the whole skill to finish: the
// cast effect may be over long before the skill is.
void SkillTrigger_PlayCastFx::Action() {
    _lifeTime -= engine::Time::deltaTime();
    if (_lifeTime <= 0.0f) End();
}

// An effect with a positive DestroyTime is left alone here and not returned to the pool. Clearing
// _fx lets End be called again after Action has already called it.
void SkillTrigger_PlayCastFx::End() {
    if (engine::GameObject* e = _fx.Get()) {
        const auto* duration = e->GetComponent<hud::FxDuration>();
        if (!duration || duration->DestroyTime <= 0.0f) fx::Recycle(e, e->name());
    }
    _fx = nullptr;
    _triggerState = TriggerState::End;
}

// ---- HideFx

void SkillTrigger_HideFx::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!sub) return;
    const characters::CharacterBaseCtrl* caster = sub->Ctrl();
    const characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!caster || !local || caster->SideID() == local->SideID()) return;
    engine::GameObject* e = sub->Fx();
    SkillCollider* collider = e ? e->GetComponent<SkillCollider>() : nullptr;
    if (collider)
        if (engine::GameObject* root = collider->Root.Get()) root->SetActive(false);
}

// ---- PlayHitFx

SkillTrigger_PlayHitFx::~SkillTrigger_PlayHitFx() = default;

// Subscribes while parsing, because the statement waits for a hit rather than for its start time.
// The subscription points at this object and is undone by Release, called from End.
void SkillTrigger_PlayHitFx::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                        int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const char* what = "PlayHitFx";
    _fxName = fx::Arg(_params, 5, what);
    _fxOffset = fx::Vector(fx::Arg(_params, 6, what));
    _lifeTime = core::ValueParseTool::ToFloat(fx::Arg(_params, 7, what));
    _targetLayer = core::ValueParseTool::ToInt(fx::Arg(_params, 8, what));
    _rangeRadius = core::ValueParseTool::ToFloat(fx::Arg(_params, 9, what));
    _damage = core::ValueParseTool::ToFloat(fx::Arg(_params, 10, what));
    _nextStep = core::ValueParseTool::ToInt(fx::Arg(_params, 11, what));
    subSkill.Notify().add(core::FightMsg::HitBroadcast,
                          core::Bind(this, &SkillTrigger_PlayHitFx::HitBroadcast));
    _listening = true;
}

// Only the Ready state lets a hit through, and Start leaves that state at once, so the first hit
// starts the effect and later ones are ignored. The collider and the point are stored first
// because Start reads them.
void SkillTrigger_PlayHitFx::HitBroadcast(engine::Collider* collider, const engine::Vec3& hitPoint) {
    if (_triggerState != TriggerState::Ready) return;
    _collider = collider;
    _hitPoint = hitPoint;
    Start();
}

void SkillTrigger_PlayHitFx::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    const auto* collider = dynamic_cast<const engine::Collider*>(_collider.Get());
    if (collider && collider->gameObject().layer() == core::LayerManager::LAYER_PLAYER) CalculateDamage();
    if (engine::GameObject* e = TakeFromPool("Rune_1001_hit2", true)) {
        _fx = e;
        e->transform().SetPosition(_hitPoint);
        const characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
        if (caster && caster->characterAni)
            e->transform().SetRotation(caster->characterAni->transform().rotation());
        e->transform().SetLocalScale(engine::Vec3(1.0f));
    }
    const characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (_rangeRadius > 0.0f && caster) {
        if (match::RoomDataManager* room = match::RoomDataManager::instance()) {
            const engine::Vec3 c = caster->transform().position();
            for (const auto& record : room->GetAllPlayerData()) {
                const auto* other = record ? record->BaseCtrl.Get() : nullptr;
                if (!other) continue;
                const engine::Vec3 d = other->transform().position() - c;
                if (d.x * d.x + d.y * d.y + d.z * d.z <= _rangeRadius * _rangeRadius) CalculateDamage();
            }
        }
    }
}

// Runs Action only after a hit has started the statement. Until then it reports Ready, and the
// lifetime does not count down.
TriggerState SkillTrigger_PlayHitFx::OnUpdate() {
    if (_triggerState == TriggerState::Running) Action();
    return _triggerState;
}

void SkillTrigger_PlayHitFx::CalculateDamage() {
    engine::Debug::LogError("击中玩家造成伤害");
}

void SkillTrigger_PlayHitFx::Action() {
    _lifeTime -= engine::Time::deltaTime();
    if (_lifeTime <= 0.0f) End();
}

// The flag makes a repeated call do nothing. The handler is removed by building the same binding
// again, so the message, object and method must match those in ParseParam.
void SkillTrigger_PlayHitFx::Release() {
    if (!_listening) return;
    _listening = false;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().release(core::FightMsg::HitBroadcast,
                              core::Bind(this, &SkillTrigger_PlayHitFx::HitBroadcast));
}

// Unsubscribes before returning the effect, so no further hit message reaches a finished
// statement.
void SkillTrigger_PlayHitFx::End() {
    Release();
    if (engine::GameObject* e = _fx.Get()) fx::Recycle(e, e->name());
    _fx = nullptr;
    _triggerState = TriggerState::End;
}

// ---- registration

void RegisterEffectTriggers() {
    // The factories create a new object at each call, since a statement keeps its own effect,
    // timers and remaining lifetime and cannot be shared between casts. A statement type has to be
    // registered before a script using it can be built.
    SkillHelper::RegisterTrigger(TriggerType::PlayStartFx,
                                 [] { return std::make_shared<SkillTrigger_PlayFx>(); });
    SkillHelper::RegisterTrigger(TriggerType::PlayStartFx_CustomDir,
                                 [] { return std::make_shared<SkillTrigger_PlayFx_CustomDir>(); });
    SkillHelper::RegisterTrigger(TriggerType::PlayFxByChargeAtk,
                                 [] { return std::make_shared<SkillTrigger_PlayFxByChargeAtk>(); });
    SkillHelper::RegisterTrigger(TriggerType::PlayFxAtAtkPos,
                                 [] { return std::make_shared<SkillTrigger_PlayFxAtAtkPos>(); });
    SkillHelper::RegisterTrigger(TriggerType::PlayCastFx,
                                 [] { return std::make_shared<SkillTrigger_PlayCastFx>(); });
    SkillHelper::RegisterTrigger(TriggerType::HideFx, [] { return std::make_shared<SkillTrigger_HideFx>(); });
    SkillHelper::RegisterTrigger(TriggerType::PlayHitFx,
                                 [] { return std::make_shared<SkillTrigger_PlayHitFx>(); });
}

}  // namespace skills

/*
 * Turns collider contacts into the consequences of a skill. CheckCollider switches the effect's
 * collider on, at once or after a delay, when BroadTrigger arrives; the hit statements listen for
 * HitBroadcast and answer with a hit effect, a sound, damage and drawn buffs. Visuals and sound
 * run on whichever client receives the hit, while damage and buffs are applied on the master
 * client alone. The variants repeat the same sequence and differ in how buffs are prepared, what a
 * wall does and how the skill finishes. Arguments must be parsed before anything else, since
 * parsing also subscribes to the messages.
 */
#include "skills/script/HitTriggers.h"

// Contents: CheckCollider; the hit statement's shared steps and its ReceiveHit; the
// variants; the registration.

#include <cmath>

#include "battle/arena/SceneItem_HitBox.h"
#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/audio/MgrMusic.h"
#include "core/events/FightMsg.h"
#include "core/util/Check.h"
#include "core/util/LayerManager.h"
#include "core/util/RandomTool.h"
#include "core/util/ValueParseTool.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "hud/FxDuration.h"
#include "net/Network.h"
#include "skills/casting/SkillTools.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/EffectTriggers.h"
#include "skills/script/FightTools.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillHelper.h"

namespace skills {

namespace {

// A null result is how the hit code tells a wall or an object from a character.
characters::CharacterBaseCtrl* CharacterOn(const engine::Collider& c) {
    return c.gameObject().GetComponent<characters::CharacterBaseCtrl>();
}

// Mirrors d at the plane with normal n, which must have unit length. For d = (0.6, 0, 0.8) and n =
// (-1, 0, 0) the dot product is -0.6, so the result is (-0.6, 0, 0.8): the part going into the
// wall flips and the part along it stays.
engine::Vec3 Reflect(const engine::Vec3& d, const engine::Vec3& n) {
    const float dot = d.x * n.x + d.y * n.y + d.z * n.z;
    return d - n * (2.0f * dot);
}

// Flattening drops the height so that a body stays upright. A direction of zero length, which
// flattening a vertical one can produce, gives no facing, so the old rotation is kept.
void Face(engine::Transform& t, engine::Vec3 dir, bool flatten) {
    if (flatten) dir.y = 0.0f;
    if (dir.x * dir.x + dir.y * dir.y + dir.z * dir.z <= 0.0f) return;
    t.SetRotation(engine::LookRotation(dir));
}

// One hook shared by every hit statement, empty until SetDrawSource fills it. Being local to the
// function, it is constructed before its first use.
std::function<int()>& DrawHook() {
    static std::function<int()> hook;
    return hook;
}

}  // namespace

// ---- CheckCollider

SkillTrigger_CheckCollider::~SkillTrigger_CheckCollider() {
    // The pending callback captures this, so it must be removed before the object goes. The timer
    // system may itself be gone by then, hence the null check.
    if (_timer)
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) timers->Remove(_timer);
}

// Reads arguments 5 to 10: trigger type, layers separated by '|', target side, interval, start
// delay in seconds and the frame switch. The base call comes first because the arguments are moved
// into it and are read back from _params afterwards.
void SkillTrigger_CheckCollider::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                            int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const char* what = "CheckCollider";
    const int type = core::ValueParseTool::ToInt(fx::Arg(_params, 5, what));
    std::vector<int> layers = core::ValueParseTool::ToInts(fx::Arg(_params, 6, what), '|');
    // A layer has to be a bit position in a 32-bit mask, so a list such as "8|32" is refused as a
    // whole because of the 32.
    for (int l : layers)
        if (l < 0 || l > 31)
            throw ScriptError("CheckCollider: layer " + std::to_string(l) + " is not 0 to 31");
    const int side = core::ValueParseTool::ToInt(fx::Arg(_params, 7, what));
    if (!IsSkillTargetEnum(side))
        throw ScriptError("CheckCollider: side " + std::to_string(side) + " is not 0 to 4");
    const float interval = core::ValueParseTool::ToFloat(fx::Arg(_params, 8, what));
    _startTime = core::ValueParseTool::ToFloat(fx::Arg(_params, 9, what));
    _useFrame = core::ValueParseTool::ToInt(fx::Arg(_params, 10, what)) == 1;
    _colliderInfo =
        SkillCollider::ColliderInfo(subSkill.Ctrl(), static_cast<SkillCollider::OnTriggerType>(type),
                                    std::move(layers), static_cast<SkillTargetEnum>(side), interval);
    // Subscribing comes after all parsing, so an argument that throws leaves no listener behind.
    subSkill.Notify().add(core::FightMsg::BroadTrigger, core::Bind(this, &SkillTrigger_CheckCollider::Start));
    _listening = true;
}

// Null once the referenced object has gone, or if it is not a collider; callers check this each
// time instead of keeping the pointer.
engine::Collider* SkillTrigger_CheckCollider::EngineCollider() const {
    return dynamic_cast<engine::Collider*>(_collider.Get());
}

// Opens the collider for hits and hands the parsed settings to the SkillCollider beside it. An
// effect without that component still gets its collider enabled.
void SkillTrigger_CheckCollider::SwitchOn() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::Collider* c = EngineCollider();
    if (!sub || !c) return;
    c->SetEnabled(true);
    if (auto* sc = c->gameObject().GetComponent<SkillCollider>()) sc->Init(*sub, _colliderInfo);
}

// Runs on BroadTrigger and may run again. The state becomes Running first because the delayed
// switch-on checks it, and the collider is looked up anew since the effect belongs to the
// sub-skill.
void SkillTrigger_CheckCollider::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* e = sub ? sub->Fx() : nullptr;
    engine::Collider* c = e ? e->GetComponent<engine::Collider>() : nullptr;
    _collider = c;
    if (!c) {
        core::ReportFault("CheckCollider.Start",
                          "the effect of sub-skill " + (sub ? sub->SubSkillId() : "?") + " has no collider");
        return;
    }
    // Refilled on each start, so a repeated trigger gets the full number of frames again.
    _frame = kFrameBudget;
    // With a delay the collider stays off until the timer fires: 0.25 seconds becomes 250
    // milliseconds. Zero or a negative delay switches it on in this same call.
    if (_startTime > 0.0f) {
        c->SetEnabled(false);
        core::TimerSystem* timers = core::TimerSystem::Inst();
        if (!timers) return;
        // A second start replaces the waiting timer; otherwise the earlier one would still fire
        // and open the collider too soon.
        if (_timer) timers->Remove(_timer);
        _timer = timers->AddTimer(static_cast<int>(_startTime * 1000.0f), core::Callback<>([this]() {
                                      // The timer has fired, so its handle is cleared before
                                      // anything else and no later call tries to remove it.
                                      _timer.reset();
                                      if (_triggerState == TriggerState::Running) SwitchOn();
                                  }));
    } else {
        SwitchOn();
    }
}

// Counts down the frames for which the collider may stay open, if the statement asked for that.
// Frames spent waiting for the start delay are not counted, because the collider is still disabled
// then.
void SkillTrigger_CheckCollider::Action() {
    if (!_useFrame || _frame <= 0) return;
    engine::Collider* c = EngineCollider();
    if (!c || !c->enabled()) return;
    // With 3 frames left, two calls return here and the third closes the collider and broadcasts
    // SkillFinish. From then on the budget is 0 and the guard at the top stops a second broadcast
    // until Start refills it.
    if (--_frame > 0) return;
    c->SetEnabled(false);
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, true);
}

// Undoes what Start and ParseParam set up: collider, timer and subscription. It can be called
// twice, since the timer handle and the listening flag are cleared on the first call.
void SkillTrigger_CheckCollider::End() {
    _triggerState = TriggerState::End;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    // The collider is touched only while the sub-skill still has its effect; once it has let go of
    // it, the object is no longer this statement's to change.
    if (sub && sub->Fx())
        if (engine::Collider* c = EngineCollider()) c->SetEnabled(false);
    if (_timer) {
        if (core::TimerSystem* timers = core::TimerSystem::Inst()) timers->Remove(_timer);
        _timer.reset();
    }
    // The release must bind the same object and method as the subscription in ParseParam, as that
    // pair identifies the listener.
    if (_listening && sub)
        sub->Notify().release(core::FightMsg::BroadTrigger,
                              core::Bind(this, &SkillTrigger_CheckCollider::Start));
    _listening = false;
}

// ---- the hit statement

SkillTrigger_Hit::~SkillTrigger_Hit() = default;

// Replaces the random draw for all hit statements at once; an empty function brings RandomTool
// back.
void SkillTrigger_Hit::SetDrawSource(std::function<int()> source) {
    DrawHook() = std::move(source);
}

// The number that a buff's probability is compared with in DrawEffects.
int SkillTrigger_Hit::Draw() {
    if (DrawHook()) return DrawHook()();
    return core::RandomTool::Range(0, 100);
}

// Reads arguments 5 to 9: damage type, damage, hit count, hit effect name and thrust. Buffs and
// the hit sound come from the rune data of the main skill instead; where that data is absent, the
// buff list gains nothing and the statement still works.
void SkillTrigger_Hit::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const char* what = "HitTarget";
    const std::shared_ptr<RuneSkillData> d =
        ParseSkillTxt::Instance().GetRuneSkillData(subSkill.MainSkillId());
    const int type = core::ValueParseTool::ToInt(fx::Arg(_params, 5, what));
    _damageType = static_cast<DamageType>(type);
    _damage = core::ValueParseTool::ToFloat(fx::Arg(_params, 6, what));
    _hitCount = core::ValueParseTool::ToInt(fx::Arg(_params, 7, what));
    _hitFxName = fx::EffectName(fx::Arg(_params, 8, what), what);
    // A copy, so this statement's list does not depend on the rune data staying loaded.
    if (d && d->BuffList()) _buffList = *d->BuffList();
    _thrust = core::ValueParseTool::ToFloat(fx::Arg(_params, 9, what));
    if (d && d->RuneFxData()) _hitSound = d->RuneFxData()->HitSound;
    subSkill.Notify().add(core::FightMsg::HitBroadcast, core::Bind(this, &SkillTrigger_Hit::ReceiveHit));
    _listening = true;
}

// The flag makes a repeated call harmless, which matters because a statement may end itself before
// its owner ends it.
void SkillTrigger_Hit::Release() {
    if (!_listening) return;
    _listening = false;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().release(core::FightMsg::HitBroadcast, core::Bind(this, &SkillTrigger_Hit::ReceiveHit));
}

void SkillTrigger_Hit::End() {
    _triggerState = TriggerState::End;
    Release();
}

// Fills in what is known only at the moment of the hit: the effect object, the shooter and the
// effect's current position. A WarlockShove also takes its strength from the statement's thrust,
// replacing the configured value.
void SkillTrigger_Hit::BuffSet(SkillEffect& effect) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* e = sub ? sub->Fx() : nullptr;
    const characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    effect.SourceFx = e;
    if (caster) effect.shoterID = caster->OwnerID();
    if (e) effect.targetPos = e->transform().position();
    if (effect.effectType == SkillEffectType::WarlockShove) effect.effectValue = _thrust;
}

// Draws once per configured buff and returns those that take hold, each completed by prepare. The
// work is done on copies, so the configured list stays unchanged for the next hit.
std::vector<SkillEffect> SkillTrigger_Hit::DrawEffects(const std::function<void(SkillEffect&)>& prepare) {
    std::vector<SkillEffect> out;
    for (const SkillEffect& e : _buffList) {
        const int r = Draw();
        // The comparison is strict: a probability of 30 passes with a draw of 29 and fails with
        // 30, and a probability of 0 fails even on a draw of 0.
        if (!(e.buffProbability > static_cast<float>(r))) continue;
        SkillEffect copy = e;
        prepare(copy);
        out.push_back(std::move(copy));
    }
    return out;
}

// Null if there is no pool or the statement names no hit effect; the callers then skip placing it.
// What is taken here goes to ReturnHitFxLater.
engine::GameObject* SkillTrigger_Hit::TakeHitFx() const {
    battle::GamePool* pool = battle::GamePool::instance();
    if (!pool || _hitFxName.empty()) return nullptr;
    return pool->GetGO(_hitFxName, true);
}

// Gives the hit effect back to the pool after 300 milliseconds. With unlessTimed set, an effect
// whose FxDuration has a positive DestroyTime is left alone, so that it is not recycled early.
void SkillTrigger_Hit::ReturnHitFxLater(engine::GameObject* hitFx, bool unlessTimed) const {
    if (!hitFx) return;
    if (unlessTimed) {
        const auto* duration = hitFx->GetComponent<hud::FxDuration>();
        if (duration && duration->DestroyTime > 0.0f) return;
    }
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    // The callback holds a handle and a copy of the name rather than this, because the statement
    // can be gone before the timer fires.
    engine::Ref<engine::GameObject> held = hitFx;
    const std::string name = _hitFxName;
    timers->AddTimer(300, core::Callback<>([held, name]() { fx::Recycle(held.Get(), name); }));
}

void SkillTrigger_Hit::PlayHitSound(const characters::CharacterBaseCtrl* caster,
                                    const characters::CharacterBaseCtrl* target) const {
    // Heard only by a player who fired the shot or was struck by it. The sound is 2D, so the zero
    // position does not matter.
    if (!fx::IsLocalHero(caster) && !fx::IsLocalHero(target)) return;
    if (core::MgrMusic* music = core::MgrMusic::Instance())
        music->PlaySound(engine::Vec3(0.0f), _hitSound, 1.0f, core::MgrMusic::SoundType::Sound2D);
}

// Passes a hit on to a box in the scene, recognised by the "NPC" tag, on the master client alone.
// Other objects are ignored, and a hit without a caster is credited to the owner id "0".
void SkillTrigger_Hit::HitBox(engine::Collider& collider, const characters::CharacterBaseCtrl* caster) const {
    if (collider.gameObject().tag() != "NPC" || !net::Network::IsMasterClient()) return;
    auto* box = collider.gameObject().GetComponent<battle::SceneItem_HitBox>();
    if (!box) {
        core::ReportFault("HitTarget", "the \"NPC\" object " + collider.gameObject().name() + " has no box");
        return;
    }
    box->OnHit(caster ? caster->OwnerID() : std::string("0"));
}

// Turns the main skill id into the number that OnDamage takes. An id of eight or more characters
// gives its first eight, so "1234567890" becomes 12345678; one of exactly seven is used only if
// sevenDigits is set; anything shorter, or with a non-digit among those taken, gives 1.
int SkillTrigger_Hit::NumericSkillId(bool sevenDigits) const {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    const std::string id = sub ? sub->MainSkillId() : std::string();
    std::string digits;
    if (id.size() > 7)
        digits = id.substr(0, 8);
    else if (sevenDigits && id.size() == 7)
        digits = id;
    else
        return 1;
    // At most eight digits get here, so the largest value is 99999999 and the int cannot overflow.
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return core::FailWith("HitTarget", "skill id " + id + " is not numeric; id 1", 1);
        value = value * 10 + (c - '0');
    }
    return value;
}

// Leaves the position on the effect's SkillCollider, where HitServices::HitPlayerPos reads it. A
// zero vector stands for a finishing hit that struck no character.
void SkillTrigger_Hit::SetHitPlayerPos(const engine::Vec3& pos) const {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* e = sub ? sub->Fx() : nullptr;
    if (!e) return;
    if (auto* sc = e->GetComponent<SkillCollider>()) sc->HitPlayerPos = pos;
}

void SkillTrigger_Hit::Finish(bool byHit) const {
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, byHit);
}

// Applies one hit to one character. The effects list belongs to the caller and may be null for a
// hit without buffs; the damage is computed for this target and made whole before it is passed on.
void SkillTrigger_Hit::DamageTarget(const SubSkillBase& sub, characters::CharacterBaseCtrl& caster,
                                    characters::CharacterBaseCtrl& target, const std::string& shooter,
                                    std::vector<SkillEffect>* effects) const {
    // Set before OnDamage, so the target already carries the id of the skill while it handles the
    // damage.
    target.RuneSkillId = sub.MainSkillId();
    const int damage =
        FightTools::WholeDamage(FightTools::GetDamage(_damageType, &caster, &target, _damage));
    target.OnDamage(damage, shooter, effects, NumericSkillId(false), &caster.gameObject(), _thrust);
}

// With a count of 3 the first two hits return and the third finishes the skill; a count of 1 or
// less finishes on the first. The position is stored before the broadcast, so that whoever answers
// SkillFinish can read it.
void SkillTrigger_Hit::CountHitAndFinish(const engine::Vec3& hitPos) {
    if (--_hitCount > 0) return;
    SetHitPlayerPos(hitPos);
    Finish(true);
}

// The sequence the variants follow: take the hit effect, play the sound, place the effect, deal
// damage, schedule the return, notify a box, count the hit. Walls use up the count just as
// characters do.
void SkillTrigger_Hit::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    // The shared pointer keeps the sub-skill alive to the end of the call, even if the finishing
    // broadcast makes its owner drop it.
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::Vec3 hitPos(0.0f);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    if (target) {
        // On a character the hit effect sits at the character's position, on anything else at the
        // contact point.
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            std::vector<SkillEffect> effects = DrawEffects([this](SkillEffect& e) { BuffSet(e); });
            DamageTarget(*sub, *caster, *target, caster->OwnerID(), &effects);
        }
        hitPos = target->transform().position();
    } else if (hitFx) {
        hitFx->transform().SetPosition(point);
    }
    ReturnHitFxLater(hitFx, false);
    HitBox(*collider, caster);
    CountHitAndFinish(hitPos);
}

// ---- variants

void SkillTrigger_Hit_NullBuff::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::Vec3 hitPos(0.0f);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    if (target) {
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            // No buffs are drawn at all here, so this hit consumes no random numbers.
            DamageTarget(*sub, *caster, *target, caster->OwnerID(), nullptr);
        }
        hitPos = target->transform().position();
    } else if (hitFx) {
        hitFx->transform().SetPosition(point);
    }
    ReturnHitFxLater(hitFx, false);
    HitBox(*collider, caster);
    CountHitAndFinish(hitPos);
}

// Differs from the plain hit on walls, where the caster is turned around, and in leaving timed hit
// effects to their own duration.
void SkillTrigger_Hit_FireSprint::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    engine::Vec3 hitPos(0.0f);
    if (target) {
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            std::vector<SkillEffect> effects = DrawEffects([this](SkillEffect& e) { BuffSet(e); });
            DamageTarget(*sub, *caster, *target, caster->OwnerID(), &effects);
        }
        hitPos = target->transform().position();
    } else {
        if (hitFx) hitFx->transform().SetPosition(point);
        if (caster) {
            // The caster bounces off the wall it ran into.
            engine::Transform& body = caster->transform();
            // Copied before the turn, because the reflection needs the direction in which the
            // caster ran into the wall.
            const engine::Vec3 forward = body.forward();
            engine::RaycastHit hit;
            // The ray starts one unit behind the body so that a wall it already touches is still
            // met from outside; a length of 3 therefore reaches 2 units ahead. If nothing is hit,
            // the caster keeps its facing.
            if (engine::Physics::Raycast(body.position() - forward, forward, hit, 3.0f,
                                         SkillTools::kBlinkMask))
                Face(body, Reflect(forward, hit.normal), true);
        }
    }
    ReturnHitFxLater(hitFx, true);
    HitBox(*collider, caster);
    CountHitAndFinish(hitPos);
}

// The hit count plays no part: the first wall finishes the skill with false, and a character leads
// to AfterCharacterHit, which a variant can replace. No hit position is stored on the collider.
void SkillTrigger_Hit_NormalSprint::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    if (target) {
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            std::vector<SkillEffect> effects = DrawEffects([this](SkillEffect& e) { BuffSet(e); });
            DamageTarget(*sub, *caster, *target, caster->OwnerID(), &effects);
        }
    } else if (hitFx) {
        hitFx->transform().SetPosition(point);
    }
    ReturnHitFxLater(hitFx, true);
    HitBox(*collider, caster);
    if (target)
        AfterCharacterHit();
    else
        Finish(false);
}

// Striking a character sends Jump to the sub-skill's listeners, while a wall still takes the
// SkillFinish path of the normal sprint.
void SkillTrigger_Hit_LightningSprint::AfterCharacterHit() {
    if (std::shared_ptr<SubSkillBase> sub = SubSkill()) sub->Notify().broadcast(core::FightMsg::Jump);
}

// Like the plain hit, except for where the buffs say they come from.
void SkillTrigger_Hit_FireControl::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    engine::Vec3 hitPos(0.0f);
    if (target) {
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            engine::GameObject* e = sub->Fx();
            const std::string shooter = caster->OwnerID();
            const engine::Vec3 start = sub->InitPos;
            std::vector<SkillEffect> effects = DrawEffects([&](SkillEffect& eff) {
                eff.SourceFx = e;
                eff.shoterID = shooter;
                // The buffs get the sub-skill's starting point, not the effect's position at
                // impact as BuffSet would give. BuffSet is bypassed, so a WarlockShove also keeps
                // its configured value here.
                eff.targetPos = start;
            });
            DamageTarget(*sub, *caster, *target, shooter, &effects);
        }
        hitPos = target->transform().position();
    } else if (hitFx) {
        hitFx->transform().SetPosition(point);
    }
    ReturnHitFxLater(hitFx, false);
    HitBox(*collider, caster);
    CountHitAndFinish(hitPos);
}

// Finishes on the first hit of any kind, whatever the count. A hit on something other than a
// character still matters, as it applies the buffs to the caster.
void SkillTrigger_Hit_LightningControl::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    if (target) {
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            std::vector<SkillEffect> effects = DrawEffects([this](SkillEffect& e) { BuffSet(e); });
            DamageTarget(*sub, *caster, *target, caster->OwnerID(), &effects);
        }
    } else {
        if (hitFx) hitFx->transform().SetPosition(point);
        if (net::Network::IsMasterClient() && caster) {
            engine::GameObject* e = sub->Fx();
            const std::string shooter = caster->OwnerID();
            std::vector<SkillEffect> effects = DrawEffects([&](SkillEffect& eff) {
                eff.SourceFx = e;
                // The contact point becomes the target position, so the caster's own effects refer
                // to the spot that was struck.
                eff.targetPos = point;
                eff.shoterID = shooter;
            });
            // The caster receives the buffs without any damage.
            caster->SkillEffectSelfCheck(effects);
        }
    }
    ReturnHitFxLater(hitFx, false);
    HitBox(*collider, caster);
    Finish(true);
}

// Damages an area once a character touches the mine; contact with anything else only shows the hit
// effect and uses up the count.
void SkillTrigger_Hit_Landmine::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::GameObject* hitFx = TakeHitFx();
    engine::GameObject* mine = sub->Fx();
    // The hit effect takes over the mine's scale so that its size fits the mine that set it off.
    if (hitFx && mine) hitFx->transform().SetLocalScale(mine->transform().localScale());
    PlayHitSound(caster, target);
    engine::Vec3 hitPos(0.0f);
    if (target) {
        if (hitFx)
            hitFx->transform().SetPosition(mine ? mine->transform().position()
                                                : target->transform().position());
        if (net::Network::IsMasterClient() && caster) {
            // Drawn once before the loop, so all victims share the same set of buffs instead of
            // each having its own luck.
            std::vector<SkillEffect> effects = DrawEffects([this](SkillEffect& e) { BuffSet(e); });
            target->RuneSkillId = sub->MainSkillId();
            const std::shared_ptr<RuneSkillData> d =
                ParseSkillTxt::Instance().GetRuneSkillData(sub->MainSkillId());
            // The rune's Speed serves as the blast radius, with 0.3 added: a Speed of 2 reaches
            // 2.3 units, and without rune data just 0.3 remains. The search is centred on InitPos,
            // not on the struck character.
            const float range = (d ? d->Speed : 0.0f) + 0.3f;
            // Unlike DamageTarget, this accepts a seven-digit skill id as a number of its own.
            const int id = NumericSkillId(true);
            // Each victim's damage is its own (a share of its health, say), not the struck one's.
            for (characters::CharacterBaseCtrl* victim : SkillTools::GetSkillTargets(
                     *caster, sub->InitPos, sub->GetSkillTarget()->targetType, range)) {
                const int damage =
                    FightTools::WholeDamage(FightTools::GetDamage(_damageType, caster, victim, _damage));
                victim->OnDamage(damage, caster->OwnerID(), &effects, id, &caster->gameObject(), _thrust);
            }
        }
        hitPos = target->transform().position();
    } else if (hitFx) {
        hitFx->transform().SetPosition(point);
    }
    ReturnHitFxLater(hitFx, true);
    HitBox(*collider, caster);
    CountHitAndFinish(hitPos);
}

// A dart bounces off walls and ends by itself once it has used up its count on other hits.
void SkillTrigger_DartHit::ReceiveHit(engine::Collider* collider, const engine::Vec3& point) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (!collider || !sub) return;
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    characters::CharacterBaseCtrl* target = CharacterOn(*collider);
    engine::GameObject* hitFx = TakeHitFx();
    PlayHitSound(caster, target);
    const bool master = net::Network::IsMasterClient();
    engine::Vec3 hitPos(0.0f);
    if (target) {
        if (hitFx) hitFx->transform().SetPosition(target->transform().position());
        if (master && caster) {
            std::vector<SkillEffect> effects = DrawEffects([this](SkillEffect& e) { BuffSet(e); });
            DamageTarget(*sub, *caster, *target, caster->OwnerID(), &effects);
            hitPos = target->transform().position();
        }
    } else if (hitFx) {
        hitFx->transform().SetPosition(point);
    }
    ReturnHitFxLater(hitFx, false);
    HitBox(*collider, caster);
    // The layer decides between bouncing and counting, after the effect, sound and box steps have
    // already run for both cases.
    const int layer = collider->gameObject().layer();
    if (layer == core::LayerManager::LAYER_WALL || layer == core::LayerManager::LAYER_AIRWALL) {
        // The dart turns away from the wall and keeps its count.
        if (engine::GameObject* dart = sub->Fx()) {
            engine::Transform& t = dart->transform();
            engine::RaycastHit hit;
            // Only the layer that was struck is searched, up to 5 units ahead, so another object
            // in front cannot supply the normal. The direction is not flattened, so a dart flying
            // at a slope keeps its rise or fall.
            if (engine::Physics::Raycast(t.position(), t.forward(), hit, 5.0f, 1 << layer))
                Face(t, Reflect(t.forward(), hit.normal), false);
        }
        return;
    }
    // Wall bounces have returned above, so with a count of 2 a dart may bounce any number of times
    // and ends at its second other hit.
    if (--_hitCount > 0) return;
    SetHitPlayerPos(hitPos);
    // Ends this statement directly, without broadcasting SkillFinish; the listener is released, so
    // later contacts no longer reach it.
    End();
}

// ---- registration

void RegisterHitTriggers() {
    using T = TriggerType;
    // Factories are registered, not objects: each use of a statement needs its own instance, since
    // the timer, remaining hits and subscription are kept per object.
    SkillHelper::RegisterTrigger(T::CheckCollider,
                                 [] { return std::make_shared<SkillTrigger_CheckCollider>(); });
    SkillHelper::RegisterTrigger(T::HitTarget, [] { return std::make_shared<SkillTrigger_Hit>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_NullBuff,
                                 [] { return std::make_shared<SkillTrigger_Hit_NullBuff>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_FireSprint,
                                 [] { return std::make_shared<SkillTrigger_Hit_FireSprint>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_NormalSprint,
                                 [] { return std::make_shared<SkillTrigger_Hit_NormalSprint>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_LightningSprint,
                                 [] { return std::make_shared<SkillTrigger_Hit_LightningSprint>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_FireControl,
                                 [] { return std::make_shared<SkillTrigger_Hit_FireControl>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_LightningControl,
                                 [] { return std::make_shared<SkillTrigger_Hit_LightningControl>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_LightControl,
                                 [] { return std::make_shared<SkillTrigger_Hit_LightControl>(); });
    SkillHelper::RegisterTrigger(T::HitTarget_Landmine,
                                 [] { return std::make_shared<SkillTrigger_Hit_Landmine>(); });
    SkillHelper::RegisterTrigger(T::DartHitTarget, [] { return std::make_shared<SkillTrigger_DartHit>(); });
}

}  // namespace skills

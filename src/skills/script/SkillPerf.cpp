/*
 * Carries out the end of a sub-skill: a strategy stops what is still running, may show a hit
 * effect, launches the next sub-skills and disposes of the effect object. What passes to a next
 * sub-skill is a SkillTarget record with rotation, position, target id and side, often computed
 * from the effect's transform, so the effect is given back only after the launches. Hit histories,
 * maps from owner id to a time, travel along some links. Delayed work reaches the sub-skill or
 * effect through handles, because either may be gone by then.
 */
#include "skills/script/SkillPerf.h"

#include <algorithm>
#include <cmath>

#include "ai/AIComponent.h"
#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/timers/TimerSystem.h"
#include "core/util/LayerManager.h"
#include "data/tables/RuneTables.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/HitServices.h"
#include "skills/script/SkillTriggerBase.h"
#include "skills/script/SkillTriggerFly.h"
#include "skills/script/StatementArgs.h"

namespace skills {

namespace {

std::shared_ptr<SkillTarget> Record(const engine::Vec3& euler, const engine::Vec3& pos, std::string targetId,
                                    SkillTargetEnum type) {
    return std::make_shared<SkillTarget>(MakeSkillTarget(euler, pos, std::move(targetId), type, false));
}

// Null when there is no room or when what the room returns for the id is not a CharacterBaseCtrl,
// so callers check the result.
characters::CharacterBaseCtrl* CharacterOf(const std::string& ownerId) {
    match::RoomDataManager* room = match::RoomDataManager::instance();
    return room ? dynamic_cast<characters::CharacterBaseCtrl*>(room->GetPlayerCtrl(ownerId)) : nullptr;
}

// Hands the effect to the next sub-skill when it is a projectile piece.
bool HandOn(SubSkillBase& next, engine::GameObject* fx) {
    // False leaves the caller responsible for giving the effect back; true means the next
    // sub-skill now holds it.
    if (!fx || !dynamic_cast<SubSkill_Fly*>(&next)) return false;
    next.SetFx(fx);
    return true;
}

// A delayed give-back finds the object parked already when its FxDuration took it back
// first: it is not queued a second time (it would be handed out twice).
void GiveToPool(engine::GameObject* fx) {
    battle::GamePool* pool = battle::GamePool::instance();
    if (!fx || !pool) return;
    // Both tests are needed: an inactive object that hangs elsewhere in the scene has not been
    // parked yet and must still be recycled.
    const bool parked = !fx->activeSelf() && fx->transform().parent() == pool->PoolObjStay();
    if (!parked) pool->RecycleGO(fx->name(), fx);
}

}  // namespace

// Launches each next with its own record, changed in place: the effect's yaw is added to the
// rotation already there, which thus acts as an offset. With an offset of 30 degrees and an effect
// yaw of 90 the next starts at 120. Pitch and roll of the effect are ignored.
void SkillPerfBase::StartNextsTurnedByFx() {
    engine::GameObject* fx = _subSkill->Fx();
    if (!fx) {
        Miss("SkillPerfSpecialDivision.SkillFinish", "no effect: the next sub-skills are not started");
        return;
    }
    // Read once before the loop, so every next starts from the same point and yaw.
    const engine::Vec3 at = fx->transform().position();
    const float yaw = fx->transform().eulerAngles().y;
    for (const auto& next : _subSkill->NextSubSkill()) {
        if (!next) continue;
        std::shared_ptr<SkillTarget> own = next->GetSkillTarget();
        own->startRotation += engine::Vec3(0.0f, yaw, 0.0f);
        own->startPos = at;
        Launch(*next, own);
    }
}

// ---- projectiles

void SkillPerfFly_NoSub::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    HitFx();
    GiveBack();
}

void SkillPerfFlyBase::SkillFinish(bool FinishByHit) {
    Teardown();
    if (FinishByHit) {
        // Every next receives the pointer to this one record, not a copy of it.
        const std::shared_ptr<SkillTarget>& own = _subSkill->GetSkillTarget();
        for (const auto& next : _subSkill->NextSubSkill())
            if (next) Launch(*next, own);
    } else {
        HitFx();
    }
    GiveBack();
}

// Faster projectiles hop sooner: speed 8 gives 4 / 8 * 200 = 100 ms, and speed 2 gives 400, cut to
// 200. Speed 0, also used when rune data is absent, divides to infinity and is cut to 200 as well.
// NaN passes through clamp unchanged and is caught separately, since converting it to int is
// undefined.
int SkillPerfFlyChain::HopDelay(float speed) {
    const float ms = std::clamp(4.0f / speed * 200.0f, 0.0f, 200.0f);
    return std::isnan(ms) ? 200 : static_cast<int>(ms);
}

// Ends the triggers itself instead of calling Teardown, because on a hit the SkillTrigger_Fly has
// to stay alive until the hop. The other triggers end at once. Without a hit the flight ends here
// too and the chain stops.
void SkillPerfFlyChain::SkillFinish(bool FinishByHit) {
    std::shared_ptr<RuneSkillData> dt = RuneData();
    std::shared_ptr<SkillTriggerBase> flight;
    _subSkill->Notify().CleanUp();
    for (const auto& trigger : _subSkill->List()) {
        if (!trigger) continue;
        if (dynamic_cast<SkillTrigger_Fly*>(trigger.get()))
            flight = trigger;  // keeps moving the effect until the hop
        else
            trigger->End();
    }
    // Kept in a member because Hop tests it again after the delay.
    _finishiByHit = FinishByHit;
    if (!FinishByHit) {
        if (flight) flight->End();
        HitFx();
        GiveBack();
        return;
    }
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) {
        Miss("SkillPerfFlyChain.SkillFinish", "no timer service: no hop");
        // Without a timer the chain still continues, only with no delay.
        Hop(flight.get());
        return;
    }
    // The timer must not keep the sub-skill alive, so it holds a weak pointer and looks the
    // strategy up again when it fires. The flight is held strongly: if the sub-skill or its chain
    // strategy has gone, the callback still has to end it.
    std::weak_ptr<SubSkillBase> sub = _subSkill->weak_from_this();
    timers->AddTimer(HopDelay(dt ? dt->Speed : 0.0f), core::Callback<>([sub, flight]() {
                         std::shared_ptr<SubSkillBase> s = sub.lock();
                         auto* perf = s ? dynamic_cast<SkillPerfFlyChain*>(s->SkillPerf()) : nullptr;
                         if (perf)
                             perf->Hop(flight.get());
                         else if (flight)
                             flight->End();
                     }));
}

// Second half of the chain's finish. It stops the flight, then aims a next sub-skill from the
// effect's position at another character, using the one hit last as the point of departure.
// Without a living caster or a last hit the chain ends with a hit effect.
void SkillPerfFlyChain::Hop(SkillTriggerBase* flight) {
    if (flight && flight->State() != TriggerState::End) flight->End();
    characters::CharacterBaseCtrl* caster = Caster();
    engine::GameObject* fx = _subSkill->Fx();
    HitServices* services = HitServices::Get();
    characters::CharacterBaseCtrl* last = fx && services ? services->LastHitPlayer(*fx) : nullptr;
    if (!caster || caster->HasDead() || !_finishiByHit || !last) {
        // Only a lacking effect or service is reported; a dead caster or nobody hit is an ordinary
        // end of the chain.
        if (!fx)
            Miss("SkillPerfFlyChain.Hop", "no effect");
        else if (!services)
            Miss("SkillPerfFlyChain.Hop", "no hit collider services");
        HitFx();
        GiveBack();
        return;
    }
    std::shared_ptr<RuneSkillData> dt = RuneData();
    const data::FlyRuneData* fly = dt ? dt->FlyAction() : nullptr;
    // A Ball rune with a Curve flight never hands its effect on, so the old effect goes back to
    // the pool even when a next was launched.
    const bool curve = dt && dt->SkillType() == data::RuneSkillType::Ball && fly &&
                       fly->Type == static_cast<int>(FlyType::Curve);
    const float reach = ColliderReach(*fx);
    const SkillTargetEnum side = _subSkill->GetSkillTarget()->targetType;
    bool launched = false, handed = false;
    for (const auto& next : _subSkill->NextSubSkill()) {
        if (!next) continue;
        const engine::Vec3 q = fx->transform().position();
        characters::CharacterBaseCtrl* target = services->GetSkillTarget_SecondDis(q, caster, side, last);
        if (!target) continue;
        // The effect is turned to the target first, because both the record's rotation and the
        // start point are read from its transform. With a reach of 0.5 the next starts 0.5 from q
        // towards the target.
        fx->transform().LookAt(target->transform().position());
        const engine::Vec3 e = fx->transform().eulerAngles();
        const engine::Vec3 s = q + fx->transform().forward() * reach;
        std::shared_ptr<SkillTarget> record = Record(e, s, target->OwnerID(), side);
        _subSkill->SetSkillTarget(record);
        // One holder per effect: with several links only the first takes it over.
        if (!curve && !handed) handed = HandOn(*next, fx);
        Launch(*next, record);
        // The next link gets this link's history, so the characters already hit are known along
        // the chain.
        next->SetNextSkillHitHistory(_subSkill->HitHistory());
        launched = true;
    }
    // A handed-on effect belongs to the next link now; giving it back here would pull it out from
    // under that link.
    if (launched && handed) return;
    if (!launched) HitFx();
    GiveBack();
}

// Splits into a fan of next sub-skills after a hit. The fan's centre is the effect's own rotation
// when a character was hit, and otherwise the direction reflected off the surface ahead. The
// effect is never handed on, so it is given back on every path.
void SkillPerfFlyDivision::SkillFinish(bool FinishByHit) {
    Teardown();
    engine::GameObject* fx = _subSkill->Fx();
    if (!FinishByHit) {
        HitFx();
        GiveBack();
        return;
    }
    HitServices* services = HitServices::Get();
    if (!fx || !services || !services->HasCollider(*fx)) {
        Miss("SkillPerfFlyDivision.SkillFinish", !fx ? "no effect" : "no hit collider on the effect");
        GiveBack();
        return;
    }
    float reach = ColliderReach(*fx);
    engine::Vec3 base(0.0f);
    // A zero position stands for "no character hit"; the other branch then looks for a surface.
    // After a character hit the reach is enlarged, so the pieces start further out.
    if (services->HitPlayerPos(*fx) != engine::Vec3(0.0f)) {
        base = fx->transform().eulerAngles();
        reach *= services->IsDart(*fx) ? 1.5f : 2.0f;
    } else {
        const engine::Vec3 fwd = fx->transform().forward();
        engine::RaycastHit hit;
        const int mask = (1 << core::LayerManager::LAYER_WALL) | (1 << core::LayerManager::LAYER_PLAYER) |
                         (1 << core::LayerManager::LAYER_AIRWALL);
        // The ray starts one unit behind the effect and is one unit longer to match, so it still
        // ends at reach ahead but can also find a surface the effect has already touched. If it
        // finds nothing, base stays zero.
        if (engine::Physics::Raycast(fx->transform().position() - fwd, fwd, hit, reach + 1.0f, mask)) {
            // Mirror reflection: forward (0.6, 0, 0.8) against normal (0, 0, -1) has a dot product
            // of -0.8 and gives (0.6, 0, -0.8).
            engine::Vec3 out = fwd - 2.0f * glm::dot(fwd, hit.normal) * hit.normal;
            // Flattened to keep the pieces horizontal. A purely vertical reflection leaves a zero
            // vector, which has no direction, so the check below skips it.
            out.y = 0.0f;
            if (glm::dot(out, out) > 0.0f) base = engine::EulerFromQuat(engine::LookRotation(out));
        }
    }
    const auto& nexts = _subSkill->NextSubSkill();
    const int n = static_cast<int>(nexts.size());
    characters::CharacterBaseCtrl* caster = Caster();
    // Read before the loop, because the loop replaces this sub-skill's record with one whose type
    // is Enemy.
    const SkillTargetEnum side = _subSkill->GetSkillTarget()->targetType;
    for (int i = 0; i < n; ++i) {
        if (!nexts[static_cast<size_t>(i)]) continue;
        // Integer division sets the centre: three nexts get -15, 0 and 15 degrees, four get -30,
        // -15, 0 and 15. A null entry keeps its index and so leaves a gap in the fan.
        const engine::Vec3 e = base + engine::Vec3(0.0f, static_cast<float>((i - n / 2) * 15), 0.0f);
        // The effect is only turned, not moved, so that its forward vector gives the start point
        // of this piece.
        fx->transform().SetEulerAngles(e);
        const engine::Vec3 s = fx->transform().position() + fx->transform().forward() * reach;
        characters::CharacterBaseCtrl* target =
            caster ? services->GetSkillTarget(caster, side, 200.0f, false) : nullptr;
        std::shared_ptr<SkillTarget> record =
            Record(e, s, target ? target->OwnerID() : "0", SkillTargetEnum::Enemy);
        _subSkill->SetSkillTarget(record);
        Launch(*nexts[static_cast<size_t>(i)], record);
        nexts[static_cast<size_t>(i)]->SetNextSkillHitHistory(_subSkill->HitHistory());
    }
    GiveBack();
}

// Sends the dart back whether or not it hit something. With no living caster or no next there is
// no return leg and the effect goes straight to the pool.
void SkillPerfFlyDart::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    characters::CharacterBaseCtrl* caster = Caster();
    engine::GameObject* fx = _subSkill->Fx();
    if (!caster || caster->HasDead() || _subSkill->NextSubSkill().empty()) {
        GiveToPool(fx);
        return;
    }
    if (!fx) {
        Miss("SkillPerfFlyDart.SkillFinish", "no effect: no return leg");
        return;
    }
    bool handed = false;
    for (const auto& next : _subSkill->NextSubSkill()) {
        if (!next) continue;
        // A reference into the current record, which SetSkillTarget below replaces; its values are
        // therefore copied into the new record first and not read afterwards.
        const SkillTarget& own = *_subSkill->GetSkillTarget();
        std::shared_ptr<SkillTarget> record =
            Record(own.startRotation, fx->transform().position(), own.targetId, own.targetType);
        _subSkill->SetSkillTarget(record);
        Launch(*next, record);
        if (!handed) handed = HandOn(*next, fx);
        // Drops the outward leg's hits from this sub-skill's history.
        _subSkill->HitHistory()->clear();
    }
    // Reached with handed false when no next was a SubSkill_Fly or all entries were null.
    if (!handed) GiveToPool(fx);
}

// After a hit, launches the nexts relative to the caster's facing and aims them at the character
// hit last. The launch needs the effect, the services, a last hit and a caster; the effect is
// given back in any case.
void SkillPerfFlyCurveFollow::SkillFinish(bool FinishByHit) {
    Teardown();
    if (!FinishByHit) {
        HitFx();
        GiveBack();
        return;
    }
    engine::GameObject* fx = _subSkill->Fx();
    HitServices* services = HitServices::Get();
    characters::CharacterBaseCtrl* caster = Caster();
    characters::CharacterBaseCtrl* last = fx && services ? services->LastHitPlayer(*fx) : nullptr;
    if (!last || !caster) {
        Miss("SkillPerfFlyCurveFollow.SkillFinish",
             "no character hit last: the next sub-skills are not started");
    } else {
        // The model's rotation is preferred and the character's own transform is the fallback.
        engine::GameObject* model = caster->characterAni.Get();
        const engine::Vec3 facing =
            model ? model->transform().eulerAngles() : caster->transform().eulerAngles();
        for (const auto& next : _subSkill->NextSubSkill()) {
            if (!next) continue;
            std::shared_ptr<SkillTarget> own = next->GetSkillTarget();
            // Changes the next's own record, so its rotation counts as an offset from the caster's
            // facing; its start position is left as it was.
            own->startRotation += facing;
            own->targetId = last->OwnerID();
            Launch(*next, own);
        }
    }
    GiveBack();
}

// ---- areas

void SkillPerfAreaBase::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    AreaGiveBack();
    UnSilence();
}

// Follows only the first next of each level and stops at an empty list or a null entry, so the
// template must not loop back on itself. Each level gets a new SubSkill_Fly because several chains
// may run at once and cannot share the template's objects.
void SkillPerfAreaChain::GetNext(SubSkillBase& templateLink, SubSkillBase& copy) {
    SubSkillBase* cur = &templateLink;
    SubSkillBase* dst = &copy;
    while (!cur->NextSubSkill().empty() && cur->NextSubSkill().front()) {
        SubSkillBase& first = *cur->NextSubSkill().front();
        auto link = std::make_shared<SubSkill_Fly>();
        link->Init(first.MainSkillId(), first.SubSkillId(), first.ConfigStr());
        link->SetSkillPerf(std::make_unique<SkillPerfFlyChain>(*link));
        // The previous link takes ownership here, which keeps the raw pointer dst valid for the
        // next round.
        dst->SetNextSkill({link});
        cur = &first;
        dst = link.get();
    }
}

// Starts one separate chain from each living character in the area's hit history, towards another
// living character. Only the first next serves as the template. Missing services are reported
// once, and then no chain starts.
void SkillPerfAreaChain::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    const auto& nexts = _subSkill->NextSubSkill();
    HitServices* services = HitServices::Get();
    characters::CharacterBaseCtrl* caster = Caster();
    if (!nexts.empty() && nexts.front()) {
        if (!services) Miss("SkillPerfAreaChain.SkillFinish", "no targeting services: no chains");
        SubSkillBase& tpl = *nexts.front();
        const SkillTargetEnum side = _subSkill->GetSkillTarget()->targetType;
        // A copy of the history: starting a chain must not change the walk.
        const SubSkillBase::HitHistory_t hits = *_subSkill->HitHistory();
        for (const auto& [ownerId, until] : hits) {
            (void)until;
            characters::CharacterBaseCtrl* h = CharacterOf(ownerId);
            if (!h || h->HasDead() || !services || !caster) continue;
            const engine::Vec3 from = h->transform().position();
            characters::CharacterBaseCtrl* target = services->GetSkillTarget_SecondDis(from, caster, side, h);
            if (!target || target->HasDead()) continue;
            auto link = std::make_shared<SubSkill_Fly>();
            link->Init(tpl.MainSkillId(), tpl.SubSkillId(), tpl.ConfigStr());
            link->SetSkillPerf(std::make_unique<SkillPerfFlyChain>(*link));
            GetNext(tpl, *link);
            engine::Vec3 dir = target->transform().position() - from;
            const float len = glm::length(dir);
            // Two characters on the same spot give length 0; the fixed direction avoids a division
            // by zero.
            dir = len > 0.0f ? dir / len : engine::Vec3(0, 0, 1);
            const engine::Vec3 e = engine::EulerFromQuat(engine::LookRotation(dir));
            // The new history already holds the character the chain starts from, with a time 0.3
            // seconds ahead (at 10.0 it stores 10.3), so the projectile leaving that character
            // does not start with an empty history.
            auto history = std::make_shared<SubSkillBase::HitHistory_t>();
            (*history)[ownerId] = engine::Time::realtimeSinceStartup() + 0.3f;
            link->SetNextSkillHitHistory(history);
            // Starts two units along the way: from (0, 0, 0) towards (10, 0, 0) the start point is
            // (2, 0, 0).
            Launch(*link, Record(e, from + dir * 2.0f, target->OwnerID(), side));
        }
    }
    AreaGiveBack();
}

void SkillPerfAreaDivision::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    const auto& nexts = _subSkill->NextSubSkill();
    if (!nexts.empty() && nexts.front()) {
        SubSkillBase& tpl = *nexts.front();
        // Null when the template is not an area, and the copies are then made with IsChannel
        // false.
        const auto* area = dynamic_cast<const SubSkill_Area*>(&tpl);
        // Copied, so that launching an area cannot alter the map being walked.
        const SubSkillBase::HitHistory_t hits = *_subSkill->HitHistory();
        for (const auto& [ownerId, until] : hits) {
            (void)until;
            characters::CharacterBaseCtrl* h = CharacterOf(ownerId);
            if (!h) continue;  // a dead body still gets its explosion
            auto copy = std::make_shared<SubSkill_Area>(area && area->IsChannel());
            copy->Init(tpl.MainSkillId(), tpl.SubSkillId(), tpl.ConfigStr());
            // The plain area strategy launches no nexts, so the division stops after one level.
            copy->SetSkillPerf(std::make_unique<SkillPerfAreaBase>(*copy));
            Launch(*copy, Record(engine::Vec3(0.0f), h->transform().position(), "", SkillTargetEnum::Enemy));
        }
    }
    AreaGiveBack();
}

// ---- appointed and special skills

void SkillPerfAppoint::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    // Two seconds pass before the give-back, so the callback keeps a Ref rather than a raw
    // pointer; GiveToPool ignores a null object and one that is already parked.
    engine::Ref<engine::GameObject> fx = _subSkill->Fx();
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!fx || !timers) return;
    timers->AddTimer(2000, core::Callback<>([fx]() { GiveToPool(fx.Get()); }));
}

void SkillPerfSpecial::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    GiveBack();
    RemoveStartBuffs();
    characters::CharacterBaseCtrl* caster = Caster();
    // Other characters' special skills end without this call.
    if (caster && caster == characters::PlayerCtrl::LocalPlayerInstance()) UnSilence();
}

// Runs the common special finish first, then undoes what applies to the character: a robot's AI
// component is unpaused and the model's animator integer returns to 0. Without a caster nothing
// more happens.
void SkillPerfSpecial_Sprint::SkillFinish(bool FinishByHit) {
    SkillPerfSpecial::SkillFinish(FinishByHit);
    characters::CharacterBaseCtrl* caster = Caster();
    if (!caster) return;
    if (caster->isRobot() && caster->AiComponent()) caster->AiComponent()->Pause = false;
    if (engine::Animator* animator = ModelAnimator(caster)) animator->SetInteger("SkillNum", 0);
}

// Adds the mine's hit effect when it ends without a hit, then removes the sub-skill from the
// caster's component and runs the common finish. The mine's scale and position must be read before
// that finish, which gives the mine back.
void SkillPerfSpecial_Landmine::SkillFinish(bool FinishByHit) {
    if (!FinishByHit) {
        std::shared_ptr<RuneSkillData> dt = RuneData();
        battle::GamePool* pool = battle::GamePool::instance();
        engine::GameObject* mine = _subSkill->Fx();
        const std::string name = dt && dt->RuneFxData() ? dt->RuneFxData()->Hit : std::string();
        engine::GameObject* hit = pool && !name.empty() ? pool->GetGO(name, true) : nullptr;
        if (hit) {
            if (mine) {
                hit->transform().SetLocalScale(mine->transform().localScale());
                hit->transform().SetPosition(mine->transform().position());
            }
            // The hit effect is separate from the mine and has its own return after 1500 ms, again
            // through a Ref.
            engine::Ref<engine::GameObject> ref = hit;
            if (core::TimerSystem* timers = core::TimerSystem::Inst())
                timers->AddTimer(1500, core::Callback<>([ref]() { GiveToPool(ref.Get()); }));
        }
    }
    if (characters::CharacterBaseCtrl* caster = Caster())
        if (SkillComponentBase* component = caster->SkillComponent())
            component->RemoveDic(_subSkill->MainSkillId(), _subSkill);
    SkillPerfSpecial::SkillFinish(FinishByHit);
    RemoveStartBuffs();
    // Called for every caster, while SkillPerfSpecial does so only for the local player.
    UnSilence();
}

void SkillPerfSpecial_Flash::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    characters::CharacterBaseCtrl* caster = Caster();
    if (!caster) {
        Miss("SkillPerfSpecial_Flash.SkillFinish", "no caster: the next sub-skills are not started");
    } else {
        // The nexts keep this skill's side but get no target of their own: the id is "0" and the
        // rotation zero.
        const SkillTargetEnum side = _subSkill->GetSkillTarget()->targetType;
        for (const auto& next : _subSkill->NextSubSkill())
            if (next) Launch(*next, Record(engine::Vec3(0.0f), caster->transform().position(), "0", side));
    }
    GiveBack();
}

void SkillPerfSpecial_LightJump::SkillFinish(bool FinishByHit) {
    // Comes before the nexts are launched; SkillPerfSpecial_Flash makes no such call itself.
    RemoveStartBuffs();
    SkillPerfSpecial_Flash::SkillFinish(FinishByHit);
}

namespace {

// Gives each next a fresh record with this skill's rotation and side, the effect's position and
// target id "0". Without an effect the record's start position is used. Launching goes through a
// callback because Launch is a member of the strategies and this is a free function.
void StartNextsAtFx(SubSkillBase& sub,
                    const std::function<void(SubSkillBase&, std::shared_ptr<SkillTarget>)>& launch) {
    const SkillTarget& own = *sub.GetSkillTarget();
    engine::GameObject* fx = sub.Fx();
    const engine::Vec3 at = fx ? fx->transform().position() : own.startPos;
    for (const auto& next : sub.NextSubSkill())
        if (next) launch(*next, Record(own.startRotation, at, "0", own.targetType));
}

}  // namespace

void SkillPerfSpecial_NextSkill::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    StartNextsAtFx(*_subSkill,
                   [this](SubSkillBase& n, std::shared_ptr<SkillTarget> r) { Launch(n, std::move(r)); });
    // Last, because StartNextsAtFx reads the effect's position.
    GiveBack();
}

void SkillPerfSpecial_NextSkillEnd::SkillFinish(bool /*FinishByHit*/) {
    Teardown();
    StartNextsAtFx(*_subSkill,
                   [this](SubSkillBase& n, std::shared_ptr<SkillTarget> r) { Launch(n, std::move(r)); });
    GiveBack();
}

void SkillPerfSpecialDivision::SkillFinish(bool FinishByHit) {
    Teardown();
    if (FinishByHit)
        StartNextsTurnedByFx();
    else
        HitFx();
    GiveBack();
}

void SkillPerfSpecialInverseDivision::SkillFinish(bool FinishByHit) {
    Teardown();
    // An end by hit launches nothing and shows no hit effect here.
    if (!FinishByHit) StartNextsTurnedByFx();
    GiveBack();
}

}  // namespace skills

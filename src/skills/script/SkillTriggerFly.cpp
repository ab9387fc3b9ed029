/*
 * Moves a sub-skill's effect objects through the scene, one step per Action call, and reports the
 * end of a flight by broadcasting SkillFinish on the sub-skill's notifier. Statements that use a
 * path object cut its arguments out of the statement in ParseParam, build the path from them and
 * subscribe to the messages that start and reset it; Start then prepares the effect and Action
 * asks the path for the next step. The boomerang and the dash have no path object: they count an
 * index to 100, and back down when they return, and place things with Bend. ParseParam has to run
 * before Start and Action, which work from what it stored.
 */
#include "skills/script/SkillTriggerFly.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/LayerManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Physics.h"
#include "hud/FxDuration.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/HitServices.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillHelper.h"
#include "skills/script/SkillPerfBase.h"
#include "skills/script/StatementArgs.h"

namespace skills {

namespace {

// Index of the first argument that belongs to the statement itself; the argument offsets below
// count from here.
constexpr size_t kOwn = SkillHelper::ParamCount;
constexpr float kPi = std::numbers::pi_v<float>;

// Gives null when there is no room and when the controller found is not a CharacterBaseCtrl, so
// callers test a single pointer for both.
characters::CharacterBaseCtrl* CharacterOf(const std::string& ownerId) {
    match::RoomDataManager* room = match::RoomDataManager::instance();
    return room ? dynamic_cast<characters::CharacterBaseCtrl*>(room->GetPlayerCtrl(ownerId)) : nullptr;
}

// The own arguments from `first`, at most `count` of them: never past the last one given.
std::vector<std::string> Slice(const std::vector<std::string>& params, size_t first, size_t count) {
    std::vector<std::string> out;
    for (size_t i = first; i < params.size() && i < first + count; ++i) out.push_back(params[i]);
    return out;
}

// Keeps the yaw and drops pitch and roll, so a tilted effect flies level in the direction it
// faces.
void Level(engine::GameObject& fx) {
    engine::Transform& t = fx.transform();
    t.SetEulerAngles(engine::Vec3(0.0f, t.eulerAngles().y, 0.0f));
}

// The height is replaced, not added to; x and z stay as they are.
void SetHeight(engine::GameObject& fx, float y) {
    engine::Vec3 p = fx.transform().position();
    p.y = y;
    fx.transform().SetPosition(p);
}

// Accepts null and effects without an FxDuration, so callers can pass an effect they have not
// tested.
void ClearTrails(engine::GameObject* fx) {
    if (!fx) return;
    if (hud::FxDuration* d = fx->GetComponent<hud::FxDuration>()) d->ClearTrailRenderPoint();
}

// Turns the +Z axis by the record's start rotation. A zero rotation gives (0, 0, 1), the same
// direction the path builders fall back to without a sub-skill.
engine::Vec3 StartForward(const SubSkillBase& sub) {
    return engine::QuatFromEuler(sub.GetSkillTarget()->startRotation) * engine::Vec3(0, 0, 1);
}

// Places the effect on the line at index / 100 (clamped) and bends it `width` to one side.
void Bend(engine::GameObject& fx, const engine::Vec3& start, const engine::Vec3& end, float index,
          float width, bool isRight) {
    // The clamp holds the effect on the line when the index overshoots: the outward trips end at
    // 102, which gives t = 1 and not 1.02.
    const float t = std::clamp(index / 100.0f, 0.0f, 1.0f);
    engine::Transform& tr = fx.transform();
    tr.SetPosition(start + (end - start) * t);
    // The sine makes the bend zero at both ends and full in the middle: index 50 gives the whole
    // width, index 25 about 0.71 of it. Past 100 the sine is negative, and the max stops the
    // effect from swinging to the other side on the last step.
    const float l = (isRight ? 1.0f : -1.0f) * width * std::max(0.0f, std::sin(kPi * index / 100.0f));
    // The offset runs along the effect's own x axis, so the point on the line must be set first,
    // and the effect's rotation decides which way the bend goes. Callers aim the effect with
    // LookAt before the first step.
    tr.SetPosition(tr.TransformPoint(engine::Vec3(l, 0.0f, 0.0f)));
}

// Turns an exception from Init into log entries and a true result, so bad numbers in a skill's
// text do not break off the parsing. The path object itself stays in place either way.
bool InitFailed(const SubSkillBase* sub, FlyActionBase& path, const std::vector<std::string>& strs) {
    try {
        path.Init(strs);
        return false;
    } catch (const std::exception& e) {
        engine::Debug::LogError((sub ? sub->SubSkillId() : std::string()) + " 参数配置错误");
        ReportMiss(sub, "SkillTrigger_Fly.GetFlyAction", e.what());
        return true;
    }
}

}  // namespace

// ---- PlayFly

void SkillTrigger_Fly::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    // Comes first because the lines below read _params, not the arguments moved away here.
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    const int flyType = args::Int(_params, kOwn);
    // The type sits at kOwn, so the path's own arguments start one later. With own arguments from
    // 5 and nine given in all, indexes 6, 7 and 8 are passed on; a short list is not padded.
    _actionParam = Slice(_params, kOwn + 1, 5);
    // A virtual call: PlayCurve and PlayCurveFollow reuse this method and change the path built
    // here. An unknown type leaves _flyParam null, hence the test on the next line.
    GetFlyAction(flyType, _actionParam);
    if (_flyParam) _flyParam->Reset();
    Connect(subSkill);
}

// Each add has its release in End, and `connected` records that the releases are still owed. The
// callbacks point back into this statement, so a new subscription here needs a matching release
// there.
void SkillTrigger_Fly::Connect(SubSkillBase& subSkill) {
    subSkill.Notify().add(core::FightMsg::BroadTrigger, onReady);
    subSkill.Notify().add(core::FightMsg::RefreshFlyDis, onRefresh);
    connected = true;
}

void SkillTrigger_Fly::InitPath(const std::vector<std::string>& strs) {
    if (_flyParam) InitFailed(SubSkill().get(), *_flyParam, strs);
}

// Replaces the path held so far. The start direction for the curved paths is read from the target
// record now, at parse time, not when the flight starts.
void SkillTrigger_Fly::GetFlyAction(int flyType, const std::vector<std::string>& strs) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    engine::GameObject* anchor = EffectAnchorOf(caster);
    switch (static_cast<FlyType>(flyType)) {
        case FlyType::Line:
        case FlyType::Multiple:
            _flyParam = std::make_unique<FlyActionStraight>();
            break;
        case FlyType::Curve:
            _flyParam =
                std::make_unique<FlyActionCurve>(anchor, sub ? StartForward(*sub) : engine::Vec3(0, 0, 1));
            break;
        case FlyType::Follow:
            // Built without a target; Start looks the character up and sets it.
            _flyParam = std::make_unique<FlyAction_Follow>();
            break;
        case FlyType::Around:
            _flyParam = std::make_unique<FlyAction_Around>(caster);
            break;
        case FlyType::SLine:
            _flyParam = std::make_unique<FlyAction_SLine>(anchor);
            break;
        case FlyType::ReflectLine:
            _flyParam = std::make_unique<FlyAction_ReflectFly>(caster);
            break;
        case FlyType::CurveAngle:
            _flyParam = std::make_unique<FlyAction_CurveAngle>(
                anchor, sub ? StartForward(*sub) : engine::Vec3(0, 0, 1));
            break;
        default:
            ReportMiss(
                sub.get(), "SkillTrigger_Fly.GetFlyAction",
                "no flight path of type " + std::to_string(flyType) + ": the flight ends on its first frame");
            // Action takes a null path as the sign to finish. A path kept from an earlier parse
            // would be flown instead.
            _flyParam.reset();
            return;
    }
    InitPath(strs);
}

void SkillTrigger_Fly::RefreshFlyDis() {
    if (_flyParam) _flyParam->Reset();
}

// Called through onReady on BroadTrigger. Without an effect it only logs: the broadcast that ends
// the flight comes from the next Action, which makes the same test.
void SkillTrigger_Fly::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* fx = sub ? sub->Fx() : nullptr;
    if (!fx) {
        ReportMiss(sub.get(), "SkillTrigger_Fly.Start", "no effect object: the flight ends");
        return;
    }
    characters::CharacterBaseCtrl* caster = sub->Ctrl();
    Level(*fx);
    // The services may choose another starting spot, depending on whether the caster is in an
    // unsafe area; without them the effect starts where it already is.
    if (HitServices* services = HitServices::Get())
        fx->transform().SetPosition(
            services->GetFxPos(*fx, fx->transform().position(), caster && caster->InUnsafeArea));
    // Only the follow path takes a target here. When the record's character is not found, the
    // effect is turned the way the model faces, or the caster when there is no model, and the path
    // is still handed the null target.
    if (auto* follow = dynamic_cast<FlyAction_Follow*>(_flyParam.get())) {
        characters::CharacterBaseCtrl* target = CharacterOf(sub->GetSkillTarget()->targetId);
        if (!target && caster) {
            engine::GameObject* model = caster->characterAni.Get();
            fx->transform().SetRotation(model ? model->transform().rotation()
                                              : caster->transform().rotation());
        }
        follow->SetTarget(target);
    }
}

// Broadcasts and nothing more: the state and the callbacks are left to End.
void SkillTrigger_Fly::Finish() {
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

void SkillTrigger_Fly::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* fx = sub ? sub->Fx() : nullptr;
    if (!_flyParam || !fx) {
        Finish();
        return;
    }
    // The step is taken before the test, so the frame on which the distance reaches 0 still moves
    // the effect.
    _remainDistance = _flyParam->FlyUpdate(*fx);
    if (_remainDistance <= 0.0f) Finish();
}

// May be called repeatedly: once the callbacks are released, `connected` is false and later calls
// stop at the test. The flag also drops when the sub-skill is gone, since there is no notifier
// left to release from.
void SkillTrigger_Fly::End() {
    SkillTriggerBase::End();
    if (!connected) return;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill()) {
        sub->Notify().release(core::FightMsg::BroadTrigger, onReady);
        sub->Notify().release(core::FightMsg::RefreshFlyDis, onRefresh);
    }
    connected = false;
}

// ---- PlayCurve

void SkillTrigger_CurveFly::GetFlyAction(int /*flyType*/, const std::vector<std::string>& strs) {
    // The type is ignored but still takes up its slot at kOwn, because the inherited ParseParam
    // cuts the path's arguments from the slot after it.
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* anchor = EffectAnchorOf(sub ? sub->Ctrl() : nullptr);
    _flyParam = std::make_unique<FlyAction_Curve2>(anchor, sub ? StartForward(*sub) : engine::Vec3(0, 0, 1));
    InitPath(strs);
}

// ---- PlayCurveFollow

void SkillTrigger_CurveFollow::GetFlyAction(int /*flyType*/, const std::vector<std::string>& strs) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* anchor = EffectAnchorOf(sub ? sub->Ctrl() : nullptr);
    // The target waits for Start: the angle that goes with it is worked out only after this call,
    // at the end of ParseParam.
    _flyParam =
        std::make_unique<FlyAction_CurveFollow>(anchor, sub ? StartForward(*sub) : engine::Vec3(0, 0, 1));
    InitPath(strs);
}

void SkillTrigger_CurveFollow::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                          int index) {
    SkillTrigger_Fly::ParseParam(subSkill, std::move(arguments), index);
    characters::CharacterBaseCtrl* caster = subSkill.Ctrl();
    engine::GameObject* model = caster ? caster->characterAni.Get() : nullptr;
    // The model's yaw has priority over the character's own, as the two objects can be turned
    // differently; with no caster the angle is measured from 0.
    const float facing = model    ? model->transform().eulerAngles().y
                         : caster ? caster->transform().eulerAngles().y
                                  : 0.0f;
    // Yaws are 0..360: the side is the short way round, so a shot 25 degrees to the left of a
    // caster facing 10 degrees is -25, not +335.
    float a = std::fmod(subSkill.GetSkillTarget()->startRotation.y - facing, 360.0f);
    // fmod leaves a value between -360 and 360, and these two tests fold it into the range above
    // -180 up to 180. A start yaw of 10 against a facing of 345 gives -335, which becomes 25.
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    _angle = a;
}

void SkillTrigger_CurveFollow::Start() {
    // Has to run before the lines below: it may move the effect to the spot the services choose,
    // and the fixed height then replaces the height of that spot.
    SkillTrigger_Fly::Start();
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* fx = sub ? sub->Fx() : nullptr;
    if (!fx) return;
    Level(*fx);
    SetHeight(*fx, 0.8f);
    characters::CharacterBaseCtrl* target = CharacterOf(sub->GetSkillTarget()->targetId);
    // With nobody to curve toward, the statement ends here, before the path is given a target.
    if (!target) {
        End();
        return;
    }
    // Done after the effect has been moved, so the trail does not stretch from its earlier
    // position to the new one.
    ClearTrails(fx);
    if (auto* path = dynamic_cast<FlyAction_CurveFollow*>(_flyParam.get()))
        path->SetTarget(target, _angle, fx->transform().position());
}

// ---- BuffFly

void SkillTrigger_BuffFly::GetFlyAction(int /*flyType*/, const std::vector<std::string>& strs) {
    _flyParam = std::make_unique<FlyActionStraight>();
    InitPath(strs);
}

void SkillTrigger_BuffFly::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) {
    // Calls the base directly and skips SkillTrigger_Fly::ParseParam, because this statement has
    // no type argument: speed and distance begin at kOwn, and the inherited version would read the
    // speed as the type.
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _actionParam = Slice(_params, kOwn, 2);
    GetFlyAction(static_cast<int>(FlyType::Line), _actionParam);
    // Needs no null test, since this class's GetFlyAction builds a straight path on every call.
    // The static_cast in Action relies on the same rule.
    _flyParam->Reset();
    Connect(subSkill);
    _moveDis = 0.0f;
}

void SkillTrigger_BuffFly::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* fx = sub ? sub->Fx() : nullptr;
    auto* path = static_cast<FlyActionStraight*>(_flyParam.get());
    if (!fx) {
        Finish();
        return;
    }
    _remainDistance = path->FlyUpdate(*fx);
    _moveDis += path->MoveDisDelta();
    // The remainder is carried over, so drops keep their average spacing: at 0.6 a frame the sum
    // goes 0.6, 1.2 (drop, 0.2 left), 0.8, 1.4 (drop, 0.4 left). One frame makes at most one drop,
    // however far it moved.
    if (_moveDis > 1.0f) {
        _moveDis -= 1.0f;
        const auto& nexts = sub->NextSubSkill();
        characters::CharacterBaseCtrl* caster = sub->Ctrl();
        if (!nexts.empty() && nexts.front() && caster) {
            // The next sub-skill serves only as a template. Every drop is a new object initialised
            // from its id and configuration, so drops do not share running state with it or with
            // each other.
            const SubSkillBase& tpl = *nexts.front();
            auto copy = std::make_shared<SubSkillBase>();
            copy->Init(sub->MainSkillId(), tpl.SubSkillId(), tpl.ConfigStr());
            // The drop gets its own target record, at the projectile's present position and with
            // its yaw only. It is set before StartLogic, so the record is in place when the logic
            // starts.
            copy->SetSkillTarget(std::make_shared<SkillTarget>(
                MakeSkillTarget(engine::Vec3(0.0f, fx->transform().eulerAngles().y, 0.0f),
                                fx->transform().position(), "0", SkillTargetEnum::Enemy, false)));
            copy->StartLogic(caster->OwnerID());
            copy->SetSkillPerf(std::make_unique<SkillPerfBase>(*copy));
            ++drops;
        }
    }
    // Tested last, so the final step of the flight can still leave a drop.
    if (_remainDistance <= 0.0f) Finish();
}

// ---- PlayDarkBackFly

void SkillTrigger_DartBackFly::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                          int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    std::shared_ptr<RuneSkillData> dt = ParseSkillTxt::Instance().GetRuneSkillData(subSkill.MainSkillId());
    if (!dt)
        ReportMiss(&subSkill, "SkillTrigger_DartBackFly.ParseParam",
                   "no rune definition " + subSkill.MainSkillId());
    // Without a rune definition both bonuses are 0 and the dart flies with the numbers as written.
    const float addSpeed = dt ? dt->Property().AddSpeed() : 0.0f;
    const float addDistance = dt ? dt->Property().AddDistance() : 0.0f;
    const int flyType = args::Int(_params, kOwn);
    // Cleared first, as the numbers are appended and a second parse would add to the old ones. The
    // bonus is added before the number goes back to text: a speed of 10 with a bonus of 2 is
    // passed as 12.000000.
    _actionParam.clear();
    // Missing numbers stay missing, so the path's Init reports them.
    if (_params.size() > kOwn + 1)
        _actionParam.push_back(std::to_string(args::Float(_params, kOwn + 1) + addSpeed));
    if (_params.size() > kOwn + 2)
        _actionParam.push_back(std::to_string(args::Float(_params, kOwn + 2) + addDistance));
    GetFlyAction(flyType, _actionParam);
    subSkill.Notify().add(core::FightMsg::BroadTrigger, onReady);
    subSkill.Notify().add(core::FightMsg::RefreshFlyDis, onRefresh);
    connected = true;
    RefreshFlyDis();
}

void SkillTrigger_DartBackFly::GetFlyAction(int flyType, const std::vector<std::string>& strs) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    switch (flyType) {
        case 1:
        case 4:
            _flyParam = std::make_unique<FlyActionStraight>();
            break;
        case 3: {
            auto follow = std::make_unique<FlyAction_Follow>();
            // The dart follows its own thrower, looked up in the room by owner id. The target is
            // set here because this class's Start does not set one.
            follow->SetTarget(caster ? CharacterOf(caster->OwnerID()) : nullptr);
            _flyParam = std::move(follow);
            break;
        }
        case 5:
            _flyParam = std::make_unique<FlyAction_Around>(caster);
            break;
        default:
            ReportMiss(
                sub.get(), "SkillTrigger_DartBackFly.GetFlyAction",
                "no return path of type " + std::to_string(flyType) + ": the return ends on its first frame");
            _flyParam.reset();
            return;
    }
    InitFailed(sub.get(), *_flyParam, strs);
}

void SkillTrigger_DartBackFly::RefreshFlyDis() {
    if (_flyParam) _flyParam->Reset();
}

// Levels the effect but does not move it, so the return begins wherever the effect stands.
void SkillTrigger_DartBackFly::Start() {
    _triggerState = TriggerState::Running;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (engine::GameObject* fx = sub ? sub->Fx() : nullptr) Level(*fx);
}

void SkillTrigger_DartBackFly::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* fx = sub ? sub->Fx() : nullptr;
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!sub) return;
    if (!_flyParam || !fx || !caster) {
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
        return;
    }
    // The distance left is not used: this leg ends by closeness to the caster, not by the length
    // of the path.
    _flyParam->FlyUpdate(*fx);
    // Measured after the step and from the caster's current position, height included. A gap of
    // (1, 0.8, 0.5) squares to 1.89 and ends the return; (1.2, 0.8, 0) gives 2.08 and flies on.
    const engine::Vec3 gap = caster->transform().position() - fx->transform().position();
    if (glm::dot(gap, gap) < 2.0f) sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

void SkillTrigger_DartBackFly::End() {
    SkillTriggerBase::End();
    if (!connected) return;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill()) {
        sub->Notify().release(core::FightMsg::BroadTrigger, onReady);
        sub->Notify().release(core::FightMsg::RefreshFlyDis, onRefresh);
    }
    connected = false;
}

// ---- GoBackCurveDart

void SkillTrigger_GoBackCurveDart::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                              int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _speed = args::Float(_params, kOwn);
    _startAngle = args::Float(_params, kOwn + 1);
    _flyMaxDis = args::Float(_params, kOwn + 2);
    // Only the value 1 bends to the right; every other number bends to the left.
    _isRight = args::Int(_params, kOwn + 3) == 1;
    subSkill.Notify().add(core::FightMsg::BroadTrigger, onReady);
    connected = true;
}

// Resets the index and the direction, so a second start flies the full course again. If the effect
// or the caster is missing, Action finds the same gap and ends the statement.
void SkillTrigger_GoBackCurveDart::Start() {
    _triggerState = TriggerState::Running;
    _index = 0.0f;
    _width = 2.0f;
    _isForward = true;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    engine::GameObject* fx = sub ? sub->Fx() : nullptr;
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!fx || !caster) {
        ReportMiss(sub.get(), "SkillTrigger_GoBackCurveDart.Start", !fx ? "no effect object" : "no caster");
        return;
    }
    _startPos = fx->transform().position();
    const engine::Vec3 at = caster->transform().position();
    engine::GameObject* anchor = EffectAnchorOf(caster);
    _endPos = at + anchor->transform().forward() * _flyMaxDis;
    _endPos.y = at.y;
    // Points the effect's x axis across the flight, which Bend needs for its sideways offset.
    fx->transform().LookAt(_endPos);
    // Holds until the first step; from then on Bend takes the height from the line between start
    // and end.
    SetHeight(*fx, 0.8f);
}

void SkillTrigger_GoBackCurveDart::CurveFly(const engine::Vec3& start, const engine::Vec3& end,
                                            bool isRight) {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    if (engine::GameObject* fx = sub ? sub->Fx() : nullptr) Bend(*fx, start, end, _index, _width, isRight);
}

void SkillTrigger_GoBackCurveDart::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!sub || !sub->Fx() || !caster) {
        End();
        return;
    }
    if (_isForward) {
        // Progress counts calls, not seconds. After 33 calls the index is 99, which is not over
        // 100; the 34th makes it 102 and turns the dart round.
        _index += 3.0f;
        CurveFly(_startPos, _endPos, _isRight);
        if (_index > 100.0f) {
            // Starting the way back from exactly 100 gives it 34 steps as well: 97, 94 and so on
            // down to 1, then -2.
            _index = 100.0f;
            ClearTrails(sub->Fx());
            _isForward = false;
        }
        return;
    }
    // The near end of the line is moved to the caster on each step while the turning point stays
    // fixed, so the dart arrives at a caster who has walked on.
    _startPos = caster->transform().position();
    _index -= 3.0f;
    CurveFly(_startPos, _endPos, _isRight);
    if (_index <= 0.0f) End();
}

void SkillTrigger_GoBackCurveDart::End() {
    // Read before the base End can change the state. A call that finds the statement already ended
    // must not broadcast SkillFinish again.
    const bool wasEnded = _triggerState == TriggerState::End;
    SkillTriggerBase::End();
    if (wasEnded) return;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

// ---- DoubleFxFlyCurve

void SkillTrigger_DoubleFxFlyCurve::ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments,
                                               int index) {
    SkillTriggerBase::ParseParam(subSkill, std::move(arguments), index);
    _fxName1 = args::Trimmed(_params, kOwn);
    _fxOffset1 = args::Vector(_params, kOwn + 1);
    _fxName2 = args::Trimmed(_params, kOwn + 2);
    _fxOffset2 = args::Vector(_params, kOwn + 3);
    _dis = args::Float(_params, kOwn + 4);
}

void SkillTrigger_DoubleFxFlyCurve::Start() {
    _triggerState = TriggerState::Running;
    _index = 0.0f;
    _isForward = true;
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!caster) {
        ReportMiss(sub.get(), "SkillTrigger_DoubleFxFlyCurve.Start", "no caster");
        End();
        return;
    }
    const engine::Vec3 at = caster->transform().position();
    _playerStartPos = at;
    engine::Transform& anchor = EffectAnchorOf(caster)->transform();
    // The offsets are in the anchor's local space, so the two trails start on the same sides of
    // the caster whichever way the anchor is turned.
    _startPos1 = anchor.TransformPoint(_fxOffset1);
    _startPos2 = anchor.TransformPoint(_fxOffset2);
    battle::GamePool* pool = battle::GamePool::instance();
    _fx1 = pool ? pool->GetGO(_fxName1, true) : nullptr;
    _fx2 = pool ? pool->GetGO(_fxName2, true) : nullptr;
    const std::pair<engine::GameObject*, engine::Vec3> placed[] = {{_fx1.Get(), _startPos1},
                                                                   {_fx2.Get(), _startPos2}};
    for (const auto& [fx, start] : placed) {
        if (!fx) {
            ReportMiss(sub.get(), "SkillTrigger_DoubleFxFlyCurve.Start",
                       "an effect is missing: the dash runs without it");
            continue;
        }
        fx->transform().SetPosition(start);
        SetHeight(*fx, 0.8f);
        fx->transform().SetLocalScale(engine::Vec3(1.0f));
    }
    engine::Vec3 fwd = anchor.forward();
    // Flattened but not brought back to length 1, so a tilted anchor shortens the dash: pitched by
    // 60 degrees, a reach of 8 covers 4.
    fwd.y = 0.0f;
    _endPos = at + fwd * _dis;
    _endPos.y = at.y;
    // The bend grows with the dash, at 0.1875 of its length: a dash of 8 bows each trail out by
    // 1.5.
    _width = 0.125f * 1.5f * glm::distance(at, _endPos);
    if (_fx1) _fx1->transform().LookAt(_endPos);
    if (_fx2) _fx2->transform().LookAt(_endPos);
    engine::RaycastHit hit;
    const int mask = (1 << core::LayerManager::LAYER_WALL) | (1 << core::LayerManager::LAYER_AIRWALL);
    // Drops a sphere from 30 above onto the end point, against walls and air walls only. The
    // answer is taken once, here, and used when the dash reaches its far end.
    _hasObstacle = engine::Physics::SphereCast(_endPos + engine::Vec3(0, 30, 0), 0.4f, engine::Vec3(0, -1, 0),
                                               hit, 30.0f, mask);
}

void SkillTrigger_DoubleFxFlyCurve::CurveFly(engine::GameObject* fx, const engine::Vec3& start,
                                             const engine::Vec3& end, bool isRight) {
    if (fx) Bend(*fx, start, end, _index, _width, isRight);
}

void SkillTrigger_DoubleFxFlyCurve::Action() {
    std::shared_ptr<SubSkillBase> sub = SubSkill();
    characters::CharacterBaseCtrl* caster = sub ? sub->Ctrl() : nullptr;
    if (!caster) {
        End();
        return;
    }
    // The clamp puts the caster exactly on the end point at index 102 and exactly back on the
    // start at -2.
    auto placeCaster = [&] {
        const float t = std::clamp(_index / 100.0f, 0.0f, 1.0f);
        caster->transform().SetPosition(_playerStartPos + (_endPos - _playerStartPos) * t);
    };
    if (_isForward) {
        _index += 3.0f;
        // Opposite sides for the two trails, so they bow away from each other around the caster.
        CurveFly(_fx1.Get(), _startPos1, _endPos, true);
        CurveFly(_fx2.Get(), _startPos2, _endPos, false);
        placeCaster();
        if (_index > 100.0f) {
            // With a free end point the dash is over and the caster stays there. Otherwise the
            // index runs back down and carries the caster to where it started.
            if (!_hasObstacle) {
                End();
                return;
            }
            _index = 100.0f;
            ClearTrails(_fx1.Get());
            ClearTrails(_fx2.Get());
            // Turning a trail round also reverses its x axis, so with the same side flag it comes
            // back along the opposite side of the line.
            if (_fx1) _fx1->transform().LookAt(_startPos1);
            if (_fx2) _fx2->transform().LookAt(_startPos2);
            _isForward = false;
        }
        return;
    }
    _index -= 3.0f;
    placeCaster();
    CurveFly(_fx1.Get(), _startPos1, _endPos, true);
    CurveFly(_fx2.Get(), _startPos2, _endPos, false);
    if (_index <= 0.0f) End();
}

void SkillTrigger_DoubleFxFlyCurve::End() {
    // As with the boomerang, the old state decides whether this call still has to return the
    // trails and broadcast.
    const bool wasEnded = _triggerState == TriggerState::End;
    SkillTriggerBase::End();
    if (wasEnded) return;
    // Each trail goes back once, here; the handles are dropped with it.
    if (battle::GamePool* pool = battle::GamePool::instance()) {
        for (engine::Ref<engine::GameObject>* fx : {&_fx1, &_fx2})
            if (engine::GameObject* go = fx->Get()) pool->RecycleGO(go->name(), go);
    }
    // From here on Fx1 and Fx2 give null, so nothing reaches a trail through this statement once
    // the pool has it back.
    _fx1 = nullptr;
    _fx2 = nullptr;
    if (std::shared_ptr<SubSkillBase> sub = SubSkill())
        sub->Notify().broadcast(core::FightMsg::SkillFinish, false);
}

}  // namespace skills

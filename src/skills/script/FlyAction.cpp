/*
 * Moves an effect object along a flight path: straight, homing, orbiting, curved, weaving or
 * bouncing through a corridor. Init reads speed and distance from the statement's strings and must
 * run before FlyUpdate, which places the effect for one frame and returns what is left, with zero
 * or less at the end. The straight, homing and orbiting paths count the distance down; the others
 * return it unchanged while in flight and 0 when done. The curve that follows a target also needs
 * SetTarget, which supplies its start point and width.
 */
#include "skills/script/FlyAction.h"

#include <cmath>
#include <numbers>

#include "characters/CharacterBaseCtrl.h"
#include "core/util/RandomTool.h"
#include "core/util/ValueParseTool.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "skills/script/EffectTriggers.h"
#include "skills/script/SkillTriggerBase.h"

namespace skills {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180.0f;

// Argument i of a path's own list; a missing one is a failed Init, never a read past the end.
float Number(const std::vector<std::string>& param, size_t i) {
    if (i >= param.size())
        throw ScriptError("flight argument " + std::to_string(i) + " is missing (" +
                          std::to_string(param.size()) + " given)");
    return core::ValueParseTool::ToFloat(param[i]);
}

engine::Vec3 AtHeight(engine::Vec3 p, float y) {
    p.y = y;
    return p;
}

// v turned about the vertical by `degrees` (positive: forward toward right).
engine::Vec3 Yawed(const engine::Vec3& v, float degrees) {
    return engine::AngleAxis(degrees, engine::Vec3(0, 1, 0)) * v;
}

// Null and dead count alike here, so the homing paths stop steering toward a target in either
// case.
bool Alive(const characters::CharacterBaseCtrl* c) {
    return c && !c->HasDead();
}

}  // namespace

engine::GameObject* EffectAnchorOf(characters::CharacterBaseCtrl* caster) {
    return caster ? &fx::EffectAnchor(*caster)->gameObject() : nullptr;
}

// ---- straight

void FlyActionStraight::Init(const std::vector<std::string>& param) {
    // Starts from a fresh FlyParam because FlyUpdate uses up Distance; the full length is kept
    // apart in _maxDistance.
    _param = FlyParam{};
    _param.Speed = Number(param, 0);
    _param.Distance = Number(param, 1);
    _maxDistance = _param.Distance;
}

// With speed 10 and a frame of 0.02 s the effect moves 0.2, so a distance of 5 lasts about 25
// frames. The last step is not shortened, so the result can drop below zero.
float FlyActionStraight::FlyUpdate(engine::GameObject& fx) {
    _moveDisDelta = _param.Speed * engine::Time::deltaTime();
    engine::Transform& t = fx.transform();
    t.SetPosition(t.position() + t.forward() * _moveDisDelta);
    _param.Distance -= _moveDisDelta;
    return _param.Distance;
}

// ---- homing

void FlyAction_Follow::Init(const std::vector<std::string>& param) {
    _param = FlyParam{};
    _param.Speed = Number(param, 0);
    _param.Distance = Number(param, 1);
    _maxDis = _param.Distance;
}

void FlyAction_Follow::SetTarget(characters::CharacterBaseCtrl* followCtrl) {
    _ctrl = followCtrl;
}

float FlyAction_Follow::FlyUpdate(engine::GameObject& fx) {
    _moveDisDelta = _param.Speed * engine::Time::deltaTime();
    engine::Transform& t = fx.transform();
    characters::CharacterBaseCtrl* target = _ctrl.Get();
    if (!Alive(target)) {
        // Without a living target the effect flies on along its own forward, which the last LookAt
        // left pointing at the target.
        t.SetPosition(t.position() + t.forward() * _moveDisDelta);
    } else {
        const engine::Vec3 goal = target->transform().position();
        const engine::Vec3 to = goal - t.position();
        const float len = glm::length(to);
        // An effect exactly on its target has no direction; the zero vector avoids a division by
        // zero, and LookAt is skipped for the same reason.
        _oldDir = len > 0.0f ? to / len : engine::Vec3(0.0f);
        if (len > 0.0f) t.LookAt(goal);
        t.SetPosition(t.position() + _oldDir * _moveDisDelta);
        const engine::Vec3 left = goal - t.position();
        // 0.01 is a squared length, so arrival means closer than 0.1 units, whatever distance is
        // left.
        if (glm::dot(left, left) < 0.01f) return 0.0f;
    }
    _param.Distance -= _moveDisDelta;
    return _param.Distance;
}

// ---- orbit

FlyAction_Around::FlyAction_Around(characters::CharacterBaseCtrl* caster) : _ctrl(caster) {}

void FlyAction_Around::Init(const std::vector<std::string>& param) {
    _param = FlyParam{};
    // Both values become angles, since FlyUpdate passes the step to RotateAround: arguments 2 and
    // 4 give a rate of 100 per second and a total of 360, used up in 3.6 seconds.
    _param.Speed = Number(param, 0) * 50.0f;
    _param.Distance = Number(param, 1) * 90.0f;
    _maxDis = _param.Distance;
    _firstFrame = true;
}

float FlyAction_Around::FlyUpdate(engine::GameObject& fx) {
    engine::Transform& t = fx.transform();
    characters::CharacterBaseCtrl* caster = _ctrl.Get();
    const float dt = engine::Time::deltaTime();
    if (_firstFrame && caster) {
        // The orbit starts 60 degrees to the left of the world's +Z axis, not of the caster's
        // facing. The flag stays set until there is a caster to measure from.
        t.SetPosition(caster->transform().position() + Yawed(engine::Vec3(0, 0, 1), -60.0f) * _radius);
        _firstFrame = false;
    }
    _moveDisDelta = _param.Speed * dt;
    // A dead caster's body is still there to circle; only a destroyed one is not.
    if (caster) {
        const engine::Vec3 centre = caster->transform().position();
        // The direction is taken again each frame from where the effect now is, then laid out from
        // the caster's present position, so the orbit moves along with the caster. Clearing y
        // keeps the effect at the caster's height.
        const engine::Vec3 out = t.position() - centre;
        const float len = glm::length(out);
        _dir = len > 0.0f ? out / len : engine::Vec3(0.0f);
        _dir.y = 0.0f;
        t.SetPosition(centre + _dir * _radius * caster->transform().lossyScale().y);
        // The radius grows by 0.8 per second, which turns the circle into an outward spiral; the
        // new value takes effect on the next frame.
        _radius += dt * 0.8f;
        t.RotateAround(centre, engine::Vec3(0, 1, 0), _moveDisDelta);
    }
    // Counted down even without a caster, so an effect left standing still ends its flight on
    // time.
    _param.Distance -= _moveDisDelta;
    return _param.Distance;
}

// ---- curves

FlyActionCurve::FlyActionCurve(engine::GameObject* anchor, const engine::Vec3& dir)
    : _ctrlTrans(anchor), _dir(dir) {}

// Fixes the line once, from the anchor's position at this moment; later anchor movement does not
// shift it. Both ends lie at height 0.8, and without an anchor the line starts at the world
// origin. With readDisFactor false _disXiShu is left alone, as that path takes its width from its
// own argument.
void FlyActionCurve::InitLine(const std::vector<std::string>& param, bool readDisFactor) {
    _param = FlyParam{};
    _param.Speed = Number(param, 0);
    _param.Distance = Number(param, 1);
    _maxDis = _param.Distance;
    _speedXishu = _param.Speed / _defaultDis;
    if (readDisFactor) _disXiShu = _param.Distance / _defaultDis;
    const engine::Vec3 at = _ctrlTrans ? _ctrlTrans->transform().position() : engine::Vec3(0.0f);
    _startPos = AtHeight(at, 0.8f);
    _endPos = AtHeight(at + _dir * _param.Distance, 0.8f);
}

void FlyActionCurve::Init(const std::vector<std::string>& param) {
    InitLine(param, true);
}

// The order matters: the effect is first put on the line, and TransformPoint then measures the
// sideways shift l from that new position along the effect's own x axis, so its rotation and scale
// count too.
void FlyActionCurve::Place(engine::GameObject& fx, const engine::Vec3& from, const engine::Vec3& to, float t,
                           float l) {
    engine::Transform& tr = fx.transform();
    tr.SetPosition(from + (to - from) * t);
    tr.SetPosition(tr.TransformPoint(engine::Vec3(l, 0.0f, 0.0f)));
}

float FlyActionCurve::FlyUpdate(engine::GameObject& fx) {
    // Progress runs to 100 in equal steps per call. A speed equal to _defaultDis gives a step of
    // 2, so 50 calls cover 0 to 100 and the next one ends the flight.
    _index += 2.0f * _speedXishu;
    if (_index > 100.0f) return 0.0f;
    const float t = _index / 100.0f;
    // The sine is 0 at both ends and 1 halfway, so the path leaves and rejoins the line and bulges
    // most, by 3.5 * _disXiShu, at t = 0.5.
    Place(fx, _startPos, _endPos, t, 3.5f * _disXiShu * std::sin(kPi * t));
    return _param.Distance;
}

float FlyAction_Curve2::FlyUpdate(engine::GameObject& fx) {
    _index += 2.0f * _speedXishu;
    if (_index > 100.0f) return 0.0f;
    const float t = _index / 100.0f;
    Place(fx, _startPos, _endPos, t, 1.5f * _disXiShu * std::sin(kPi * t));
    return _param.Distance;
}

void FlyAction_CurveAngle::Init(const std::vector<std::string>& param) {
    InitLine(param, false);
    _angle = Number(param, 2);
    _width = Number(param, 3);
    // Argument 4 is indexed directly for ToInt instead of going through Number, so its presence is
    // checked here.
    if (param.size() <= 4) throw ScriptError("flight argument 4 is missing");
    _isLeft = core::ValueParseTool::ToInt(param[4]) == 1;
}

float FlyAction_CurveAngle::FlyUpdate(engine::GameObject& fx) {
    _index += 2.0f * _speedXishu;
    if (_index > 100.0f) return 0.0f;
    const float t = _index / 100.0f;
    // _angle sets how much of a sine wave the flight covers: 180 gives one bow that returns to the
    // line, 360 crosses it halfway, and 90 ends a full _width to the side.
    Place(fx, _startPos, _endPos, t, _width * std::sin(_angle * t * kDeg) * (_isLeft ? 1.0f : -1.0f));
    return _param.Distance;
}

void FlyAction_CurveFollow::Init(const std::vector<std::string>& param) {
    _param = FlyParam{};
    _param.Speed = Number(param, 0);
    _param.Distance = Number(param, 1);
    _maxDis = _param.Distance;
    _disXiShu = _param.Distance / _defaultDis;
    _index = 0.0f;
    _speedXishu = _param.Speed / _defaultDis;
}

void FlyAction_CurveFollow::SetTarget(characters::CharacterBaseCtrl* followCtrl, float angle,
                                      const engine::Vec3& startPos) {
    _ctrl = followCtrl;
    if (followCtrl) _endPos = AtHeight(followCtrl->transform().position(), 0.8f);
    _angle = angle;
    // The angle serves as a width: -4 gives a random width from 4 to 6, and its sign later picks
    // the side in FlyUpdate.
    _width = core::RandomTool::Range(std::fabs(angle), std::fabs(1.5f * angle));
    _curTime = 0.0f;
    _curveTime = core::RandomTool::Range(0.2f, 0.5f);
    _startPos = AtHeight(startPos, 0.8f);
}

float FlyAction_CurveFollow::FlyUpdate(engine::GameObject& fx) {
    _index += 2.0f * _speedXishu;
    _curTime += engine::Time::deltaTime();
    // Follows a living target; once it is dead or gone, the last known point remains the goal.
    if (Alive(_ctrl.Get())) _endPos = AtHeight(_ctrl->transform().position(), 0.8f);
    const float t = std::min(_index / 100.0f, 1.0f);
    // Just past 100 the sine turns negative. Holding the wave at 0 and t at 1 puts the effect
    // exactly on _endPos, so the gap test below ends the flight.
    const float wave = std::max(0.0f, std::sin(kPi * _index / 100.0f));
    Place(fx, _startPos, _endPos, t, (_angle < 0.0f ? -1.0f : 1.0f) * _width * _disXiShu * wave);
    engine::Vec3 gap = _endPos - fx.transform().position();
    gap.y = 0.0f;
    // Arrival is judged on the ground plane only: 0.16 squared is a distance of 0.4.
    if (glm::dot(gap, gap) < 0.16f) return 0.0f;
    return _param.Distance;
}

// ---- wave

FlyAction_SLine::FlyAction_SLine(engine::GameObject* anchor) : _ctrlTrans(anchor) {
    // The direction is fixed at construction, while Init reads the anchor's position; turning the
    // anchor in between does not turn the path.
    _dir = anchor ? anchor->transform().forward() : engine::Vec3(0, 0, 1);
}

void FlyAction_SLine::Init(const std::vector<std::string>& param) {
    _param = FlyParam{};
    _param.Speed = Number(param, 0);
    _param.Distance = Number(param, 1);
    _maxDis = _param.Distance;
    _speedXishu = _param.Speed / _defaultDis;
    _disXiShu = _param.Distance / _defaultDis;
    const engine::Vec3 at = _ctrlTrans ? _ctrlTrans->transform().position() : engine::Vec3(0.0f);
    _startPos = AtHeight(at, 0.8f);
    _endPos = AtHeight(at + _dir * _param.Distance, 0.8f);
    // Drawn once per Init, so the side of the first swing stays the same for the whole flight.
    randomDir = core::RandomTool::Range(0, 100) <= 50 ? -1 : 1;
}

float FlyAction_SLine::FlyUpdate(engine::GameObject& fx) {
    _angle += 6.0f * _speedXishu;
    if (_angle > _defaultAngle) return 0.0f;
    engine::Transform& tr = fx.transform();
    // One angle drives both motions: its share of _defaultAngle is the progress along the line,
    // and its sine is the sideways swing, with one full swing to both sides per 360.
    tr.SetPosition(_startPos + (_endPos - _startPos) * (_angle / _defaultAngle));
    const float l = static_cast<float>(randomDir) * 3.0f * _disXiShu * std::sin(_angle * kDeg);
    tr.SetPosition(tr.TransformPoint(engine::Vec3(l, 0.0f, 0.0f)));
    return _param.Distance;
}

// ---- reflecting corridor

FlyAction_ReflectFly::FlyAction_ReflectFly(characters::CharacterBaseCtrl* caster) : _ctrl(caster) {
    const float r = core::RandomTool::Range(30.0f, 60.0f);
    const float side = core::RandomTool::Range(0, 100) <= 50 ? -1.0f : 1.0f;
    engine::Vec3 facing(0, 0, 1);
    engine::Quat shot = engine::kQuatIdentity;
    engine::Vec3 at(0.0f);
    if (caster) {
        engine::GameObject* model = caster->characterAni.Get();
        facing = model ? model->transform().forward() : caster->transform().forward();
        engine::GameObject* shotPoint = caster->bulletShotPoint_T.Get();
        shot = shotPoint ? shotPoint->transform().rotation() : caster->transform().rotation();
        at = caster->transform().position();
    }
    // The shot leaves 30 to 60 degrees to one side of the model's facing, so that it heads for a
    // wall instead of straight down the corridor.
    _dir = Yawed(facing, side * r);
    _dir.y = 0.0f;
    // The corridor is an object of its own, placed at the caster but not attached, so the walls
    // stay put when the caster moves or turns. This path owns it and destroys it in DropCorridor.
    engine::GameObject* frame = engine::GameObject::Create("ReflectCorridor");
    frame->transform().SetPositionAndRotation(at, shot);
    _trans = frame;
}

FlyAction_ReflectFly::~FlyAction_ReflectFly() {
    DropCorridor();
}

engine::GameObject* FlyAction_ReflectFly::Corridor() const {
    // A frame already marked for destruction counts as gone, so it is neither measured against nor
    // destroyed a second time.
    engine::GameObject* frame = _trans.Get();
    return frame && !frame->IsDestroyRequested() ? frame : nullptr;
}

void FlyAction_ReflectFly::DropCorridor() {
    if (engine::GameObject* frame = Corridor()) engine::Destroy(frame);
    _trans = nullptr;
}

void FlyAction_ReflectFly::Init(const std::vector<std::string>& param) {
    _param = FlyParam{};
    _param.Speed = Number(param, 0);
    _param.Distance = Number(param, 1);
    _maxDis = _param.Distance;
    _randomAngleNormal = core::RandomTool::Range(0.0f, 6.0f);
}

float FlyAction_ReflectFly::FlyUpdate(engine::GameObject& fx) {
    _moveDisDelta = _param.Speed * engine::Time::deltaTime();
    engine::Transform& t = fx.transform();
    t.SetPosition(t.position() + _dir * _moveDisDelta);
    engine::GameObject* frame = Corridor();
    if (!frame) return 0.0f;  // the corridor is gone: the flight is over
    // In corridor space x is the sideways offset and z the progress along it, whatever way the
    // corridor faces.
    _fxPos = frame->transform().InverseTransformPoint(t.position());
    if (Reflect(_fxPos)) {
        const engine::Vec3 right = frame->transform().right();
        engine::Vec3 n;
        if (IsLeft(_fxPos)) {
            // Each wall's normal points into the corridor, tilted by the random angle from Init,
            // so bounces are not perfectly regular.
            n = Yawed(right, -_randomAngleNormal);
            _leftNormal = n;
        } else {
            n = -Yawed(right, _randomAngleNormal);
            _rightNormal = n;
        }
        // Mirrors the direction and keeps its length. With right at (1, 0, 0) and no tilt, (0.6,
        // 0, 0.8) meets the right wall's normal (-1, 0, 0) and becomes (-0.6, 0, 0.8).
        _dir = _dir - 2.0f * glm::dot(_dir, n) * n;
    }
    // The flight ends by progress along the corridor, not by the length of the zigzag. Only the
    // constructor makes a corridor, so after the drop further calls return 0, even after another
    // Init.
    if (_fxPos.z < _maxDis) return _param.Distance;
    DropCorridor();
    return 0.0f;
}

}  // namespace skills

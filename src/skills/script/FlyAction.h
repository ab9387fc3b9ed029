#pragma once
// Flight paths: each moves one effect object (a sub-skill's projectile) once a frame and
// reports how much of its flight is left; 0 or less ends the flight. The projectile
// statements build one path per statement, call Init right after constructing it, Reset
// after Init and on 107, and FlyUpdate every frame while they run.
//
// Two kinds of motion:
//   timed    (speed x frame time)  FlyActionStraight, FlyAction_Follow, FlyAction_Around,
//                                  FlyAction_ReflectFly
//   stepped  (progress per frame)  FlyActionCurve, FlyAction_Curve2, FlyAction_CurveAngle,
//                                  FlyAction_CurveFollow, FlyAction_SLine; tied to 60 frames
//                                  per second whatever the frame time
//
// Init reads its numbers from the path's own argument list (index 0 on) and throws
// (ScriptError for a missing one, core::FormatError for one that does not parse); the fields
// set before the failing one keep their values, the rest stay 0.
//
// Characters and anchors are held by handles: a path never touches what has gone. The
// reflecting path owns one scene object, its corridor frame, which goes with the path at the
// latest.

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {
class GameObject;
}
namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

// The kind of path a flying rune asks for (the PlayFly statement carries it as a number).
enum class FlyType : int {
    Line = 1,
    Curve = 2,
    Follow = 3,
    Multiple = 4,
    Around = 5,
    CurveFollow = 6,
    SLine = 7,
    ReflectLine = 8,
    CurveAngle = 9,
};

struct FlyParam {
    float Speed = 0.0f;     // units (or degrees) per second; per-frame step basis for stepped paths
    float Distance = 0.0f;  // what the path reports; a count-down for the timed paths
    int Count = 0;          // never set or read
};

class FlyActionBase {
public:
    virtual ~FlyActionBase() = default;
    virtual void Init(const std::vector<std::string>& param) = 0;
    // Moves the effect for this frame; the value that decides the end.
    virtual float FlyUpdate(engine::GameObject& fx) = 0;
    // Distance back to what Init read; nothing else (a curve does not restart).
    virtual void Reset() = 0;

    const FlyParam& Param() const { return _param; }

protected:
    FlyParam _param;
};

class FlyActionStraight : public FlyActionBase {
public:
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void Reset() override { _param.Distance = _maxDistance; }
    // The distance moved in the last FlyUpdate.
    float MoveDisDelta() const { return _moveDisDelta; }

private:
    float _moveDisDelta = 0.0f;
    float _maxDistance = 0.0f;
};

class FlyAction_Follow : public FlyActionBase {
public:
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void Reset() override { _param.Distance = _maxDis; }
    // Null is allowed: the path then flies straight along the effect's facing.
    void SetTarget(characters::CharacterBaseCtrl* followCtrl);

private:
    float _moveDisDelta = 0.0f;
    engine::Ref<characters::CharacterBaseCtrl> _ctrl;
    float _maxDis = 0.0f;
    engine::Vec3 _oldDir{0.0f};
};

// Orbits the caster: [0] x 50 degrees per second, [1] x 90 degrees of sweep, the radius
// starting at 0.8 and widening by 0.8 units per second. A dead caster is still orbited (its
// body stays where it fell) until the sweep is used up.
class FlyAction_Around : public FlyActionBase {
public:
    explicit FlyAction_Around(characters::CharacterBaseCtrl* caster);
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void Reset() override { _param.Distance = _maxDis; }
    float Radius() const { return _radius; }

private:
    float _moveDisDelta = 0.0f;
    float _maxDis = 0.0f;
    engine::Ref<characters::CharacterBaseCtrl> _ctrl;
    engine::Vec3 _dir{0.0f};
    float _radius = 0.8f;
    bool _firstFrame = false;
};

// A bent shot from the anchor toward anchor + direction x distance, at height 0.8; the side
// offset follows the effect's own right axis. Progress +Speed/6 a frame, 100 is the end.
class FlyActionCurve : public FlyActionBase {
public:
    FlyActionCurve(engine::GameObject* anchor, const engine::Vec3& dir);
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void Reset() override { _param.Distance = _maxDis; }
    float Progress() const { return _index; }
    const engine::Vec3& EndPos() const { return _endPos; }

protected:
    // Places the effect on the line at t and moves it (l, 0, 0) in its own frame.
    static void Place(engine::GameObject& fx, const engine::Vec3& from, const engine::Vec3& to, float t,
                      float l);
    void InitLine(const std::vector<std::string>& param, bool readDisFactor);

    float _defaultSpeed = 16.0f;  // never read
    float _defaultDis = 12.0f;
    float _maxDis = 0.0f;
    float _disXiShu = 0.0f;    // Distance / 12
    float _speedXishu = 0.0f;  // Speed / 12
    engine::Vec3 _endPos{0.0f};
    engine::Vec3 _startPos{0.0f};
    engine::Ref<engine::GameObject> _ctrlTrans;  // the anchor
    float _index = 0.0f;                         // progress 0..100
    engine::Vec3 _dir{0.0f};
};

// The shallow curve every PlayCurve statement flies.
class FlyAction_Curve2 : public FlyActionCurve {
public:
    using FlyActionCurve::FlyActionCurve;
    float FlyUpdate(engine::GameObject& fx) override;
};

// A curve whose bend is width x sin(angle x t) to the chosen side. Arguments [2] angle in
// degrees, [3] width in units, [4] side flag (1 = left).
class FlyAction_CurveAngle : public FlyActionCurve {
public:
    using FlyActionCurve::FlyActionCurve;
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;

private:
    float _angle = 0.0f;
    float _width = 0.0f;
    bool _isLeft = false;
    float _curAngle = 0.0f;  // never used
};

// A curve toward a character, bent to the side it was fired to; ends within 0.4 units of the
// end point on the ground plane. The end point follows the target while it lives.
class FlyAction_CurveFollow : public FlyActionCurve {
public:
    using FlyActionCurve::FlyActionCurve;
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void SetTarget(characters::CharacterBaseCtrl* followCtrl, float angle, const engine::Vec3& startPos);

private:
    engine::Ref<characters::CharacterBaseCtrl> _ctrl;
    float _curveTime = 0.5f;  // never read
    float _curTime = 0.0f;    // seconds flown; never read
    engine::Vec3 _oldDir{0.0f};
    float _angle = 0.0f;
    float _width = 3.0f;
};

// Two full waves along the anchor's facing at construction, to a side drawn at Init.
class FlyAction_SLine : public FlyActionBase {
public:
    explicit FlyAction_SLine(engine::GameObject* anchor);
    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void Reset() override { _param.Distance = _maxDis; }
    int RandomDir() const { return randomDir; }

private:
    float _defaultSpeed = 16.0f;  // never read
    float _defaultDis = 12.0f;
    float _maxDis = 0.0f;
    float _disXiShu = 0.0f;
    float _speedXishu = 0.0f;
    engine::Vec3 _endPos{0.0f};
    engine::Vec3 _startPos{0.0f};
    engine::Ref<engine::GameObject> _ctrlTrans;
    float _angle = 0.0f;  // progress in degrees
    float _defaultAngle = 720.0f;
    engine::Vec3 _dir{0.0f};
    int randomDir = 1;
};

// Bounces between the walls of a corridor 2 units to each side of the caster's shot line
// (its frame is an empty object of the path's own); ends where the corridor is as long as
// the distance. The walls lean by 0 to 6 degrees, drawn at Init.
class FlyAction_ReflectFly : public FlyActionBase {
public:
    explicit FlyAction_ReflectFly(characters::CharacterBaseCtrl* caster);
    ~FlyAction_ReflectFly() override;
    FlyAction_ReflectFly(const FlyAction_ReflectFly&) = delete;
    FlyAction_ReflectFly& operator=(const FlyAction_ReflectFly&) = delete;

    void Init(const std::vector<std::string>& param) override;
    float FlyUpdate(engine::GameObject& fx) override;
    void Reset() override { _param.Distance = _maxDis; }

    bool Reflect(const engine::Vec3& localPos) const { return localPos.x >= _width || localPos.x <= -_width; }
    bool IsLeft(const engine::Vec3& localPos) const { return localPos.x < 0.0f; }

    engine::GameObject* Corridor() const;
    const engine::Vec3& Dir() const { return _dir; }

private:
    void DropCorridor();

    float _moveDisDelta = 0.0f;
    float _maxDis = 0.0f;
    engine::Ref<characters::CharacterBaseCtrl> _ctrl;
    engine::Vec3 _dir{0.0f};
    float _width = 2.0f;
    engine::Ref<engine::GameObject> _trans;  // the corridor frame, owned
    engine::Vec3 _leftNormal{0.0f};
    engine::Vec3 _rightNormal{0.0f};  // computed, never read
    engine::Vec3 _fxPos{0.0f};        // last position in corridor coordinates
    float _randomAngleNormal = 0.0f;  // wall tilt, degrees
    float _random = 0.0f;             // never used
};

// The object of the caster's effect anchor (fx::EffectAnchor); null for no caster.
engine::GameObject* EffectAnchorOf(characters::CharacterBaseCtrl* caster);

}  // namespace skills

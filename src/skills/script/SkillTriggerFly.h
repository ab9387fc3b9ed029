#pragma once
// Projectile statements: they move the sub-skill's effect objects (own arguments from 5).
//   PlayFly(103, , , , , type, a0..a4)   a flight path by FlyType; 106 (false) when it reports 0
//   PlayCurve(...)                        the same with the shallow curve, whatever the type
//   PlayCurveFollow(...)                  a curve toward the target record's character
//   BuffFly(103, , , , , speed, dis)      straight, starting a copy of the first next sub-skill
//                                         at the projectile every unit flown
//   PlayDarkBackFly(103, , , , , type, speed, dis)   a dart's return leg; ends within about
//                                         1.41 units of its thrower
//   GoBackCurveDart(103, 0, , , , speed, angle, reach, right)   a boomerang, 34 frames out
//                                         and 34 back toward wherever the caster is
//   DoubleFxFlyCurve(100, t, , , , fx1, off1, fx2, off2, reach)   the caster dashes between
//                                         two curving trails; back again when the end point
//                                         stands on an obstacle
// Started by 104 (effect ready), except the dash (its own condition); reset by 107.
//
// A path that cannot be built (an unknown type) or whose Init fails is logged; a flight
// without a path, or without an effect object, ends on its first frame.

#include <memory>
#include <string>
#include <vector>

#include "core/events/Callback.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "skills/script/FlyAction.h"
#include "skills/script/SkillTriggerBase.h"

namespace engine {
class GameObject;
}

namespace skills {

class SkillTrigger_Fly : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    virtual void GetFlyAction(int flyType, const std::vector<std::string>& strs);
    void RefreshFlyDis();

    FlyActionBase* Path() const { return _flyParam.get(); }
    float RemainDistance() const { return _remainDistance; }

protected:
    // Inits the path, logging a failure as "<sub-skill id> 参数配置错误".
    void InitPath(const std::vector<std::string>& strs);
    // 104 starts the statement, 107 resets the path.
    void Connect(SubSkillBase& subSkill);
    void Finish();  // 106 with false

    std::unique_ptr<FlyActionBase> _flyParam;
    float _remainDistance = 0.0f;
    std::vector<std::string> _actionParam;
    core::Callback<> onReady{[this]() { Start(); }};
    core::Callback<> onRefresh{[this]() { RefreshFlyDis(); }};
    bool connected = false;
};

class SkillTrigger_CurveFly : public SkillTrigger_Fly {
public:
    void GetFlyAction(int flyType, const std::vector<std::string>& strs) override;
};

class SkillTrigger_CurveFollow : public SkillTrigger_Fly {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void GetFlyAction(int flyType, const std::vector<std::string>& strs) override;
    float Angle() const { return _angle; }

private:
    float _angle = 0.0f;  // degrees: the record's start yaw from the caster's facing, -180..180
};

class SkillTrigger_BuffFly : public SkillTrigger_Fly {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Action() override;
    void GetFlyAction(int flyType, const std::vector<std::string>& strs) override;
    int Drops() const { return drops; }

private:
    float _moveDis = 0.0f;  // flown since the last drop
    int drops = 0;
};

class SkillTrigger_DartBackFly : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    void GetFlyAction(int flyType, const std::vector<std::string>& strs);
    void RefreshFlyDis();

private:
    std::unique_ptr<FlyActionBase> _flyParam;
    std::vector<std::string> _actionParam;
    core::Callback<> onReady{[this]() { Start(); }};
    core::Callback<> onRefresh{[this]() { RefreshFlyDis(); }};
    bool connected = false;
};

class SkillTrigger_GoBackCurveDart : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    void CurveFly(const engine::Vec3& start, const engine::Vec3& end, bool isRight);
    bool Outbound() const { return _isForward; }

private:
    float _speed = 0.0f;       // read, no effect
    float _startAngle = 0.0f;  // read, no effect
    float _flyMaxDis = 0.0f;
    bool _isRight = false;
    engine::Vec3 _endPos{0.0f};
    bool _isForward = true;
    float _index = 0.0f;
    float _width = 2.0f;
    engine::Vec3 _startPos{0.0f};
    core::Callback<> onReady{[this]() { Start(); }};
    bool connected = false;
};

class SkillTrigger_DoubleFxFlyCurve : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override;
    void End() override;
    void CurveFly(engine::GameObject* fx, const engine::Vec3& start, const engine::Vec3& end, bool isRight);
    bool HasObstacle() const { return _hasObstacle; }
    engine::GameObject* Fx1() const { return _fx1.Get(); }
    engine::GameObject* Fx2() const { return _fx2.Get(); }

private:
    std::string _fxName1, _fxName2;
    engine::Vec3 _fxOffset1{0.0f}, _fxOffset2{0.0f};
    engine::Ref<engine::GameObject> _fx1, _fx2;
    bool _hasObstacle = false;
    float _index = 0.0f;
    engine::Vec3 _startPos1{0.0f}, _startPos2{0.0f};
    engine::Vec3 _endPos{0.0f};
    bool _isForward = true;
    float _width = 0.0f;
    engine::Vec3 _playerStartPos{0.0f};
    float _dis = 0.0f;
};

}  // namespace skills

#pragma once
// Statements that move the caster itself (own arguments from 5):
//   Jump(c, t, , , , d|d|d, dis, time)  slides along its facing (the direction in the model's
//                                       frame) on the jump tween, hit-proof (layer 17) until
//                                       its clock runs out; stops short of obstacles
//   JumpToBegin(103, , , , ,)           started by 117: back to where the sub-skill began
//   JumpToPosition(c, t, , , , time)    to the aimed point, short of obstacles
//   Flash(c, t, , , , dis)              an instant blink along the facing (owner only)
//   FlashToPosition(c, t, , , , time)   an instant blink to the aimed point
// The jumps raise 106 (false) when their own clock reaches the total time; a jump ended
// earlier (its sub-skill finished) stops its tween where it is.

#include <string>
#include <vector>

#include "core/events/Callback.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "skills/script/SkillTriggerBase.h"

namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

// The shared clock and tween of the three jumps.
class SkillTrigger_JumpBase : public SkillTriggerBase {
public:
    void Action() override;
    float JumpTime() const { return _jumpTime; }
    float TotalTime() const { return _jumpTotalTime; }

protected:
    explicit SkillTrigger_JumpBase(float totalTime) : _jumpTotalTime(totalTime) {}
    // Steps 1 to 4 of every jump: running, sprints off, the jump pose, the clock at 0.
    characters::CharacterBaseCtrl* BeginJump();
    void TweenTo(characters::CharacterBaseCtrl& caster, const engine::Vec3& end);
    // Ends the state once; false when it had ended already. Stops an unfinished tween.
    bool EndJump();
    void RaiseFinish();

    float _jumpTotalTime;
    float _jumpTime = 0.0f;
    engine::Tween tween;
};

class SkillTrigger_Jump : public SkillTrigger_JumpBase {
public:
    SkillTrigger_Jump() : SkillTrigger_JumpBase(0.7f) {}
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void End() override;
    // The end point: the facing step, pulled back 0.4 units at a time while an obstacle
    // lies below it (at most until well behind the start; a step without a horizontal part
    // lands where the caster stands).
    engine::Vec3 GetFlashPoint() const;

    static constexpr int kMaxPullBacks = 1000;

private:
    engine::Vec3 _dir{0.0f};
    float _dis = 0.0f;
};

class SkillTrigger_JumpToBegin : public SkillTrigger_JumpBase {
public:
    SkillTrigger_JumpToBegin() : SkillTrigger_JumpBase(0.5f) {}
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void End() override;

private:
    core::Callback<> onJump{[this]() { Start(); }};
    bool connected = false;
};

class SkillTrigger_JumpToPosition : public SkillTrigger_JumpBase {
public:
    SkillTrigger_JumpToPosition() : SkillTrigger_JumpBase(0.7f) {}
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void End() override;

private:
    engine::Vec3 _endPoint{0.0f};
};

class SkillTrigger_Flash : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void Action() override {}
    void End() override { _triggerState = TriggerState::End; }

private:
    engine::Vec3 _endPoint{0.0f};
    float _flashDis = 0.0f;
};

class SkillTrigger_FlashToPosition : public SkillTriggerBase {
public:
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override;
    void End() override;

private:
    float _totalTime = 0.7f;  // read, no effect
    engine::Vec3 _endPoint{0.0f};
};

}  // namespace skills

#pragma once
// A statement of a skill script at run time. The statement factory makes one per statement
// (SkillHelper::GetTrigger), its ParseParam reads the arguments, and the trigger manager
// steps it once a frame: while Ready its condition is stepped and tested, the first pass in
// which it holds calls Start, and every pass while Running calls Action. End is reached by
// the trigger itself, by its sub-skill's finish or by the manager's RemoveAll.
//
// Argument positions 0 and 1 are shared by every statement (condition code and its
// parameter, see SkillHelper); a class reads its own arguments from SkillHelper::ParamCount.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace skills {

class SubSkillBase;
class SkillTriggerConditionBase;

enum class TriggerState : int { Ready = 0, Running = 1, End = 2 };

// A statement's arguments could not be read: the text says which and why.
struct ScriptError : std::runtime_error {
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

class ISkillTrigger {
public:
    virtual ~ISkillTrigger() = default;
};

class SkillTriggerBase_Abs : public ISkillTrigger {
public:
    // The owning sub-skill; null once it is gone.
    virtual std::shared_ptr<SubSkillBase> SubSkill() const = 0;
    virtual SkillTriggerConditionBase* Condition() const = 0;
    virtual const std::string& TriggerId() const = 0;
    virtual void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) = 0;
    virtual void Start() = 0;
    virtual void Action() = 0;
    virtual void End() = 0;
};

class SkillTriggerBase : public SkillTriggerBase_Abs {
public:
    SkillTriggerBase();
    ~SkillTriggerBase() override;

    std::shared_ptr<SubSkillBase> SubSkill() const override { return _subSkill.lock(); }
    SkillTriggerConditionBase* Condition() const override { return _condition.get(); }
    const std::string& TriggerId() const override { return _triggerId; }

    // Base: index, sub-skill, trigger id, arguments and the condition made from positions 0
    // and 1. Throws ScriptError (or core::FormatError) when the condition cannot be made.
    void ParseParam(SubSkillBase& subSkill, std::vector<std::string> arguments, int index) override;
    void Start() override { _triggerState = TriggerState::Running; }
    void Action() override {}
    void End() override { _triggerState = TriggerState::End; }

    // The manager's per-frame step; returns the state after it.
    virtual TriggerState OnUpdate();

    TriggerState State() const { return _triggerState; }
    const std::vector<std::string>& Parameters() const { return _params; }
    int Index() const { return _index; }

protected:
    int _index = 0;  // 0-based position in the script
    TriggerState _triggerState = TriggerState::Ready;
    std::weak_ptr<SubSkillBase> _subSkill;  // the owning sub-skill (it outlives a running trigger)
    std::vector<std::string> _params;       // the statement's arguments, untrimmed
    std::unique_ptr<SkillTriggerConditionBase> _condition;
    std::string _triggerId;
};

}  // namespace skills

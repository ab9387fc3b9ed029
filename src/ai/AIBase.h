#pragma once
// One rule of one character and the two things it is built from.
//   ConditionBase  a test of the character, built from a condition column and its parameter
//   AIActionBase   what the rule does every frame while it is current
//   AI / AIBase    a rule: its shared row, its own probability, its conditions and action
//   AIHelper       the factories that build conditions and actions from a row
// Rows are shared by every character; nothing here writes into one.

#include <memory>
#include <optional>
#include <string>

#include "ai/AIEnums.h"

namespace characters {
class CharacterBaseCtrl;
}
namespace data {
struct AIData;
}

namespace ai {

class AIComponent;

class ConditionBase {
public:
    explicit ConditionBase(const std::string& /*param*/) {}
    virtual ~ConditionBase() = default;
    virtual bool CheckCondition(characters::CharacterBaseCtrl* ctrl) = 0;
};

class AIActionBase {
public:
    // `ctrl` owns the AI that owns this action, so it outlives it.
    AIActionBase(characters::CharacterBaseCtrl* ctrl, const std::string& /*param*/, int interrupt,
                 const std::string& interruptParam)
        : _ctrl(ctrl), _interruptType(interrupt), _interruptParam(interruptParam) {}
    virtual ~AIActionBase() = default;

    virtual void Action() = 0;
    // Called when the action ends or is stopped; the base finishes it.
    virtual void Finish() { _state = AiLogicState::Finished; }
    // Base: exactly when the interrupt type is Any.
    virtual bool CanInterrupt() const { return _interruptType == static_cast<int>(InterruptType::Any); }
    AiLogicState State() const { return _state; }

protected:
    characters::CharacterBaseCtrl* _ctrl;
    AiLogicState _state = AiLogicState::Hold;
    int _interruptType;
    std::string _interruptParam;  // carried, not read
};

class AIInterface {
public:
    virtual ~AIInterface() = default;
    virtual void Init(AIComponent* component, const data::AIData* dt) = 0;
    virtual void StartAI() = 0;
    virtual void Pause() = 0;
    virtual void Reset() = 0;
    virtual bool CheckCondition() = 0;
    virtual void Action() = 0;
    virtual void Destroy() = 0;
};

class AI : public AIInterface {
public:
    const data::AIData* Data() const { return _data; }
    AiLogicState State() const { return _state; }
    AIActionBase* ActionPart() const { return _action.get(); }

protected:
    const data::AIData* _data = nullptr;  // shared row of AIDataList
    AIComponent* _aiComponent = nullptr;  // the owner
    AiLogicState _state = AiLogicState::Hold;
    std::unique_ptr<ConditionBase> _con1, _con2;
    std::unique_ptr<AIActionBase> _action;
};

class AIBase : public AI {
public:
    void Init(AIComponent* component, const data::AIData* dt) override;
    void Action() override;
    // The first condition, then the second; a missing one holds; the second is not asked
    // when the first fails.
    bool CheckCondition() override;
    void Destroy() override { _state = AiLogicState::Finished; }
    void Pause() override { _state = AiLogicState::Pause; }
    void StartAI() override { _state = AiLogicState::Running; }
    void Reset() override;
    // InterruptActionType -1, or equal to the running rule's ActionType.
    bool CanInterruptOtherAI(const AIBase& ai) const;

    int Probability = 0;  // percent; the row's, or the per-character value of rules 3 and move skill
    int TimesTaken = 0;   // how often ChooseAI made this rule current
};

class AIHelper {
public:
    // Null for None, NotFoundEnemy and values outside 1..9.
    static std::unique_ptr<ConditionBase> GetCondition(Condition conditionType, const std::string& param);
    // Always an action; AIActionNone (finished) for Escape and unknown types.
    static std::unique_ptr<AIActionBase> GetAIAction(characters::CharacterBaseCtrl* ctrl,
                                                     const data::AIData& dt);
    // What in the row cannot be built as its classes need ("Con1Param: ..."), or nothing.
    static std::optional<std::string> RowFault(const data::AIData& dt);
};

}  // namespace ai

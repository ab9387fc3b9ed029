/*
 * Builds a rule from a table row and carries it through its life: Init makes the two conditions
 * and the action, Action runs one frame of it, and Reset puts it back on hold. The rule and its
 * action hold separate states, and Action passes the action's finish up to the rule, where the
 * owning component reads it. The factories pass parameter text on unparsed, so RowFault is meant
 * to be asked before Init, as AIComponent::InitAIData does.
 */
#include "ai/AIBase.h"

#include "ai/AIComponent.h"
#include "ai/AIConditions.h"
#include "ai/AIControlComponent.h"
#include "ai/AIMoveActions.h"
#include "ai/AIParse.h"
#include "data/tables/RowRecords.h"

namespace ai {

// ---- AIBase

void AIBase::Init(AIComponent* component, const data::AIData* dt) {
    // The row is kept by pointer, not copied, so it must outlive the rule. A null row leaves the
    // rule Finished, with no conditions and no action.
    _aiComponent = component;
    _data = dt;
    if (!dt) {
        _state = AiLogicState::Finished;
        return;
    }
    // Copied into the rule so that the component can change it for one character without writing
    // to the shared row. Such a change has to come after Init, which would overwrite it.
    Probability = dt->Probability;
    // A column value the factory does not know gives a null condition, and CheckCondition treats
    // that as met. A row with neither condition therefore passes every check.
    _con1 = AIHelper::GetCondition(static_cast<Condition>(dt->Conditional1), dt->Con1Param);
    _con2 = AIHelper::GetCondition(static_cast<Condition>(dt->Conditional2), dt->Con2Param);
    _action = AIHelper::GetAIAction(component ? component->Ctrl() : nullptr, *dt);
    if (!_action) Destroy();
}

void AIBase::Action() {
    if (!_action) {
        Destroy();
        return;
    }
    // The action runs before its state is read, so a rule that ends in this frame is already
    // Finished when the caller looks at it after the call.
    _action->Action();
    if (_action->State() == AiLogicState::Finished) Destroy();
}

bool AIBase::CheckCondition() {
    // The character is fetched on each check. Without a component the conditions are handed null.
    characters::CharacterBaseCtrl* ctrl = _aiComponent ? _aiComponent->Ctrl() : nullptr;
    if (_con1 && !_con1->CheckCondition(ctrl)) return false;
    return !_con2 || _con2->CheckCondition(ctrl);
}

// The rule goes to Hold, not Finished, while its action is told to finish. ChooseAI relies on
// this: a current rule on Hold can be replaced without asking whether it may be interrupted.
void AIBase::Reset() {
    _state = AiLogicState::Hold;
    if (_action) _action->Finish();
}

// Compares action types only. Priority is weighed earlier, in AIComponent::ChooseAI, and a rule
// without a row on either side never interrupts.
bool AIBase::CanInterruptOtherAI(const AIBase& ai) const {
    return _data && ai._data &&
           (_data->InterruptActionType == -1 || _data->InterruptActionType == ai._data->ActionType);
}

// ---- AIHelper

std::unique_ptr<ConditionBase> AIHelper::GetCondition(Condition conditionType, const std::string& param) {
    switch (conditionType) {
        case Condition::BelowHp:
            return std::make_unique<ConditionHpLimit>(param);
        case Condition::FoundEnemy:
            return std::make_unique<ConditionEnemy>(param);
        case Condition::BeAttack:
            return std::make_unique<ConditionBeAttack>(param);
        case Condition::SkillCD:
            return std::make_unique<ConditionSkillCD>(param);
        case Condition::CanGoToPlan:
            return std::make_unique<ConditionCanGoLand>(param);
        case Condition::HaveScore:
            return std::make_unique<ConditionHaveScore>(param);
        case Condition::LavaWillChange:
            return std::make_unique<ConditionLavaWillChange>(param);
        case Condition::ReceiveGuideMsg:
            return std::make_unique<ConditionReceiveGuideMsg>(param);
        default:
            return nullptr;
    }
}

std::unique_ptr<AIActionBase> AIHelper::GetAIAction(characters::CharacterBaseCtrl* ctrl,
                                                    const data::AIData& dt) {
    const std::string& p = dt.ActionParam1;
    const int i = dt.InterruptType;
    const std::string& ip = dt.InterruptParam;
    switch (static_cast<ActionType>(dt.ActionType)) {
        case ActionType::UseSkill:
            return std::make_unique<AIActionUseSkill>(ctrl, p, i, ip);
        case ActionType::GetScore:
            return std::make_unique<AIActionGetScore>(ctrl, p, i, ip);
        case ActionType::Expression:
            return std::make_unique<AIActionExpression>(ctrl, p, i, ip);
        case ActionType::Saunter:
            return std::make_unique<AIActionSaunter>(ctrl, p, i, ip);
        case ActionType::GoToLand:
            // This action and the next are not given the row's ActionParam1, so its content has no
            // effect on them and RowFault does not check it.
            return std::make_unique<AIActionGoLand>(ctrl, "", i, ip);
        case ActionType::GoToSaveLand:
            return std::make_unique<AIActionGoToSaveLand>(ctrl, "", i, ip);
        case ActionType::UseMoveSkill:
            return std::make_unique<AIActionUseMoveSkill>(ctrl, p, i, ip);
        case ActionType::GoToPos:
            return std::make_unique<AIActionGoToPos>(ctrl, p, i, ip);
        case ActionType::Stand:
            return std::make_unique<AIActionStand>(ctrl, p, i, ip);
        default:
            return std::make_unique<AIActionNone>(ctrl, p, i, ip);
    }
}

namespace {

// What a condition column needs of its parameter; empty when it is fine.
std::string ConditionFault(int condition, const std::string& param) {
    std::vector<std::string> f = ConditionFields(param);
    // Both numbers are scratch output. Only whether the parse succeeds matters here, since the
    // condition classes get the original text.
    int n = 0;
    float x = 0.0f;
    switch (static_cast<Condition>(condition)) {
        case Condition::BelowHp:
            if (!f.empty() && !ParseFloatField(f[0], x)) return "\"" + param + "\" is not a percentage";
            return {};
        case Condition::FoundEnemy:
            // No fields at all is accepted, but once there are some, two integers are needed:
            // "50|1" passes and "50" alone is a fault. Fields after the second are not looked at.
            if (!f.empty() && (f.size() < 2 || !ParseIntField(f[0], n) || !ParseIntField(f[1], n)))
                return "\"" + param + "\" is not radius|found";
            return {};
        case Condition::SkillCD:
            // Unlike the other cases, an empty parameter is a fault here, because the skill id
            // cannot be left out.
            if (f.size() < 2 || f[0].empty() || !ParseIntField(f[1], n))
                return "\"" + param + "\" is not skill id|flag";
            return {};
        case Condition::HaveScore:
            if (!f.empty() && !ParseFloatField(f[0], x)) return "\"" + param + "\" is not a range";
            return {};
        case Condition::ReceiveGuideMsg:
            if (!f.empty() && !ParseIntField(f[0], n)) return "\"" + param + "\" is not a message number";
            return {};
        default:
            return {};
    }
}

}  // namespace

std::optional<std::string> AIHelper::RowFault(const data::AIData& dt) {
    // The first fault found is returned and later columns are not examined, so a row with two
    // faults reports them one at a time.
    if (std::string f = ConditionFault(dt.Conditional1, dt.Con1Param); !f.empty()) return "Con1Param: " + f;
    if (std::string f = ConditionFault(dt.Conditional2, dt.Con2Param); !f.empty()) return "Con2Param: " + f;
    const std::vector<std::string> a = core::CommonFunction::ParseString(dt.ActionParam1);
    // Only the first field of the action parameter is checked. An empty list becomes an empty
    // string, which the skill cases below report as a missing id.
    const std::string first = a.empty() ? std::string() : a[0];
    float x = 0.0f;
    float xyz[3];
    switch (static_cast<ActionType>(dt.ActionType)) {
        case ActionType::UseSkill:
        case ActionType::UseMoveSkill:
            // The literal text null in the table counts as no skill id.
            if (first.empty() || first == "null") return "ActionParam1: no skill id";
            break;
        case ActionType::Saunter:
            // A radius must be above zero, so "0" and "-3" are rejected although they parse as
            // numbers.
            if (!ParseFloatField(first, x) || x <= 0.0f)
                return "ActionParam1: \"" + dt.ActionParam1 + "\" is not a radius";
            break;
        case ActionType::GoToPos:
            if (!ParseVectorField(first, xyz))
                return "ActionParam1: \"" + dt.ActionParam1 + "\" is not x,y,z";
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace ai

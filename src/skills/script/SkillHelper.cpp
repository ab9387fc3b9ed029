/*
 * Turns statement names and argument lists into trigger and condition objects for the skill
 * script. Triggers come from a table of factories indexed by TriggerType, which fills itself with
 * the built-in classes on first access, so lookups need no set-up call. GetTrigger makes the
 * object and then has it read its arguments, while GetCondition picks a class by the numeric code
 * in argument 0 and initialises it.
 */
#include "skills/script/SkillHelper.h"

#include <array>

#include "core/util/DebugGame.h"
#include "core/util/ValueParseTool.h"
#include "skills/script/ConditionType.h"
#include "skills/script/EffectTriggers.h"
#include "skills/script/HitTriggers.h"
#include "skills/script/MotionStatements.h"
#include "skills/script/SkillTriggerBase.h"
#include "skills/script/SkillTriggerCondition.h"

namespace skills {

namespace {
std::array<SkillHelper::TriggerFactory, kTriggerTypeCount>& Factories() {
    static std::array<SkillHelper::TriggerFactory, kTriggerTypeCount> table;
    static bool builtIns = false;
    if (!builtIns) {
        // Set before the call: RegisterBuiltIns comes back here through RegisterTrigger, and a
        // flag still false would recurse without end.
        builtIns = true;
        SkillHelper::RegisterBuiltIns();
    }
    return table;
}
}  // namespace

// Each group of statements enters its classes from its own file.
void SkillHelper::RegisterBuiltIns() {
    RegisterEffectTriggers();
    RegisterHitTriggers();
    RegisterMotionStatements();
}

void SkillHelper::RegisterTrigger(TriggerType type, TriggerFactory factory) {
    // Slot 0 is never filled; a type outside 1 to kTriggerTypeCount - 1 is dropped silently.
    const int v = static_cast<int>(type);
    if (v <= 0 || v >= kTriggerTypeCount) return;
    // Factories() loads the built-ins before this assignment, so a class entered early is not
    // overwritten by that first fill.
    Factories()[static_cast<size_t>(v)] = std::move(factory);
}

bool SkillHelper::HasTrigger(TriggerType type) {
    const int v = static_cast<int>(type);
    return v > 0 && v < kTriggerTypeCount && static_cast<bool>(Factories()[static_cast<size_t>(v)]);
}

std::shared_ptr<SkillTriggerBase> SkillHelper::GetTrigger(SubSkillBase& subSkill, std::string_view name,
                                                          std::vector<std::string> arguments, int index) {
    const std::optional<TriggerType> type = TriggerTypeFromName(name);
    if (!type || *type == TriggerType::None) return nullptr;
    const TriggerFactory& factory = Factories()[static_cast<size_t>(*type)];
    if (!factory) {
        core::DebugGame::Log("statement " + std::string(name) + " has no trigger class yet");
        return nullptr;
    }
    std::shared_ptr<SkillTriggerBase> trigger = factory();
    if (!trigger) return nullptr;
    try {
        trigger->ParseParam(subSkill, std::move(arguments), index);
    } catch (...) {
        // Nothing of a statement that could not be read stays connected: End releases what
        // its ParseParam registered on the sub-skill's bus before the failure.
        try {
            trigger->End();
        } catch (...) {
        }
        // The inner handler has finished by now, so this rethrows the ParseParam failure and not
        // one raised by End.
        throw;
    }
    return trigger;
}

std::unique_ptr<SkillTriggerConditionBase> SkillHelper::GetCondition(
    const std::vector<std::string>& arguments) {
    if (arguments.empty()) return nullptr;
    std::unique_ptr<SkillTriggerConditionBase> condition;
    switch (static_cast<ConditionType>(core::ValueParseTool::ToInt(arguments[0]))) {
        case ConditionType::Time:
            condition = std::make_unique<SkillTriggerCondition_Time>();
            break;
        case ConditionType::BeHit:
            condition = std::make_unique<SkillTriggerCondition_BeHit>(100);
            break;
        case ConditionType::Dead:
            condition = std::make_unique<SkillTriggerCondition_Dead>();
            break;
        case ConditionType::Broadcast:
            condition = std::make_unique<SkillTriggerCondition_Broadcast>();
            break;
        default:
            return nullptr;
    }
    // If Init throws, the unique_ptr frees the condition and the exception reaches the caller.
    condition->Init(arguments);
    return condition;
}

}  // namespace skills

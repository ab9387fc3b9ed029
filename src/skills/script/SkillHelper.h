#pragma once
// The statement factory and the condition factory of the skill script.
//
// Every statement shares argument positions 0 to 4: [0] the condition code (100 Time,
// 101 BeHit, 102 Dead, 103 Broadcast), [1] its parameter (Time: the delay in seconds),
// [2] to [4] reserved and blank. A statement's own arguments start at ParamCount.
//
// Each statement kind's class is entered in one table (RegisterTrigger) by the code that
// defines it; a kind whose class is not entered yet makes no trigger (a debug line says so).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skills/script/TriggerType.h"

namespace characters {
class CharacterBaseCtrl;
}

namespace skills {

class BuffBase;
class SkillEffect;
class SubSkillBase;
class SkillTriggerBase;
class SkillTriggerConditionBase;

class SkillHelper {
public:
    static constexpr int ParamCount = 5;

    using TriggerFactory = std::function<std::shared_ptr<SkillTriggerBase>()>;

    // Enters the class of a statement kind (1 to 36); an empty factory removes it.
    static void RegisterTrigger(TriggerType type, TriggerFactory factory);
    // Enters the classes the skill script defines (done before the table's first use; a call
    // enters them again over whatever a test put in their place).
    static void RegisterBuiltIns();
    static bool HasTrigger(TriggerType type);

    // The trigger of one statement, its arguments read: null for None, for a name that is
    // no statement kind and for a kind without a class. Failures of the arguments pass to
    // the caller (ScriptError or core::FormatError).
    static std::shared_ptr<SkillTriggerBase> GetTrigger(SubSkillBase& subSkill, std::string_view name,
                                                        std::vector<std::string> arguments, int index);

    // The start condition of argument 0, initialised with the arguments; null for a code
    // other than 100 to 103. A blank or non-numeric code raises core::FormatError.
    static std::unique_ptr<SkillTriggerConditionBase> GetCondition(const std::vector<std::string>& arguments);

    // A new buff of the effect's type for the character, initialised and not started; null
    // for a type without a buff class, a debuff on an immune character, or a push refused
    // while a haul runs. Some types first finish the character's conflicting buffs.
    static std::unique_ptr<BuffBase> CreateBuff(characters::CharacterBaseCtrl* c, const std::string& buffId,
                                                const SkillEffect& info);
};

}  // namespace skills

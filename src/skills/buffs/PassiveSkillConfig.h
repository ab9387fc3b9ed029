#pragma once
// The passive skill table, in its least form: the table's map exists and stays empty (its
// rows, their conditions and their rune descriptions come with the passive skills). The
// special skill builders are in SpecialSkillConfig.h.

#include <map>
#include <memory>
#include <string>

#include "skills/buffs/SpecialSkillConfig.h"
#include "skills/script/ConditionType.h"

namespace skills {

class SkillTriggerConditionBase;

class PassiveSkillConfig {
public:
    struct PassiveConfigItem {
        ConditionType Type = ConditionType::Time;
        std::shared_ptr<SkillTriggerConditionBase> Condition;  // shared by every holder of the passive
        std::string SkillId;
    };

    PassiveSkillConfig() = default;
    // Fills Dic with the passive skills; nothing yet.
    void Init() {}

    std::map<std::string, PassiveConfigItem> Dic;  // passive id to its row
};

}  // namespace skills

#pragma once
// The passive skill table and the special skill builders, in their least form: the table's
// map exists and stays empty (its rows, their conditions and their rune descriptions come
// with the passive skills), and the special builders have nothing to set up.

#include <map>
#include <memory>
#include <string>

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

class SpecialSkillConfig {
public:
    void Init() {}
};

}  // namespace skills

// The shipped AI data as the rule engine builds it: every rule parses as its classes need and
// every skill a rule names is built by the rune data (the weapons' own skills are built by the
// weapon skill scripts, not from rune ids).

#include <gtest/gtest.h>

#include "ai/AIBase.h"
#include "core/util/CommonFunction.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillTables.h"
#include "match/MatchFixture.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"

namespace {

class ShippedRulesTest : public matchtest::MatchTest {};

TEST_F(ShippedRulesTest, EveryRuleBuildsAndEverySkillItNamesIsBuilt) {
    const data::AIDataList& rules = data::AIDataList::Instance();
    ASSERT_FALSE(rules.refList.empty());
    std::vector<std::string> skills;
    for (const data::AIData& rule : rules.refList) {
        const auto fault = ai::AIHelper::RowFault(rule);
        EXPECT_FALSE(fault.has_value()) << "rule " << rule.Id << ": " << fault.value_or("");
        if (rule.ActionType == 1 || rule.ActionType == 8) skills.push_back(rule.ActionParam1);
        for (auto [condition, param] : {std::pair{rule.Conditional1, rule.Con1Param},
                                        std::pair{rule.Conditional2, rule.Con2Param}})
            if (condition == 5) skills.push_back(core::CommonFunction::ParseString(param)[0]);
    }
    for (const std::string& id : skills) {
        if (data::RefWeaponList::Instance().IsWeapon(id)) continue;
        std::shared_ptr<skills::RuneSkillData> dt = skills::ParseSkillTxt::Instance().AddRuneSkillData(id);
        ASSERT_NE(dt, nullptr) << id;
        EXPECT_TRUE(dt->IsBuilt()) << id << ": " << dt->BuildError();
    }
}

}  // namespace

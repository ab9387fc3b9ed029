// The skill definitions written in code: Init registers none; each builder enters its
// record once (a second run keeps the first) with the display row it names.

#include <gtest/gtest.h>

#include <string>

#include "data/tables/RuneTables.h"
#include "data/tables/SkillTables.h"
#include "skills/buffs/SpecialSkillConfig.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"
#include "support/EngineFixture.h"

namespace {

// Runs the skill builders and reads back what they leave in two shared stores: the record
// dictionary, keyed by id string, and the list of display rows, looked up by number. A builder's
// return value tells whether it entered its record. Both stores outlive a test, so TearDown erases
// the ids and empties the lists; otherwise a later test's builder would find its id taken and
// return false.
class SpecialSkillConfigTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        auto& dic = skills::ParseSkillTxt::Instance().RuneSkillDic;
        for (const char* id : {"2000011", "2000012", "2000013", "2000014", "2000015", "10000010", "10000011",
                               "10000012", "10000013", "10000014", "10000015"})
            dic.erase(id);
        data::RefRuneSkillDataList::Instance().InitLogout();
        data::RefSkillList::Instance().InitLogout();
        EngineTest::TearDown();
    }
    // Uses find, not the index operator, because indexing would insert an empty entry for a
    // missing id and change the dictionary under test.
    std::shared_ptr<skills::RuneSkillData> Record(const std::string& id) {
        auto& dic = skills::ParseSkillTxt::Instance().RuneSkillDic;
        auto it = dic.find(id);
        return it == dic.end() ? nullptr : it->second;
    }
    skills::SpecialSkillConfig config;
};

TEST_F(SpecialSkillConfigTest, InitRegistersNothingAndTheBuildersStayCallable) {
    config.Init();
    EXPECT_EQ(Record("2000015"), nullptr);
    EXPECT_EQ(Record("10000012"), nullptr);
    EXPECT_TRUE(config.DarkTower());
    ASSERT_NE(Record("2000015"), nullptr);
    EXPECT_EQ(data::RefRuneSkillDataList::Instance().refList.size(), 0u) << "the tower has no display row";
    EXPECT_FLOAT_EQ(Record("2000015")->CD, 3.0f);
    // Run twice: the first record stays.
    const auto first = Record("2000015");
    EXPECT_FALSE(config.DarkTower());
    // Compares the pointers, so a rebuilt record with equal values would fail too.
    EXPECT_EQ(Record("2000015"), first);
}

TEST_F(SpecialSkillConfigTest, RecordsCarryTheirStepsDurationsAndDisplayRows) {
    // The row must be in the skill list before the builders run, since the display row takes its
    // name and description from it.
    data::RefSkillList::Instance().Add(
        R"([{"itemId":10000012,"displayName":"Mend","description":"Back in time","skillTag":"Buff"}])");
    EXPECT_TRUE(config.BossSkill_2000014());
    EXPECT_TRUE(config.PriestSkill());
    EXPECT_TRUE(config.MageSkill());
    EXPECT_TRUE(config.HunterSkill());  // no skill list row: empty texts, logged
    auto boss = Record("2000014");
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->Duration, 3.0f) << "from its first start buff";
    EXPECT_EQ(boss->SpecialId(), 2006);
    auto priest = Record("10000012");
    ASSERT_NE(priest, nullptr);
    // The step count belongs to the special kind of action data, so the cast also checks that the
    // builder chose that kind.
    auto* step = dynamic_cast<const data::SpecialRuneData*>(priest->ActionData().get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->MaxSkillStep(), 2);
    EXPECT_FLOAT_EQ(priest->StepTime(), 5.0f);
    auto* boss2 = dynamic_cast<const data::SpecialRuneData*>(boss->ActionData().get());
    EXPECT_EQ(boss2->MaxSkillStep(), 1);
    auto& rows = data::RefRuneSkillDataList::Instance();
    ASSERT_EQ(rows.refList.size(), 4u);
    auto row = rows.GetDataByID(10000012);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Name, "Mend");
    EXPECT_EQ(row->Desc, "Back in time");
    EXPECT_EQ(row->Icon, "hero_ability_4");
    EXPECT_FLOAT_EQ(row->BaseCd, 10.0f);
    // This name appears although the skill list holds only 10000012, so it doesn't come from
    // there; 10000011 shows the empty text of a missing row.
    EXPECT_EQ(rows.GetDataByID(10000015)->Name, "变羊术");
    EXPECT_EQ(rows.GetDataByID(10000011)->Name, "");
}

}  // namespace

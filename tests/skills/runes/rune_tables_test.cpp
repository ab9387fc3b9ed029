/*
 * Feeds short JSON texts to the data tables and checks the rows, lookups and log lines that come
 * out. The tables are reached through Instance() and outlive a single statement, so the expected
 * counts hold only when a test starts without rows left by another one. Tests that check the
 * status of a load call Add themselves, while the others go through the fixture's Load. Problems
 * in the data are read from the fixture's log, which names the table and, for a bad member, the
 * row and member too.
 */
#include "data/tables/RuneTables.h"

#include <gtest/gtest.h>

#include "skills/runes/RuneFixture.h"

using data::LoadStatus;
using runetest::RuneTablesTest;

namespace {

// Keys are matched by name with case ignored, so "TYPE" fills Type and "chainspeed" fills
// ChainSpeed.
TEST_F(RuneTablesTest, MembersBindWithoutRegardToCaseAndByConstructorNames) {
    Load<data::RefFlyRuneDataList>(
        R"([{"id":1001,"TYPE":3,"speed":7.5,"chainspeed":12,"DivisionSpeed":9,"distance":14,"count":2}])");
    const auto fly = data::RefFlyRuneDataList::Instance().GetDataByID(1001);
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->Type, 3);
    EXPECT_FLOAT_EQ(fly->Speed, 7.5f);
    EXPECT_FLOAT_EQ(fly->ChainSpeed, 12.0f);
    EXPECT_FLOAT_EQ(fly->Distance, 14.0f);
    EXPECT_EQ(fly->Count, 2);

    // The area's constructor names its shape actionType; a later "Type" member wins.
    Load<data::RefAreaRuneList>(R"([{"Id":2001,"actionType":4,"areaType":1,"BigSize":3},)"
                                R"( {"Id":2002,"actionType":4,"Type":1,"AreaType":2}])");
    EXPECT_EQ(data::RefAreaRuneList::Instance().GetDataByID(2001)->Type, 4);
    EXPECT_EQ(data::RefAreaRuneList::Instance().GetDataByID(2001)->AreaType, 1);
    EXPECT_EQ(data::RefAreaRuneList::Instance().GetDataByID(2002)->Type, 1);
    // Filling Type twice, as row 2002 does with 4 and then 1, is not a fault, so neither load may
    // leave a log line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RuneTablesTest, OmittedMembersKeepTheRecordDefaultsAndTheSpecialLookupCopies) {
    Load<data::RefSpecialRuneDataList>(
        R"([{"Id":3001,"Type":1,"Duration":0.4,"PointerType":5,"Pointer_SmallSize":5,"Pointer_CircleSize":6},)"
        R"( {"Id":3002,"Type":2,"MaxSkillStep":3,"StepTime":1.5,"Mutiple":4,"CanStop":true,)"
        R"(  "Start_BuffType":"11|5"}])");
    // The stored rows are read through refList because GetDataByID drops members such as
    // MaxSkillStep and would hide what was really loaded.
    const auto& rows = data::RefSpecialRuneDataList::Instance().refList;
    EXPECT_EQ(rows[0]->MaxSkillStep(), 1);
    EXPECT_FLOAT_EQ(rows[0]->StepTime, 3.0f);
    EXPECT_EQ(rows[1]->MaxSkillStep(), 3);
    EXPECT_EQ(rows[1]->Start_BuffType, "11|5");

    // The lookup hands out a fresh copy with only id, type, duration and indicator.
    const auto copy = data::RefSpecialRuneDataList::Instance().GetDataByID(3002);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), rows[1].get());
    EXPECT_EQ(copy->Type, 2);
    // Row 3002 holds 3 steps, a StepTime of 1.5 and a Mutiple of 4, yet the copy shows 1, 3.0 and
    // 0. Code that needs the real values has to go to the stored row.
    EXPECT_EQ(copy->MaxSkillStep(), 1);
    EXPECT_FLOAT_EQ(copy->StepTime, 3.0f);
    EXPECT_EQ(copy->Mutiple, 0);
    EXPECT_FALSE(copy->CanStop);
    EXPECT_EQ(copy->Start_BuffType, "");
    const auto first = data::RefSpecialRuneDataList::Instance().GetDataByID(3001);
    EXPECT_FLOAT_EQ(first->Pointer_SmallSize, 5.0f);
    EXPECT_FLOAT_EQ(first->Pointer_CircleSize, 6.0f);
    EXPECT_FLOAT_EQ(first->Duration, 0.4f);

    // The buff lookup, unlike the special one, does hand back the loaded Function_BuffType; the
    // string left out of the text reads as empty.
    Load<data::RefBuffRuneDataList>(R"([{"Id":5001,"Function_BuffType":"32"}])");
    const auto buff = data::RefBuffRuneDataList::Instance().GetDataByID(5001);
    EXPECT_EQ(buff->Function_BuffType, "32");
    EXPECT_EQ(buff->Damage_BuffType, "");
}

// The rows may sit in a "Catalog" member instead of a bare array. Rows with the same id are both
// stored and counted, but a lookup stops at the first, so 4001 gives Type 1 and the row with Type
// 5 is reachable only through the list.
TEST_F(RuneTablesTest, CatalogMemberDuplicatesAndTheFirstMatch) {
    Load<data::RefElementRuneList>(
        R"({"Catalog":[{"Id":4001,"Type":1},{"Id":4001,"Type":5},{"Id":4002,"Type":2}]})");
    auto& table = data::RefElementRuneList::Instance();
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.GetDataByID(4001)->Type, 1);
    EXPECT_EQ(table.GetDataByID(4002)->Type, 2);
    EXPECT_EQ(table.GetDataByID(4003), nullptr);
}

TEST_F(RuneTablesTest, MalformedTextKeepsEarlierRowsAndIsNotLoaded) {
    auto& table = data::RefElementRuneList::Instance();
    Load<data::RefElementRuneList>(R"([{"Id":4001,"Type":1}])");
    // The array is not closed, so the text fails as a whole: even the complete row 4002 is not
    // added and the count stays at 1.
    EXPECT_EQ(table.Add(R"([{"Id":4002,"Type":2},)"), LoadStatus::Failed);
    // The flag is false although row 4001 can still be found, so it does not tell whether the
    // table holds rows.
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Count(), 1);
    EXPECT_TRUE(table.GetDataByID(4001));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ElementRune"));
}

TEST_F(RuneTablesTest, BadMemberIsReportedByTableRowAndMemberAndKeepsItsDefault) {
    auto& table = data::RefSpecialRuneDataList::Instance();
    // A bad member costs only its own value. Both faults of the second row are reported, so the
    // first one does not end the reading of that row, and the row stays in the table.
    EXPECT_EQ(table.Add(R"([{"Id":3001,"Type":1},{"Id":3002,"Type":"two","StepTime":"long"}])"),
              LoadStatus::LoadedWithFaults);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.refList[1]->Type, 0);
    EXPECT_FLOAT_EQ(table.refList[1]->StepTime, 3.0f);
    // Rows are counted from zero, so "row 1" is the second one, Id 3002.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SpecialRuneData: row 1, member Type"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SpecialRuneData: row 1, member StepTime"));
}

// Rows that would make a compiler write a line no statement can read, or build an
// unbounded tree, are reported and left out when the table loads.
TEST_F(RuneTablesTest, RowsNoCompilerCanUseAreLeftOut) {
    auto& fly = data::RefFlyRuneDataList::Instance();
    // Types 1 and 5 are kept while 0 and 6, just outside them, are left out. The good row after
    // the bad ones still loads.
    EXPECT_EQ(
        fly.Add(R"([{"Id":1001,"Type":1},{"Id":1002,"Type":6},{"Id":1003,"Type":0},{"Id":1004,"Type":5}])"),
        LoadStatus::LoadedWithFaults);
    EXPECT_TRUE(fly.GetDataByID(1001));
    EXPECT_FALSE(fly.GetDataByID(1002));
    EXPECT_FALSE(fly.GetDataByID(1003));
    EXPECT_TRUE(fly.GetDataByID(1004));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FlyRune: row 1, member Type"));

    struct Case {
        // A single JSON object; the loop puts the array brackets around it.
        const char* row;
        bool kept;
    };
    // For Type 4 the tree size is Count + Count^2 and so on, up to the power Frequency. A total of
    // 64 passes (64 to the first power) and 84 does not. For Type 3 with a Count of 1 the edge is
    // a Frequency of 64.
    const Case perf[] = {
        {R"({"Id":1,"Type":4,"Count":2,"Frequency":5})", true},   // 2+4+8+16+32 = 62
        {R"({"Id":2,"Type":4,"Count":2,"Frequency":6})", false},  // 126
        {R"({"Id":3,"Type":4,"Count":4,"Frequency":3})", false},  // 4+16+64 = 84
        {R"({"Id":4,"Type":4,"Count":64,"Frequency":1})", true},
        {R"({"Id":5,"Type":3,"Count":1,"Frequency":64})", true},
        {R"({"Id":6,"Type":3,"Count":1,"Frequency":65})", false},
        {R"({"Id":7,"Type":2,"Count":3,"Frequency":99})", true},  // the frequency of a volley means nothing
    };
    auto& perfs = data::RefFlyPerformanceRuneList::Instance();
    int id = 0;
    for (const Case& c : perf) {
        perfs.Add(std::string("[") + c.row + "]");
        // The id is counted along with the loop, so the Ids in the array must stay 1, 2, 3 and so
        // on in order.
        EXPECT_EQ(perfs.GetDataByID(++id) != nullptr, c.kept) << c.row;
    }
    auto& area = data::RefAreaPerformanceRuneList::Instance();
    // A Count of 65 is refused here for Type 3 as well, and the smaller row beside it survives.
    EXPECT_EQ(area.Add(R"([{"Id":2103,"Type":3,"Count":65},{"Id":2104,"Type":3,"Count":3}])"),
              LoadStatus::LoadedWithFaults);
    EXPECT_FALSE(area.GetDataByID(2103));
    EXPECT_TRUE(area.GetDataByID(2104));
}

TEST_F(RuneTablesTest, RuneListSortsRowsIntoCategories) {
    Load<data::RefRuneList>(R"([{"itemId":4001,"runeType":1},{"itemId":1001,"runeType":3},)"
                            R"( {"itemId":5001,"runeType":2},{"itemId":6001,"runeType":4},)"
                            R"( {"itemId":1101,"runeType":5},{"itemId":4002,"runeType":1}])");
    auto& runes = data::RefRuneList::Instance();
    EXPECT_EQ(runes.Count(), 6);
    ASSERT_EQ(runes.ElementDataList.size(), 2u);
    // A category keeps the order of the text: 4002 is the last row loaded and the second of its
    // category.
    EXPECT_EQ(runes.ElementDataList[1]->itemId, 4002);
    EXPECT_EQ(runes.ActionList.size(), 1u);
    EXPECT_EQ(runes.BuffRuneList.size(), 1u);
    EXPECT_EQ(runes.PropertyList.size(), 1u);
    EXPECT_EQ(runes.GetDataByID(1101)->runeType, 5);  // in the list, in no category
    // From here the main list and the categories disagree, so the size of one must not be worked
    // out from the other.
    runes.InitLogout();
    EXPECT_EQ(runes.Count(), 0);
    EXPECT_EQ(runes.ElementDataList.size(), 2u);  // the categories keep their rows
}

TEST_F(RuneTablesTest, EffectRowsMatchTheTypeNameExactly) {
    // The "ball" row comes first on purpose: a lookup that ignored case would return "a" for
    // "Ball".
    Load<data::RefRuneFxDataList>(
        R"([{"Id":1,"Element":4001,"RuneSkillType":"ball","Action":1001,"Hit":"a"},)"
        R"( {"Id":2,"Element":4001,"RuneSkillType":"Ball","Action":1001,"Hit":"b"}])");
    auto& fx = data::RefRuneFxDataList::Instance();
    EXPECT_EQ(fx.GetDataByRune(4001, "Ball", 1001)->Hit, "b");
    EXPECT_EQ(fx.GetDataByRune(4001, "ball", 1001)->Hit, "a");
    EXPECT_EQ(fx.GetDataByRune(4001, "BALL", 1001), nullptr);
    EXPECT_EQ(fx.GetDataByRune(4002, "Ball", 1001), nullptr);
}

TEST_F(RuneTablesTest, RuneSkillRowByShortAndLongIds) {
    // The long id further down is built from an element, a special and an effect row, so these
    // tables are filled before it is looked up.
    Load<data::RefElementRuneList>(R"([{"Id":4001,"Type":1}])");
    Load<data::RefSpecialRuneDataList>(R"([{"Id":3002,"Type":2}])");
    Load<data::RefRuneFxDataList>(
        R"([{"Element":4001,"RuneSkillType":"Special","Action":3002,"FxScale":1}])");
    Load<data::RefRuneSkillDataList>(
        R"([{"Id":30000002,"Name":"weapon"},)"
        R"( {"Id":7,"Name":"Fire Dash","ActionId":3002,"ElementId":4001,"SpecialId":2001}])");
    auto& table = data::RefRuneSkillDataList::Instance();
    EXPECT_EQ(table.GetDataByRuneSkillId("30000002")->Name, "weapon");
    EXPECT_EQ(table.GetDataByRuneSkillId("7")->Name, "Fire Dash");
    // Action and element together find the same row that the short id 7 finds.
    EXPECT_EQ(table.GetDataByRuneSkillId(3002, 4001)->Id, 7);
    // A long id goes through its definition, which the registry builds and keeps.
    const auto row = table.GetDataByRuneSkillId("3002400100000000");
    // The failure message shows the last log line; the empty check is needed because back() on an
    // empty list is undefined.
    ASSERT_TRUE(row) << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_EQ(row->Id, 7);
    EXPECT_EQ(row->BuffIcon, "");  // a rune skill id has no buff rune data
    EXPECT_TRUE(skills::ParseSkillTxt::Instance().GetRuneSkillData("3002400100000000"));
    // The digits after 3002 now give element 4002, for which no row was loaded, so the result is
    // null.
    EXPECT_EQ(table.GetDataByRuneSkillId("3002400200000000"), nullptr);
    EXPECT_EQ(table.GetDataByRuneSkillId("30000003"), nullptr);
}

}  // namespace

namespace {

// Changing the step count of a two-step special is reported (the value is kept anyway).
TEST_F(RuneTablesTest, ChangingATwoStepSpecialIsReported) {
    data::SpecialRuneData special(3001, 1, 0.4f, 5, 5.0f, 5.0f);
    special.SetMaxSkillStep(2);
    // The first change, to 2, is silent; only moving away from 2 is reported.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    special.SetMaxSkillStep(3);
    EXPECT_EQ(special.MaxSkillStep(), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "3???????????"));
}

}  // namespace

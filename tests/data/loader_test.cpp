// The table loader: asset forms, bad assets and rows, the load list and its order.

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "data/DataSeams.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillInfoTables.h"
#include "data/tables/SkillTables.h"
#include "data/tables/UnlistedTables.h"
#include "engine/Log.h"

namespace {

using data::LoadStatus;
using data::RefCountryList;

// Adds nothing to the base fixture but a suite name. The tables under test are singletons, so a
// test that needs a fresh one has to reset it itself.
class LoaderTest : public datatest::DataTest {};

// One asset text and what the loader should make of it. A null text and an empty one are different
// cases: the first writes no file, the second writes a file with nothing in it.
struct AssetCase {
    const char* label;
    const char* text;  // null: no asset file at all
    LoadStatus status;
    // Rows held after the load, which can be fewer than the rows in the text.
    int rows;
    const char* fault;  // a fragment of the reported fault ("" when none)
};

TEST_F(LoaderTest, AssetFormsAndBadAssets) {
    // A fault in the whole text fails the load with 0 rows, while a fault in one row only marks
    // it. A row that is no object is dropped, so 3 entries give 2 rows; a row with a bad member is
    // kept, so 2 stay 2. Row numbers in faults count from 0.
    const AssetCase cases[] = {
        {"bare array", R"([{"Id":1,"ShortName":"US"},{"Id":2,"ShortName":"FR"}])", LoadStatus::Loaded, 2, ""},
        {"catalog", R"({"Catalog":[{"Id":1,"ShortName":"US"},{"Id":2,"ShortName":"FR"}]})",
         LoadStatus::Loaded, 2, ""},
        {"object without catalog", R"({"Rows":[{"Id":1}]})", LoadStatus::Failed, 0, "no array of rows"},
        {"blank catalog", R"({"Catalog":"  "})", LoadStatus::Failed, 0, "no array of rows"},
        {"empty text", "", LoadStatus::Failed, 0, "empty"},
        {"malformed", R"([{"Id":1,"ShortName":"US"},)", LoadStatus::Failed, 0, "not JSON"},
        {"missing asset", nullptr, LoadStatus::Failed, 0, "missing"},
        {"row that is no object", R"([{"Id":1,"ShortName":"US"},7,{"Id":3,"ShortName":"DE"}])",
         LoadStatus::LoadedWithFaults, 2, "row 1: is not an object"},
        {"member of the wrong type", R"([{"Id":"one","ShortName":"US"},{"Id":2,"ShortName":5}])",
         LoadStatus::LoadedWithFaults, 2, "row 0, member Id"},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Called in each round because the missing-asset case relies on a root without the
        // CountryList file that the case before it wrote.
        UseTempAssets();
        if (c.text) WriteAsset("CountryList", c.text);
        RefCountryList& table = RefCountryList::Instance();
        // The table is a singleton and still holds the previous case's rows and status; this puts
        // it back before Init loads again.
        table.InitLogout();
        // Errors from earlier cases would otherwise satisfy or spoil the log checks below.
        log->Clear();
        table.Init();
        EXPECT_EQ(table.Status(), c.status);
        // Loaded with faults still counts as loaded, so callers that ask only IsLoaded go on with
        // the rows that could be read.
        EXPECT_EQ(table.IsLoaded(),
                  c.status == LoadStatus::Loaded || c.status == LoadStatus::LoadedWithFaults);
        EXPECT_EQ(table.Count(), c.rows);
        // Tests the first character: an empty fragment means that no error at all may be logged.
        if (*c.fault) {
            // The engine's error log names the asset and the fault.
            EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "RefPlayFabData/CountryList"));
            EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.fault)) << c.fault;
        } else {
            EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
        }
    }
}

TEST_F(LoaderTest, BadMemberKeepsItsDefaultAndTheRestOfTheRow) {
    UseTempAssets();
    WriteAsset("CountryList", R"([{"Id":"one","ShortName":"US"},{"Id":2,"ShortName":5}])");
    RefCountryList& table = RefCountryList::Instance();
    table.Init();
    ASSERT_EQ(table.Count(), 2);
    // The text "one" cannot become a number, so Id stays 0, but the ShortName beside it is still
    // read.
    EXPECT_EQ(table.refList[0].Id, 0);
    EXPECT_EQ(table.refList[0].ShortName, "US");
    EXPECT_EQ(table.refList[1].Id, 2);
    EXPECT_EQ(table.refList[1].ShortName, "");
    ASSERT_EQ(table.Faults().size(), 2u);
    // Faults are kept in row order, one for each bad member here, so index 1 belongs to the second
    // row.
    EXPECT_NE(table.Faults()[1].find("row 1, member ShortName"), std::string::npos);
}

TEST_F(LoaderTest, MemberNamesMatchExactlyFirstThenWithoutCase) {
    data::AIDataList& rules = data::AIDataList::Instance();
    // Add parses rows straight from text, with no asset file, and returns the resulting status.
    EXPECT_EQ(rules.Add(R"([{"id":4,"PRIORITY":7},{"Id":5,"id":6}])"), LoadStatus::Loaded);
    ASSERT_EQ(rules.Count(), 2);
    EXPECT_EQ(rules.refList[0].Id, 4);
    EXPECT_EQ(rules.refList[0].Priority, 7);
    // This row has both Id and id. The exact spelling wins, giving 5; the match without case
    // serves only when no exact name is there, as in the first row.
    EXPECT_EQ(rules.refList[1].Id, 5);
}

TEST_F(LoaderTest, ANotReadMemberStaysAtItsDefault) {
    data::RefModelList& heroes = data::RefModelList::Instance();
    heroes.Add(R"([{"Id":3,"catchwordLanguageID":9,"FrequencyCount":2,"ProgParams":1.5}])");
    ASSERT_EQ(heroes.Count(), 1);
    // The row gives 9, yet the member stays 0 because the loader does not read it.
    EXPECT_EQ(heroes.refList[0].catchwordLanguageID, 0);
    EXPECT_FLOAT_EQ(heroes.refList[0].FrequencyCount, 2.0f);  // a whole number reads as a decimal
    EXPECT_FLOAT_EQ(heroes.refList[0].ProgParams, 1.5f);
}

TEST_F(LoaderTest, LoadListHoldsTheThirtyTwoTablesInOrder) {
    // The order is part of the contract: tables load in this sequence, and load problems are
    // reported in it too.
    const char* expected[] = {
        "WingsList",           "ModelList",       "PrivilegeList",   "LevelUpList",        "TaskList",
        "Rank_List",           "Music_List",      "LanguageList",    "PowerList",          "WeaponList",
        "Skill_List",          "Shop_List",       "Gift_List",       "AIConfig",           "AIData",
        "MedalRankLevel_List", "Lottery_List",    "RandomName_List", "RuneSkillData",      "ElementRune",
        "BuffRuneData",        "SpecialRuneData", "FlyRune",         "FlyPerformanceRune", "RuneFxData",
        "PropertyRune",        "AreaRune",        "AreaPerformance", "PassiveData",        "Rune_List",
        "GiftThrowerConfig",   "CountryList"};
    data::MgrRefData& mgr = data::MgrRefData::CreateInstance();
    mgr.Init();
    // Stops the test on a wrong size, since the loop below indexes all 32 entries.
    ASSERT_EQ(mgr.loadingList().size(), 32u);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(mgr.loadingList()[i]->AssetPath(), expected[i]) << i;
}

TEST_F(LoaderTest, StartLoadLoadsEveryTableOnceAndCallsBackOnce) {
    data::MgrRefData& mgr = data::MgrRefData::CreateInstance();
    mgr.Init();
    int calls = 0;
    int heroesAtCallback = 0;
    // The load finishes inside this call: the checks follow without running a frame, and the
    // lambda can hold the locals by reference.
    mgr.StartLoad2([&] {
        ++calls;
        heroesAtCallback = data::RefModelList::Instance().Count();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_GT(heroesAtCallback, 0);  // every table is in before the completion runs
    // The list is used up by the load, so another load needs Init first, as done further down.
    EXPECT_FALSE(mgr.HasLoadingList());
    EXPECT_TRUE(mgr.loadingList().empty());
    // Checks the registered tables themselves, because the loading list is empty by now.
    for (data::RefBase* table : data::MgrRefData::RegisteredTables())
        EXPECT_TRUE(table->IsLoaded()) << table->AssetPath();
    EXPECT_TRUE(mgr.LastLoadProblems().empty());

    mgr.Init();
    mgr.StartLoad2(nullptr);  // a missing completion is skipped
    EXPECT_FALSE(mgr.HasLoadingList());
}

TEST_F(LoaderTest, AFailedTableIsNamedAndTheRestStillLoad) {
    UseTempAssets();
    // Cut off after the first row, so the text is not valid JSON.
    WriteAsset("ModelList", R"([{"Id":1},)");
    WriteAsset("CountryList", R"([{"Id":1,"ShortName":"US"}])");
    data::MgrRefData& mgr = data::MgrRefData::CreateInstance();
    mgr.Init();
    mgr.StartLoad2(nullptr);
    EXPECT_EQ(data::RefModelList::Instance().Status(), LoadStatus::Failed);
    // CountryList is last in the load order and ModelList second, so a failure early on does not
    // stop the later tables.
    EXPECT_TRUE(data::RefCountryList::Instance().IsLoaded());  // after the failed one in the list
    const auto problems = mgr.LastLoadProblems();
    // Of 32 tables only CountryList loads: 1 malformed and 30 missing make 31 problems.
    ASSERT_EQ(problems.size(), 31u);  // the other thirty are missing from this root
    // Problems follow the load order: index 0 is the missing WingsList, index 1 is ModelList.
    EXPECT_EQ(problems[1].asset, "ModelList");
    EXPECT_NE(problems[1].faults.at(0).find("not JSON"), std::string::npos);
}

}  // namespace

namespace {

class UnlistedTableTest : public datatest::DataTest {};

TEST_F(UnlistedTableTest, ATableOutsideTheLoadListStaysEmptyAndNotLoaded) {
    data::RefSkillInfoList& info = data::RefSkillInfoList::Instance();
    // Rows added by an earlier test would survive in the singleton and hide that the full load
    // leaves this table alone.
    info.Unload();
    data::LoadAllReferenceTables(nullptr);
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(info.Count(), 0);
    // A lookup that finds no row returns null, also on an empty table, so callers must check
    // before using the result.
    EXPECT_EQ(info.GetRefSkillInfoBySkillId(1007), nullptr);
    EXPECT_EQ(info.GetRefSkillInfoById(1), nullptr);
    // It reads rows like any other table when given some.
    info.Add(R"([{"id":1,"skillId":1007,"skillValueRate":0.5,"skillDoNotMoveWhenAttack":true}])");
    ASSERT_NE(info.GetRefSkillInfoBySkillId(1007), nullptr);
    EXPECT_TRUE(info.GetRefSkillInfoBySkillId(1007)->skillDoNotMoveWhenAttack);
    // Takes the added rows out again, so that later tests find the table empty.
    info.Unload();
}

}  // namespace

namespace {

class OlderTablesTest : public datatest::DataTest {};

// First the lookups on empty tables, then the season and medal lookups on rows added by hand.
TEST_F(OlderTablesTest, UnlistedTablesFindNothingAndTheirLookupsWorkOnRows) {
    data::RefSeasonList::Instance().Unload();
    data::LoadAllReferenceTables(nullptr);
    EXPECT_FALSE(data::RefSeasonList::Instance().IsLoaded());
    EXPECT_EQ(data::RefSeasonList::Instance().GetRefSeasonBySeasonId(1), nullptr);
    // This lookup returns a number, so it reports a missing row as -1 where the others return
    // null.
    EXPECT_EQ(data::RefRefreshCostList::Instance().GetNormalTradeRefreshCost(1), -1);
    EXPECT_EQ(data::RefMapList::Instance().GetRandomMapInfo(), nullptr);

    data::RefSeasonList& seasons = data::RefSeasonList::Instance();
    // The two seasons meet on 1 January 2026, and the dates come in two forms, with dashes alone
    // or with slashes and a time. Both have to parse for the checks below to hold.
    seasons.Add(R"([{"SeasonId":1,"StartTime":"2025-12-01","EndTime":"2026/01/01 00:00:00"},
                   {"SeasonId":2,"StartTime":"2026-01-01","EndTime":"2026-02-01"}])");
    engine::LocalDateTime day;
    day.year = 2026;
    day.month = 1;
    day.day = 1;
    // The start day belongs to a season and the end day does not, so a day on the border matches
    // exactly one of them.
    EXPECT_EQ(seasons.GetThisSeasonByServerTime(day)->SeasonId, 2);  // an end date is not in its season
    day.year = 2025;
    day.month = 12;
    day.day = 31;
    EXPECT_EQ(seasons.GetThisSeasonByServerTime(day)->SeasonId, 1);

    data::RefMedalList& medals = data::RefMedalList::Instance();
    medals.Add(R"([{"itemId":1,"rewards":"a;b","vipRewards":"v","runeData":"r","vipRuneData":"vr"},
                  {"itemId":2,"rewards":"","vipRewards":"w;"},{"itemId":3,"rewards":"c"}])");
    // Each reward list is split at the semicolons into one part per reward. Item 1 gives a, b and
    // the VIP part v; item 2 gives nothing for its empty rewards and only w for "w;", as the
    // trailing empty piece is dropped. Item 3 is outside the range, so 4 parts.
    const auto parts = medals.GetRefMedalListByLvl(0, 2);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].rewards, "a");
    EXPECT_EQ(parts[1].rewards, "b");
    EXPECT_EQ(parts[2].isVip, 1);
    // A VIP part takes its rune data from vipRuneData, not from runeData.
    EXPECT_EQ(parts[2].runeData, "vr");
    EXPECT_EQ(parts[3].rewards, "w");
    // Both singletons were filled by hand and are emptied for the tests that follow.
    seasons.Unload();
    medals.Unload();
}

}  // namespace

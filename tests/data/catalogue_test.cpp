// Lookups of the reference tables that do more than find a row by key.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "core/util/RandomTool.h"
#include "data/DataFixture.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillInfoTables.h"
#include "data/tables/SkillTables.h"

namespace {

using namespace data;

class CatalogueTest : public datatest::DataTest {};

// The three tables name their language columns differently, yet one profile setting must pick the
// matching column in each. An unknown language such as "Klingon" falls back to the Chinese column.
TEST_F(CatalogueTest, TextsAndRowGettersFollowTheProfileLanguage) {
    RefLanguageList& texts = RefLanguageList::Instance();
    texts.Add(R"([{"itemId":7,"name":"中","english":"en","traditional":"繁"}])");
    RefRankList& ranks = RefRankList::Instance();
    ranks.Add(R"([{"itemId":1,"displayName":"青铜","description":"Bronze","chinese2":"青銅"}])");
    RefWingsList::Instance().Add(R"([{"Id":1,"Name":"翼","Name_TW":"翼TW","Name_EN":"Wings"}])");
    const struct {
        const char* language;
        const char* text;
        const char* rank;
        const char* wings;
    } cases[] = {
        {"Chinese", "中", "青铜", "翼"},
        {"English", "en", "Bronze", "Wings"},
        {"Chinese2", "繁", "青銅", "翼TW"},
        {"Klingon", "中", "青铜", "翼"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        GameDataManager::SetSystemLanguage(c.language);
        EXPECT_EQ(texts.GetNewLanguage(7), c.text);
        EXPECT_EQ(ranks.refList[0].GetName(), c.rank);
        EXPECT_EQ(RefWingsList::Instance().GetDataByID(1)->GetWingsName(), c.wings);
    }
    // An id without a row gives an empty text, not an error.
    EXPECT_EQ(texts.GetNewLanguage(8), "");
}

// A tier includes its lessExp and excludes its upExp, so 99 points give tier 10 and 100 points
// give tier 20.
TEST_F(CatalogueTest, RankTierByPoints) {
    RefRankList& ranks = RefRankList::Instance();
    ranks.Add(R"([{"itemId":10,"lessExp":0,"upExp":100},{"itemId":20,"lessExp":100,"upExp":200},
                 {"itemId":30,"lessExp":200,"upExp":300}])");
    // The value 300 equals the last row's upExp and finds no tier, but 500 and 9999 get the last
    // row although they lie beyond its range. Below zero there is no tier either. Here -1 stands
    // for a null row.
    const std::pair<int, int> cases[] = {{0, 10},   {99, 10}, {100, 20}, {299, 30},
                                         {300, -1}, {-1, -1}, {500, 30}, {9999, 30}};
    for (auto [points, tier] : cases) {
        RefNewRank* row = ranks.GetCurrRank(points);
        EXPECT_EQ(row ? row->itemId : -1, tier) << points;
    }
}

// With 60 points and a claim for tier 10, tier 10 is claimed (status 2), tier 30 can be claimed as
// it needs 50 (status 1), and tier 40 needs 500 and stays closed (status 0). Tier 20 has no reward
// and is left out, which makes three rows.
TEST_F(CatalogueTest, RankRewardStatusFromClaimsAndPoints) {
    RefRankList& ranks = RefRankList::Instance();
    ranks.Add(R"([{"itemId":10,"rewards":5,"lessParentExp":0},{"itemId":20,"rewards":0},
                 {"itemId":30,"rewards":8,"lessParentExp":50},{"itemId":40,"rewards":9,"lessParentExp":500}])");
    GameDataManager::SetPlayerRank(60);
    const auto rows = ranks.GetRankRewardList(core::JsonUtilityPlus::ToObject(R"({"10":1})"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->rankStatus, 2);
    // The sort key is 10000 less the id, then lowered by 1000 for a claimed row or raised by
    // 100000 for a claimable one: 8990, 109970 and 9960. The rows themselves come back in table
    // order.
    EXPECT_EQ(rows[0]->sortNum, 10000 - 10 - 1000);
    EXPECT_EQ(rows[1]->rankStatus, 1);
    EXPECT_EQ(rows[1]->sortNum, 10000 - 30 + 100000);
    EXPECT_EQ(rows[2]->rankStatus, 0);
    EXPECT_EQ(rows[2]->sortNum, 10000 - 40);
}

// The upper end is the rank level plus 5: level 1 reaches hero 6 and level 10 reaches hero 15. The
// lower end does not fall below hero 1.
TEST_F(CatalogueTest, RandomModelStaysInItsRangeAndClamps) {
    RefModelList& heroes = RefModelList::Instance();
    std::string rows = "[";
    for (int id = 1; id <= 30; ++id)
        rows += (id > 1 ? "," : "") + std::string("{\"Id\":") + std::to_string(id) + "}";
    heroes.Add(rows + "]");
    const struct {
        int rankLevel, low, high;
    } cases[] = {{1, 1, 6}, {10, 1, 15}, {30, 15, 30}};  // 30 + 5 is clamped to the 30 rows
    for (const auto& c : cases) {
        std::set<int> seen;
        // The widest range here has 16 values, so with an even draw 400 tries practically cannot
        // miss either end. The set is ordered, so its first and last elements are the lowest and
        // highest hero drawn.
        for (int i = 0; i < 400; ++i) seen.insert(heroes.GetRandomModel(c.rankLevel));
        EXPECT_EQ(*seen.begin(), c.low) << c.rankLevel;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.rankLevel;
    }
    heroes.InitLogout();
    EXPECT_EQ(heroes.GetRandomModel(5), 1);  // no rows: hero 1
}

// "Player12" is skipped for its prefix and "Cove" because it is the last candidate, which leaves
// Ash and Brook.
TEST_F(CatalogueTest, NewNameSkipsPlayerNamesAndNeverTheLastCandidate) {
    RefRandomNameList& names = RefRandomNameList::Instance();
    names.Add(R"([{"itemId":1,"displayName":"Ash"},{"itemId":2,"displayName":"Player12"},
                 {"itemId":3,"displayName":"Brook"},{"itemId":4,"displayName":"Cove"}])");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(names.GetRandomNewName());
    EXPECT_EQ(seen, (std::set<std::string>{"Ash", "Brook"}));

    names.InitLogout();
    names.Add(R"([{"itemId":1,"displayName":"Player1"},{"itemId":2,"displayName":"Player2"}])");
    const std::string made = names.GetRandomNewName();
    // With nothing but "Player" names there is no candidate, so the table makes up a name of five
    // capital letters or digits.
    ASSERT_EQ(made.size(), 5u);
    for (char c : made) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << made;
}

// Draws go through the core's GetRandomName, which reaches this table because SetUp plugged the
// seams. A name leaves the pool when drawn, hence three different names from three rows.
TEST_F(CatalogueTest, RobotNamesAreDistinctAndThePoolRefillsInsteadOfRunningOut) {
    RefRandomNameList& names = RefRandomNameList::Instance();
    names.Add(
        R"([{"itemId":1,"displayName":"Ash"},{"itemId":2,"displayName":"Brook"},{"itemId":3,"displayName":"Cove"}])");
    std::set<std::string> firstMatch;
    for (int i = 0; i < 3; ++i) firstMatch.insert(core::RandomTool::GetRandomName());
    EXPECT_EQ(firstMatch.size(), 3u);  // one match's robots get different names
    // More draws than names: the pool starts again from the loaded rows.
    for (int i = 0; i < 10; ++i) {
        // Ten further draws go through the three names more than once, so the pool has to refill
        // on the way. A made-up name would not be in firstMatch and would fail.
        const std::string name = core::RandomTool::GetRandomName();
        EXPECT_TRUE(firstMatch.count(name)) << name;
    }
    names.Reset();
    // The draws took names from the pool but left the loaded rows alone, so the count is still 3.
    EXPECT_EQ(names.Count(), 3);

    // A table holding only the player's own nickname ends the draw with a made-up name.
    names.InitLogout();
    // Excludes the one row of the table below. The draw must then end with a made-up name of five
    // characters instead of searching on for a free one.
    GameDataManager::SetPlayerNickname("Ash");
    names.Add(R"([{"itemId":1,"displayName":"Ash"}])");
    EXPECT_EQ(core::RandomTool::GetRandomName().size(), 5u);
}

// Neither row is "US", so the count for "US" measures the fallback alone. The bound of 640 in 1000
// is loose enough for chance, and both rows must still turn up.
TEST_F(CatalogueTest, RandomCountryIsMostlyTheFallback) {
    RefCountryList& countries = RefCountryList::Instance();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(countries.GetRandomCountry(), "US");  // empty table
    countries.Add(R"([{"Id":1,"ShortName":"FR"},{"Id":2,"ShortName":"DE"}])");
    std::map<std::string, int> counts;
    for (int i = 0; i < 1000; ++i) ++counts[countries.GetRandomCountry()];
    EXPECT_GE(counts["US"], 640);
    EXPECT_GT(counts["FR"], 0);
    EXPECT_GT(counts["DE"], 0);
    // The core's flag draw comes from this table once the seam is plugged.
    EXPECT_EQ(core::CommonFunction::GetOtherFlag("someone").size(), 2u);
}

// The first call stores the plug-in's answer in the profile; a country set afterwards replaces it
// and is what the next call returns.
TEST_F(CatalogueTest, LocalCountryIsAskedOnceAndStored) {
    RefCountryList& countries = RefCountryList::Instance();
    EXPECT_EQ(countries.GetLocalCountry(), "US");  // the stand-in plug-in's default
    countries.SetLocalCountry("JP");
    EXPECT_EQ(countries.GetLocalCountry(), "JP");
}

// The sort key puts quests ready to claim first, then those in progress, then claimed ones and
// those without an entry; within a group the id decides.
TEST_F(CatalogueTest, QuestSortKeys) {
    RefTaskList& tasks = RefTaskList::Instance();
    tasks.Add(
        R"([{"id":1,"taskType":1,"iconName":"1","taskCount":5},{"id":2,"taskType":1,"iconName":"2","taskCount":2},
                 {"id":3,"taskType":1,"iconName":"1","taskCount":1},{"id":4,"taskType":1,"iconName":"1","taskCount":1},
                 {"id":101,"taskType":2,"iconName":"3","taskModel":5,"taskCount":1},
                 {"id":102,"taskType":2,"iconName":"3","taskModel":9,"taskCount":1}])");
    // Icon "1" quests count merges and icon "2" quests count ads, so quest 1 stands at 3 of 5 and
    // quest 2 at 2 of 2.
    GameDataManager::SetPlayerDaliySynthesisNum(3);
    GameDataManager::SetPlayerDaliyAdsNum(2);
    const core::JsonValue daily = core::JsonUtilityPlus::ToObject(
        R"({"1":{"TaskType":"1","TaskStatus":0},"2":{"TaskType":"2","TaskStatus":0},"3":{"TaskType":"1","TaskStatus":1}})");
    // Type 1 keeps the first four rows and drops 101 and 102. Daily quests need no hero records,
    // so a null value is passed for them.
    const auto rows = tasks.GetTasksByTaskType(1, daily, core::JsonValue(nullptr));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->sortNum, 2000 - 1);   // 3 of 5 merges: in progress
    EXPECT_EQ(rows[1]->sortNum, 2 + 10000);  // 2 of 2 ads: ready
    EXPECT_EQ(rows[2]->sortNum, 1000 - 3);   // claimed: below every open quest
    // Quest 4 needs one merge and three were made, but without an entry in the daily data it is
    // not ready: 996, not 10004.
    EXPECT_EQ(rows[3]->sortNum, 1000 - 4);   // no entry
    // The records are keyed by hero id, which a lasting quest names in taskModel. Hero 5 was had
    // once, which fulfils quest 101 and gives 10101; hero 9 has no record, so quest 102 stays at
    // 1898.
    const core::JsonValue records = core::JsonUtilityPlus::ToObject(R"({"5":{"AllHadCount":1}})");
    const auto lasting = tasks.GetTasksByTaskType(
        2, core::JsonUtilityPlus::ToObject(R"({"101":{"TaskStatus":0},"102":{"TaskStatus":0}})"), records);
    ASSERT_EQ(lasting.size(), 2u);
    EXPECT_EQ(lasting[0]->sortNum, 101 + 10000);
    EXPECT_EQ(lasting[1]->sortNum, 2000 - 102);  // no record of hero 9
}

// The gain level belongs to itemType 1 and the discount level to itemType 0. At gain 1 and
// discount 0 the next steps are 102 and 201, so they lead; 103 and 202 lie further off, and the
// owned 101 goes last.
TEST_F(CatalogueTest, PrivilegeListsSortNextLevelFirst) {
    RefPrivilegeList& privileges = RefPrivilegeList::Instance();
    privileges.Add(R"([{"id":101,"itemType":1},{"id":102,"itemType":1},{"id":103,"itemType":1},
                      {"id":201,"itemType":0},{"id":202,"itemType":0}])");
    GameDataManager::SetPlayerGainLevel(1);
    GameDataManager::SetPlayerDiscountLevel(0);
    std::vector<int> order;
    for (PrivilegeData* row : privileges.GetListSort()) order.push_back(row->id);
    EXPECT_EQ(order, (std::vector<int>{102, 201, 103, 202, 101}));
    order.clear();
    for (PrivilegeData* row : privileges.GetListSort2()) order.push_back(row->id);
    // The second list ignores what is owned: it goes level by level, with itemType 0 before
    // itemType 1.
    EXPECT_EQ(order, (std::vector<int>{201, 101, 202, 102, 103}));
}

// A repeated level is a fault that the load reports, but it does not reject the table: the second
// row for level 3 is dropped and level 4 still loads.
TEST_F(CatalogueTest, GiftThrowerKeepsTheFirstRowOfALevel) {
    RefGiftThrowerConfigList& gifts = RefGiftThrowerConfigList::Instance();
    EXPECT_EQ(
        gifts.Add(
            R"([{"UnlockLevel":3,"Gift1_Level":1},{"UnlockLevel":3,"Gift1_Level":2},{"UnlockLevel":4,"Gift1_Level":2}])"),
        LoadStatus::LoadedWithFaults);
    EXPECT_EQ(gifts.Count(), 2);
    EXPECT_EQ(gifts.GetByLevel(3)->Gift1_Level, 1);
    EXPECT_EQ(gifts.GetByLevel(4)->Gift1_Level, 2);
    EXPECT_EQ(gifts.GetByLevel(5), nullptr);
}

// Rows of SkillType 0 are recipes with three element types in order; the others are the single
// passives to be combined. The offered types are the distinct values that can come next in a
// recipe matching the choices so far.
TEST_F(CatalogueTest, PassiveCombineAndOfferedTypes) {
    RefPassiveDataList& passives = RefPassiveDataList::Instance();
    passives.Add(R"([{"Id":"a","SkillType":0,"ElementType_1":1,"ElementType_2":2,"ElementType_3":3},
                    {"Id":"b","SkillType":0,"ElementType_1":1,"ElementType_2":4,"ElementType_3":3},
                    {"Id":"c","SkillType":0,"ElementType_1":2,"ElementType_2":2,"ElementType_3":1},
                    {"Id":"x","SkillType":1},{"Id":"y","SkillType":2},{"Id":"z","SkillType":3}])");
    EXPECT_EQ(passives.SubList.size(), 3u);
    // With nothing chosen, the first types of a, b and c are 1, 1 and 2, so 1 and 2 are offered.
    // Choosing x (type 1) leaves a and b, whose second types are 2 and 4. Adding y (type 2) leaves
    // a, whose third type is 3.
    EXPECT_EQ(passives.GetRandomPassivesType({}), (std::vector<int>{1, 2}));
    EXPECT_EQ(passives.GetRandomPassivesType({"x"}), (std::vector<int>{2, 4}));
    EXPECT_EQ(passives.GetRandomPassivesType({"x", "y"}), (std::vector<int>{3}));
    EXPECT_TRUE(passives.GetRandomPassivesType({"x", "y", "z"}).empty());
    PassiveData* combined =
        passives.Combine(*passives.GetDataByID("x"), *passives.GetDataByID("y"), *passives.GetDataByID("z"));
    ASSERT_NE(combined, nullptr);
    // The types 1, 2 and 3 match recipe a, which is now marked as combined and is no longer
    // offered.
    EXPECT_EQ(combined->Id, "a");
    EXPECT_EQ(passives.GetRandomType1(), (std::vector<int>{1, 2}));  // b still offers type 1
    // Recipe a would have offered type 2 here, but it is used, so b's 4 is what remains.
    EXPECT_EQ(passives.GetRandomType2(1), (std::vector<int>{4}));
    // Takes the combined marks off again and keeps the rows: a can still be looked up.
    passives.Clear();
    EXPECT_FALSE(passives.GetDataByID("a")->HasCombined);
}

// Three draws must give three different configurations and leave AIList, the pool, empty. The
// second round starts from that empty pool and so tests the refill.
TEST_F(CatalogueTest, AiConfigurationsAreDrawnWithoutReplacement) {
    AIConfigList& configs = AIConfigList::Instance();
    configs.Add(R"([{"ID":1},{"ID":2},{"ID":3}])");
    // An empty pool (before the first reset, or drawn dry) is refilled, so every robot gets one.
    for (int round = 0; round < 2; ++round) {
        std::set<int> drawn;
        for (int i = 0; i < 3; ++i) drawn.insert(configs.GetConfig()->ID);
        EXPECT_EQ(drawn, (std::set<int>{1, 2, 3})) << "round " << round;
        EXPECT_TRUE(configs.AIList.empty());
    }
    configs.InitLogout();
    EXPECT_EQ(configs.GetConfig(), nullptr);  // no configurations at all

    AIDataList& rules = AIDataList::Instance();
    rules.Add(R"([{"Id":1,"ActionParam1":"30000001|2"},{"Id":2,"ActionParam1":"30000001"}])");
    // Rule 1 also begins with this skill id, but its text goes on with "|2", so the exact
    // comparison passes it by and finds rule 2.
    EXPECT_EQ(rules.GetSkillAIBySkillId("30000001")->Id, 2);  // the whole text, not its first field
}

TEST_F(CatalogueTest, WeaponLookupsCompareTheSkillIdExactly) {
    RefWeaponList& weapons = RefWeaponList::Instance();
    weapons.Add(R"([{"Id":1,"SkillId":"30000001"},{"Id":2,"SkillId":"30000002"}])");
    EXPECT_TRUE(weapons.IsWeapon("30000002"));
    // A prefix of both skill ids, which a comparison by beginning would accept.
    EXPECT_FALSE(weapons.IsWeapon("3000000"));
    EXPECT_EQ(weapons.GetDataBySkillId("30000001")->Id, 1);
    EXPECT_EQ(weapons.GetShopWeapinList().size(), 2u);
}

}  // namespace

namespace {

class PickupSkillTest : public datatest::DataTest {};

// Two of the five rows can be drawn: 5013 has no information row, and 2103 has one but is not a
// pickup skill. The second 5012 row has another skillType and adds no new id to the result.
TEST_F(PickupSkillTest, APickupSkillIsOneOfThreeWithInformationRows) {
    RefSkillList& skills = RefSkillList::Instance();
    skills.Add(R"([{"itemId":5007,"skillType":1},{"itemId":5012,"skillType":1},{"itemId":5013,"skillType":1},
                  {"itemId":2103,"skillType":1},{"itemId":5012,"skillType":0}])");
    EXPECT_EQ(skills.GetRandomSkillForBean(1), nullptr);  // no information rows: the table is never loaded
    RefSkillInfoList& info = RefSkillInfoList::Instance();
    info.Unload();
    info.Add(R"([{"id":1,"skillId":5007},{"id":2,"skillId":5012},{"id":3,"skillId":2103}])");
    std::set<int> drawn;
    // The result is dereferenced unchecked, so a draw without a skill would crash the test and not
    // just fail it.
    for (int i = 0; i < 100; ++i) drawn.insert(skills.GetRandomSkillForBean(1)->itemId);
    EXPECT_EQ(drawn, (std::set<int>{5007, 5012}));
    // The fixture unloads the registered tables, and this one is not in the schema test's list of
    // them, so it is emptied by hand to keep its rows from later tests.
    info.Unload();
}

}  // namespace

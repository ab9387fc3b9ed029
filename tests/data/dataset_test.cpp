// The shipped data set: one schema check per table (every member its readers need present
// and typed, ids unique), and what the readers index.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/util/CommonFunction.h"
#include "data/DataFixture.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillTables.h"
#include "engine/Resources.h"

namespace {

using namespace data;

class DataSetTest : public datatest::DataTest {};

// The ids of a table's rows, for the uniqueness check (empty: no id to check).
using IdsOf = std::function<std::vector<std::string>()>;

// Builds a reader for the ids of one table. The rows are read when the reader is called, not when
// it is made, because the tables are still empty while the list of cases is being built. A table
// needs a refList to use it.
template <class Table, class Key>
IdsOf Ids(Key key) {
    return [key] {
        std::vector<std::string> ids;
        for (const auto& row : Table::Instance().refList) ids.push_back(key(row));
        return ids;
    };
}

TEST_F(DataSetTest, EveryTableMatchesItsSchemaAndHasUniqueIds) {
    // The key functions below hold this by reference, so the readers must be called before the
    // test returns, as the loop does.
    auto num = [](int v) { return std::to_string(v); };
    // An empty ids function skips the uniqueness check, and mayBeEmpty allows a shipped table
    // without rows. Both exceptions are stated per table, so a table that loses its rows by
    // accident still fails.
    const struct {
        RefBase* table;
        IdsOf ids;
        bool mayBeEmpty;
    } tables[] = {
        {&RefWingsList::Instance(), Ids<RefWingsList>([&](const WingsData& r) { return num(r.Id); }), false},
        {&RefModelList::Instance(), Ids<RefModelList>([&](const ModelData& r) { return num(r.Id); }), false},
        {&RefPrivilegeList::Instance(),
         Ids<RefPrivilegeList>([&](const PrivilegeData& r) { return num(r.id); }), false},
        {&RefLevelUpList::Instance(), Ids<RefLevelUpList>([&](const LevelUpData& r) { return num(r.Id); }),
         false},
        {&RefTaskList::Instance(), Ids<RefTaskList>([&](const RefTask& r) { return num(r.id); }), false},
        {&RefRankList::Instance(), Ids<RefRankList>([&](const RefNewRank& r) { return num(r.itemId); }),
         false},
        {&RefMusicList::Instance(), Ids<RefMusicList>([&](const RefMusic& r) { return num(r.musicId); }),
         false},
        {&RefLanguageList::Instance(),
         Ids<RefLanguageList>([&](const RefNewLanguage& r) { return num(r.itemId); }), false},
        {&RefPowerList::Instance(), Ids<RefPowerList>([&](const PowerData& r) { return num(r.Id); }), false},
        {&RefWeaponList::Instance(), Ids<RefWeaponList>([&](const WeaponData& r) { return num(r.Id); }),
         false},
        {&RefSkillList::Instance(), Ids<RefSkillList>([&](const RefSkill& r) { return num(r.itemId); }),
         false},
        {&RefShopList::Instance(), Ids<RefShopList>([](const RefNewShop& r) { return r.itemId; }), false},
        {&RefGiftList::Instance(), Ids<RefGiftList>([&](const RefNewGift& r) { return num(r.id); }), false},
        {&AIConfigList::Instance(), Ids<AIConfigList>([&](const AIConfig& r) { return num(r.ID); }), false},
        {&AIDataList::Instance(), Ids<AIDataList>([&](const AIData& r) { return num(r.Id); }), false},
        {&RefMedalRankLevelList::Instance(),
         Ids<RefMedalRankLevelList>([&](const RefMedalRankLevel& r) { return num(r.itemId); }), false},
        {&RefLotteryList::Instance(), Ids<RefLotteryList>([&](const RefLottery& r) { return num(r.itemId); }),
         true},
        {&RefRandomNameList::Instance(),
         Ids<RefRandomNameList>([&](const RefRandomName& r) { return num(r.itemId); }), false},
        {&RefRuneSkillDataList::Instance(), {}, true},
        {&RefElementRuneList::Instance(), {}, true},
        {&RefBuffRuneDataList::Instance(), {}, true},
        {&RefSpecialRuneDataList::Instance(), {}, true},
        {&RefFlyRuneDataList::Instance(), {}, true},
        {&RefFlyPerformanceRuneList::Instance(), {}, true},
        {&RefRuneFxDataList::Instance(), {}, true},
        {&RefPropertyRuneList::Instance(), {}, true},
        {&RefAreaRuneList::Instance(), {}, true},
        {&RefAreaPerformanceRuneList::Instance(), {}, true},
        {&RefPassiveDataList::Instance(),
         [] {
             // This table keeps its rows in List and not in refList, so the template above does
             // not fit.
             std::vector<std::string> ids;
             for (const PassiveData& r : RefPassiveDataList::Instance().List) ids.push_back(r.Id);
             return ids;
         },
         false},
        {&RefRuneList::Instance(), {}, true},
        {&RefGiftThrowerConfigList::Instance(), {}, false},  // keyed by level: a repeat is a load fault
        {&RefCountryList::Instance(), Ids<RefCountryList>([&](const CountryData& r) { return num(r.Id); }),
         false},
    };
    // Keeps the list in step with the registry: a table added there without a line here changes
    // the count and stops the test.
    ASSERT_EQ(std::size(tables), static_cast<size_t>(MgrRefData::kTableCount));
    for (const auto& t : tables) {
        SCOPED_TRACE(std::string(t.table->AssetPath()));
        // Empties the table first, so the count and the ids below come from this asset alone.
        t.table->InitLogout();
        const auto asset =
            engine::Resources::LoadText(std::string(RefBase::kFolder) + std::string(t.table->AssetPath()));
        ASSERT_TRUE(asset.has_value());
        // Besides listing the faults, the check leaves the parsed rows in the table, where the
        // count and the ids are read afterwards. It has to come before both.
        const TableLoadLog check = t.table->CheckText(asset->text);
        // One failure per fault, so a single run shows all faults of a table and goes on to the
        // next.
        for (const std::string& fault : check.faults) ADD_FAILURE() << fault;
        if (!t.mayBeEmpty) {
            EXPECT_GT(t.table->Count(), 0);
        }
        if (t.ids) {
            const std::vector<std::string> ids = t.ids();
            // A repeated id shrinks the set: the ids 1, 2, 2 give a set of two against a list of
            // three.
            EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size())
                << "ids are not unique";
        }
    }
}

// Base for the checks across tables: one table's ids or names must resolve in another, so the
// whole data set is loaded first.
class ShippedTablesTest : public datatest::DataTest {
protected:
    void SetUp() override {
        datatest::DataTest::SetUp();
        LoadShippedTables();
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on tables that loaded without problems.
        ASSERT_TRUE(MgrRefData::Instance()->LastLoadProblems().empty());
    }
};

TEST_F(ShippedTablesTest, HeroesAreContiguousLevelsWithGrowingPricesAndIncomes) {
    const auto& heroes = RefModelList::Instance().refList;
    ASSERT_GE(heroes.size(), 50u);
    for (size_t i = 0; i < heroes.size(); ++i) {
        const ModelData& h = heroes[i];
        // The first row must be hero 1, the second hero 2 and so on. A gap or a swapped row would
        // break the match of hero id and merge level.
        EXPECT_EQ(h.Id, static_cast<int>(i) + 1);  // hero id = merge level; the tutorial uses 15
        EXPECT_FALSE(h.ModelName.empty());
        EXPECT_NE(RefWeaponList::Instance().GetDataByID(h.WeaponId), nullptr) << h.Id;
        EXPECT_GT(h.FrequencyCount, 0.0f);
        EXPECT_GT(h.ProgParams, 1.0f);
        if (i == 0) continue;
        const ModelData& prev = heroes[i - 1];
        EXPECT_GT(h.CurrencyCT, prev.CurrencyCT);
        // This compares text, not numbers: "Hero_10" would sort below "Hero_9", so numbers inside
        // the names need the same width.
        EXPECT_LT(prev.ModelName, h.ModelName);
        // Asks for a difference between neighbours and not for growth, unlike CurrencyCT above.
        EXPECT_NE(h.CurrencyGD, prev.CurrencyGD);
        // Heroes offered for purchase are owned-level-or-lower heroes that exist.
        size_t start = 0;
        // Walks a list separated by commas. For "1,2" the first pass reads 1 and moves to position
        // 2, the second reads 2 and moves to 4, past the length of 3, which ends the loop. An
        // empty field, as in an empty text or after a trailing comma, makes stoi throw and the
        // test fail.
        while (start <= h.LowLvlBuy.size()) {
            // Without a further comma, find gives npos; the minimum turns that into the end of the
            // text, so the last field is read like the others.
            const size_t comma = std::min(h.LowLvlBuy.find(',', start), h.LowLvlBuy.size());
            const int offered = std::stoi(h.LowLvlBuy.substr(start, comma - start));
            EXPECT_TRUE(offered >= 1 && offered <= h.Id) << h.Id;
            start = comma + 1;
        }
    }
}

TEST_F(ShippedTablesTest, WhatTheReadersIndexIsThere) {
    // Rank tiers: every point count from 0 finds a tier, and 500 and more the last one.
    RefRankList& ranks = RefRankList::Instance();
    // Steps of 7 sample the points from 0 to 693, on both sides of the 500 from which the last
    // tier answers.
    for (int points = 0; points < 700; points += 7) EXPECT_NE(ranks.GetCurrRank(points), nullptr) << points;
    EXPECT_GE(ranks.refList.back().lessExp, 0);
    // Together with the next line this puts 500 inside the last row's own range, so the lookup by
    // range and the rule for 500 and more agree on the tier there.
    EXPECT_LE(ranks.refList.back().lessExp, 500);
    EXPECT_GT(ranks.refList.back().upExp, 500);
    // Places 1 to 10, each with a whole number of rank points.
    for (int place = 1; place <= 10; ++place) {
        const RefMedalRankLevel* row = RefMedalRankLevelList::Instance().GetDtByLevel(place);
        ASSERT_NE(row, nullptr) << place;
        // The reward is stored as text; one that does not begin with a number would throw.
        EXPECT_NO_THROW((void)std::stoi(row->rewards));
    }
    // Gift throwers for every highest hero level from 3 to the top.
    const int top = RefModelList::Instance().Count();
    // A missing level would give a null row from GetByLevel. The upper end follows the hero table,
    // so adding a hero also calls for a gift row.
    for (int level = 3; level <= top; ++level)
        EXPECT_NE(RefGiftThrowerConfigList::Instance().GetByLevel(level), nullptr) << level;
    // Every music row names a clip the manifest lists.
    const std::vector<std::string> clips = engine::Resources::ClipPaths();
    // The table stores bare clip names while the manifest lists them with their folder, so the
    // folder is put in front before comparing.
    for (const RefMusic& row : RefMusicList::Instance().refList)
        EXPECT_TRUE(std::count(clips.begin(), clips.end(), "Audio/" + row.musicName)) << row.musicName;
    // These ids must exist as rows, whatever their order in the table.
    for (int id : {0, 3, 4, 5}) {
        bool found = false;
        for (const RefMusic& row : RefMusicList::Instance().refList) found |= row.musicId == id;
        EXPECT_TRUE(found) << "music " << id;
    }
    // Names for robots and the name window, and the country fallback.
    std::set<std::string> names;
    for (const RefRandomName& row : RefRandomNameList::Instance().refList) names.insert(row.displayName);
    // The set counts distinct names, so repeated rows do not help to reach 200.
    EXPECT_GE(names.size(), 200u);
    // GetRandomCountry falls back to "US", so that row must exist for the fallback to be a known
    // country.
    bool us = false;
    for (const CountryData& row : RefCountryList::Instance().refList) us |= row.ShortName == "US";
    EXPECT_TRUE(us);
    // The joining window and the board show every hero's icon and every country's flag by
    // sprite name: each must be in the manifest, or the image stays empty.
    const std::vector<std::string> sprites = engine::Resources::SpritePaths();
    const auto listed = [&](const std::string& name) {
        return std::count(sprites.begin(), sprites.end(), "Sprite/" + name) > 0;
    };
    for (const auto& row : RefModelList::Instance().refList) EXPECT_TRUE(listed(row.IconName)) << row.IconName;
    for (const CountryData& row : RefCountryList::Instance().refList)
        EXPECT_TRUE(listed(row.ShortName)) << row.ShortName;
}

TEST_F(ShippedTablesTest, LanguageRowsCoverTheShownTextsInThreeLanguages) {
    std::vector<int> ids = {100901, 100902, 100903, 1079, 1113, 101001, 101011,
                            1107,   200204, 200301, 1010, 1012, 1065};
    // Adds the ids 1098 to 1106, one for each rank from 1 to 9.
    for (int rank = 1; rank <= 9; ++rank) ids.push_back(1097 + rank);
    for (int id : ids) {
        const RefNewLanguage* row = RefLanguageList::Instance().GetRow(id);
        ASSERT_NE(row, nullptr) << id;
        // All three columns must be filled: the language setting chooses one of them, and an empty
        // one would show the player a blank.
        EXPECT_FALSE(row->name.empty()) << id;
        EXPECT_FALSE(row->english.empty()) << id;
        EXPECT_FALSE(row->traditional.empty()) << id;
    }
}

TEST_F(ShippedTablesTest, AiConfigurationsAndRulesResolve) {
    AIConfigList& configs = AIConfigList::Instance();
    AIDataList& rules = AIDataList::Instance();
    // Collects the configurations 1 to 15 and 19 to 22; the ids 16 to 18 are not asked for.
    std::vector<int> needed;
    for (int id = 1; id <= 15; ++id) needed.push_back(id);
    for (int id : {19, 20, 21, 22}) needed.push_back(id);
    for (int id : needed) {
        const AIConfig* config = configs.GetDataByID(id);
        ASSERT_NE(config, nullptr) << id;
        // A configuration lists its rules as one text of ids. Each id must lead to a rule,
        // otherwise a lookup by that id gives null.
        for (const std::string& field : core::CommonFunction::ParseString(config->AIIds))
            EXPECT_NE(rules.GetDataByID(std::stoi(field)), nullptr) << "config " << id << " rule " << field;
    }
    EXPECT_NE(rules.GetDataByID(3), nullptr);  // added to every robot above AI level 1
    // The lookup compares the rule's whole parameter with the skill id, so a rule that carries the
    // id plus further fields does not count for a weapon, nor for a hero's move skill below.
    for (const WeaponData& weapon : RefWeaponList::Instance().refList)
        EXPECT_NE(rules.GetSkillAIBySkillId(weapon.SkillId), nullptr) << weapon.SkillId;
    for (const ModelData& hero : RefModelList::Instance().refList)
        EXPECT_NE(rules.GetSkillAIBySkillId(hero.MoveSkillId), nullptr) << hero.MoveSkillId;
    for (const AIData& rule : rules.refList) {
        // Pairs each condition with its own parameter, so the check for condition 5, whose
        // parameter must split into two fields, covers both places.
        for (auto [condition, param] :
             {std::pair{rule.Conditional1, rule.Con1Param}, std::pair{rule.Conditional2, rule.Con2Param}})
            if (condition == 5) {
                EXPECT_EQ(core::CommonFunction::ParseString(param).size(), 2u) << rule.Id;
            }
        if (rule.ActionType == 5) {
            // Action 5 reads its first parameter as a number, so the text must begin with one.
            EXPECT_NO_THROW((void)std::stof(rule.ActionParam1)) << rule.Id;
        }
        if (rule.ActionType == 9) {  // a destination: three numbers x,y,z in the first field
            // The coordinates share one field, separated by commas, so three numbers show as
            // exactly two commas.
            const std::string first = core::CommonFunction::ParseString(rule.ActionParam1)[0];
            EXPECT_EQ(std::count(first.begin(), first.end(), ','), 2) << rule.Id;
        }
    }
}

TEST_F(ShippedTablesTest, AiRuleValuesAreInRangeAndAvoidTheKnownTraps) {
    const AIDataList& rules = AIDataList::Instance();
    std::set<int> ids;
    for (const AIData& rule : rules.refList) {
        // The insertion reports false for an id already seen, which names the repeated rule
        // directly.
        EXPECT_TRUE(ids.insert(rule.Id).second) << "rule " << rule.Id << " twice";
        // Zero is excluded here, while a probability of 0 is allowed below.
        EXPECT_GT(rule.Priority, 0) << rule.Id;
        EXPECT_GE(rule.Probability, 0) << rule.Id;
        EXPECT_LE(rule.Probability, 100) << rule.Id;
        for (int condition : {rule.Conditional1, rule.Conditional2}) {
            EXPECT_GE(condition, 0) << rule.Id;
            EXPECT_LE(condition, 9) << rule.Id;
        }
        EXPECT_GE(rule.ActionType, 1) << rule.Id;
        EXPECT_LE(rule.ActionType, 10) << rule.Id;
        EXPECT_GE(rule.InterruptType, 0) << rule.Id;
        EXPECT_LE(rule.InterruptType, 2) << rule.Id;
        EXPECT_TRUE(rule.InterruptActionType == -1 ||
                    (rule.InterruptActionType >= 0 && rule.InterruptActionType <= 10))
            << rule.Id;
        // Wandering and collecting never finish: only a higher rule may end them, so they must
        // yield to any (Any) and sit below every other kind of rule.
        if (rule.ActionType == 2 || rule.ActionType == 5) {
            EXPECT_EQ(rule.InterruptType, 1) << rule.Id;
            // Compares such a rule with the whole table. Action types 3 and 10 are left out of the
            // comparison, and so are 2 and 5 among themselves, so these may share or undercut its
            // priority. Equal priority with any other type fails, since the test asks for strictly
            // less.
            for (const AIData& other : rules.refList) {
                if (other.ActionType != 2 && other.ActionType != 5 && other.ActionType != 10 &&
                    other.ActionType != 3) {
                    EXPECT_LT(rule.Priority, other.Priority) << rule.Id << " against " << other.Id;
                }
            }
        }
        // Leaving the lava must take over from a cast that cannot be interrupted yet.
        if (rule.ActionType == 6 || rule.ActionType == 7) {
            EXPECT_EQ(rule.InterruptActionType, -1) << rule.Id;
        }
    }
    // The robots' configurations are not all alike.
    std::set<std::string> kinds;
    // Counts distinct rule lists among the configurations 1 to 15; at least 8 must differ as text.
    // A missing configuration is passed over here, as the test before this one reports it.
    for (int id = 1; id <= 15; ++id)
        if (const AIConfig* config = AIConfigList::Instance().GetDataByID(id)) kinds.insert(config->AIIds);
    EXPECT_GE(kinds.size(), 8u);
}

TEST_F(ShippedTablesTest, QuestsAndTheBadWordList) {
    int daily = 0, lasting = 0;
    for (const RefTask& task : RefTaskList::Instance().refList) {
        // Type 1 is daily, and any other type is held to the rules of a lasting quest.
        if (task.taskType == 1) {
            ++daily;
            // The icon also decides which daily counter a quest follows, merges for "1" and ads
            // for "2", so another value would leave it without progress.
            EXPECT_TRUE(task.iconName == "1" || task.iconName == "2") << task.id;
        } else {
            ++lasting;
            EXPECT_EQ(task.iconName, "3");
            // A lasting quest counts how often its hero was had, so taskModel must name a hero in
            // the table.
            EXPECT_NE(RefModelList::Instance().GetDataByID(task.taskModel), nullptr) << task.id;
        }
    }
    // Without these two counts an empty quest table would pass, because the loop would check
    // nothing.
    EXPECT_GT(daily, 0);
    EXPECT_GT(lasting, 0);
    // The word list is a plain text and not a reference table, so the schema test does not cover
    // it. It is checked here for being present and not empty.
    const auto words = engine::Resources::LoadText("badwords.txt");
    ASSERT_TRUE(words.has_value());
    EXPECT_FALSE(words->text.empty());
}

}  // namespace

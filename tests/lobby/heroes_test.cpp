/*
 * Checks the hero economy: prices and discounts, purchase records, the suggested purchase, the
 * income of the board and the experience gained by merging. The fixture loads small tables for
 * heroes, privileges and levels into shared table instances, while the player's own state is set
 * through GameDataManager, mostly as JSON text. Each test then calls lobby::CommonFunction and
 * reads the result back from its return value, the stored state or the broadcasts. The tables are
 * emptied again after each test.
 */
#include "lobby/economy/CommonFunction.h"

#include "LobbyFixture.h"

#include <string>
#include <vector>

#include "core/events/MgrBroadCast.h"
#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"

namespace {

using data::GameDataManager;
using lobby::CommonFunction;
using lobby::ModelType;

// A small hero table: incomes in A and K, prices that grow by 1.1 a purchase.
constexpr const char* kHeroes = R"([
  {"Id": 1, "IconName": "Hero_1", "CurrencyGD": "100", "SecondGDIncome": "5", "CurrencyGDIncome": "12",
   "LowLvlBuy": "1", "ProgParams": 1.1, "LvlUpExp": 1},
  {"Id": 2, "IconName": "Hero_2", "CurrencyGD": "150", "SecondGDIncome": "600", "CurrencyGDIncome": "1.5k",
   "LowLvlBuy": "1,2", "ProgParams": 1.1, "LvlUpExp": 2},
  {"Id": 3, "IconName": "Hero_3", "CurrencyGD": "500", "SecondGDIncome": "700", "CurrencyGDIncome": "2k",
   "LowLvlBuy": "1,,2,3", "ProgParams": 2.0, "LvlUpExp": 4},
  {"Id": 4, "IconName": "Hero_4", "CurrencyGD": "1.5k", "SecondGDIncome": "600k", "LowLvlBuy": "2,3",
   "ProgParams": 1.1, "LvlUpExp": 8},
  {"Id": 5, "IconName": "Hero_5", "CurrencyGD": "950", "SecondGDIncome": "1500", "ProgParams": 1.1}
])";

class HeroesTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        Table<data::RefModelList>(kHeroes);
        // Row 201 is the one discount level 1 leads to, taking a tenth off prices; row 101 belongs
        // to gain level 1 and adds half to income. Other levels have no row and so change nothing.
        Table<data::RefPrivilegeList>(R"([{"id": 201, "currencyGDIncome": 0.1, "itemType": 0},
                                          {"id": 101, "currencyGDIncome": 0.5, "itemType": 1}])");
        std::string levels = "[";
        // Twelve levels that need 10 experience each. Level 13 can be reached but has no row,
        // which the merge test relies on.
        for (int l = 1; l <= 12; ++l)
            levels += (l > 1 ? "," : "") + std::string(R"({"Id": )") + std::to_string(l) +
                      R"(, "LvlUpExp": 10, "ModelCount": 4})";
        Table<data::RefLevelUpList>(levels + "]");
        for (int t : {19, 21, 28}) {
            // The lobby's common bar registered these first; a test listens in its place.
            core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
            core::MgrBroadCast::ReginBroadCast(static_cast<core::BroadCastType>(t),
                                               [this, t](const core::BroadCastArgs&) { sent.push_back(t); });
        }
    }
    void TearDown() override {
        // These handlers capture the fixture, and the tables are shared instances, so both must be
        // cleared before the next test builds its own.
        for (int t : {19, 21, 28}) core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
        data::RefModelList::Instance().InitLogout();
        data::RefPrivilegeList::Instance().InitLogout();
        data::RefLevelUpList::Instance().InitLogout();
        LobbyTest::TearDown();
    }
    template <class T>
    static void Table(const char* rows) {
        // Empties the table first, so that rows from an earlier load cannot mix with these.
        T::Instance().InitLogout();
        // A failed ASSERT only returns from this helper; the test is marked as failed but runs on.
        ASSERT_NE(T::Instance().Add(rows), data::LoadStatus::Failed);
    }
    template <class T>
    static void Table(const std::string& rows) {
        Table<T>(rows.c_str());
    }
    static void Records(const char* json) { GameDataManager::SetPlayerModelRecords(json); }
    static std::string Record(int id) { return CommonFunction::GetModelJsonByModelId(id).ToString(); }
    std::vector<int> sent;
};

TEST_F(HeroesTest, TheGoldDiscountTakesItsShareAndMovesDownAUnitBelowOne) {
    struct Case {
        const char* stored;
        const char* price;
    };
    GameDataManager::SetPlayerDiscountLevel(1);
    // Level 1 takes off a tenth. 1.05k becomes 0.945k, which is below one and is therefore written
    // a unit lower as 945; 1.1m becomes 0.99m and reads 990.00k. 2.5k stays in its unit as 2.25k.
    for (const Case c : {Case{"100", "90"}, Case{"1.05k", "945"}, Case{"1.1m", "990.00k"},
                         Case{"2.5k", "2.25k"}, Case{"0", "0"}}) {
        Records((std::string(R"({"2": {"Id": 2, "GDPrice": ")") + c.stored + R"("}})").c_str());
        EXPECT_EQ(CommonFunction::GetModelPriceByModelId(2), c.price) << c.stored;
    }
    GameDataManager::SetPlayerDiscountLevel(0);
    // The record left by the loop's last case still holds "0", so a stored zero is returned as it
    // is.
    EXPECT_EQ(CommonFunction::GetModelPriceByModelId(2), "0");
    Records(R"({"2": {"Id": 2, "GDPrice": "1.05k"}})");
    EXPECT_EQ(CommonFunction::GetModelPriceByModelId(2), "1.05k") << "no discount: exactly as stored";
    EXPECT_EQ(CommonFunction::GetModelPriceByModelId(3), "500") << "no record: the row's price";
    EXPECT_EQ(CommonFunction::GetModelPriceByModelId(9), "0") << "neither record nor row";
    GameDataManager::SetPlayerDiscountLevel(7);  // no such privilege row
    EXPECT_EQ(CommonFunction::GetModelPriceByModelId(2), "1.05k");
}

TEST_F(HeroesTest, PurchasesRaiseThePriceAndCountBySource) {
    struct Case {
        int hero;
        const char* price;
        ModelType type;
        const char* after;
    };
    // A gold purchase multiplies the price by the row's ProgParams and raises all three counts:
    // 1.5k becomes 1.65k, and 950 becomes 1045, whose 1.045k rounds half to even as 1.04k. Hero 3
    // doubles but is already at the highest price, and hero 9 has no row and keeps its 7. Diamonds
    // leave the price and the gold count alone. Synthesis adds only to the number of heroes had.
    const std::vector<Case> cases = {
        {4, "1.5k", ModelType::GOLD,
         R"({"Id":4,"GDPrice":"1.65k","GDBuyCount":1,"AllBuyCount":1,"AllHadCount":1})"},
        {5, "950", ModelType::GOLD,
         R"({"Id":5,"GDPrice":"1.04k","GDBuyCount":1,"AllBuyCount":1,"AllHadCount":1})"},
        {3, "999.99ag", ModelType::GOLD,
         R"({"Id":3,"GDPrice":"999.99ag","GDBuyCount":1,"AllBuyCount":1,"AllHadCount":1})"},
        {9, "7", ModelType::GOLD, R"({"Id":9,"GDPrice":"7","GDBuyCount":1,"AllBuyCount":1,"AllHadCount":1})"},
        {2, "150", ModelType::DIAMOND,
         R"({"Id":2,"GDPrice":"150","GDBuyCount":0,"AllBuyCount":1,"AllHadCount":1})"},
        {2, "150", ModelType::SYNTHESIS,
         R"({"Id":2,"GDPrice":"150","GDBuyCount":0,"AllBuyCount":0,"AllHadCount":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero) + " " + c.price);
        Records((R"({")" + std::to_string(c.hero) + R"(": {"Id": )" + std::to_string(c.hero) +
                 R"(, "GDPrice": ")" + c.price +
                 R"(", "GDBuyCount": 0, "AllBuyCount": 0, "AllHadCount": 0}})")
                    .c_str());
        // The daily synthesis count lives outside the hero's record, so it is reset for each case.
        GameDataManager::SetPlayerDaliySynthesisNum(0);
        CommonFunction::SetPlayerModelRecordsByModelId(c.hero, c.type);
        EXPECT_EQ(core::JsonUtilityPlus::ToString(CommonFunction::GetModelJsonByModelId(c.hero)), c.after);
        EXPECT_EQ(GameDataManager::PlayerDaliySynthesisNum(), c.type == ModelType::SYNTHESIS ? 1 : 0);
    }
    Records(R"({"1": {"Id": 1, "GDPrice": "100"}})");
    CommonFunction::SetPlayerModelRecordsByModelId(2, ModelType::GOLD);  // no record: nothing
    // Comparing the raw text, spaces included, shows that the records were not even written back.
    EXPECT_EQ(GameDataManager::PlayerModelRecords(), R"({"1": {"Id": 1, "GDPrice": "100"}})");
}

TEST_F(HeroesTest, TheBuyButtonOffersTheCheapestHeroPerLevel) {
    struct Case {
        int maxModel;
        const char* records;
        int id;
        const char* icon;
        const char* price;
    };
    // The candidates come from the LowLvlBuy list of the highest hero's row, and a price is halved
    // for each level above the first. The first case compares 100, 150/2 = 75 and 500/4 = 125, so
    // hero 2 wins. In the second all three come to 100 and the earliest stays. In the third 280/4
    // = 70 wins. The empty entry in hero 3's list "1,,2,3" is passed over.
    const std::vector<Case> cases = {
        {3, R"({"1": {"GDPrice": "100"}, "2": {"GDPrice": "150"}, "3": {"GDPrice": "500"}})", 2, "Hero_2",
         "150"},
        {3, R"({"1": {"GDPrice": "100"}, "2": {"GDPrice": "200"}, "3": {"GDPrice": "400"}})", 1, "Hero_1",
         "100"},
        {3, R"({"1": {"GDPrice": "100"}, "2": {"GDPrice": "150"}, "3": {"GDPrice": "280"}})", 3, "Hero_3",
         "280"},
        {4, R"({"2": {"GDPrice": "150"}})", 2, "Hero_2", "150"},  // 3 has no stored price: skipped
        {9, R"({})", 1, "", ""},                                  // no row for the highest hero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        GameDataManager::SetPlayerMaxModelId(c.maxModel);
        Records(c.records);
        int id = 0;
        // The outputs start with other values, so the case without a row proves that they are
        // reset to hero 1 and empty texts.
        std::string icon = "x", price = "x";
        CommonFunction::BestToBuyModel(id, icon, price);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(price, c.price);
    }
}

TEST_F(HeroesTest, TheBoardsIncomeAddsHeroesAndCarriesOnce) {
    struct Case {
        const char* board;
        const char* plain;
        const char* withEffect;
    };
    // The board maps a place to a hero id, not a hero to a count: {"1": 2, "2": 3} is one hero 2
    // and one hero 3, earning 600 + 700 from SecondGDIncome. In the carry case 1500A passes 1 to
    // K, giving 1201.5k; the plain text stops there, while the text with effects moves on to
    // 1.20m. An empty or unreadable board gives an empty plain text but "0" with effects.
    const std::vector<Case> cases = {
        {R"({"1": 2, "2": 3})", "1.3k", "1.3k"},
        {R"({})", "", "0"},
        {"not json", "", "0"},
        {R"({"1": 1, "2": 1})", "10", "10"},
        {R"({"1": 5, "2": 4, "3": 4})", "1201.5k", "1.20m"},  // A 1500 and K 1200: only A carries
        {R"({"1": 9, "2": 1})", "5", "5"},                    // a hero without a row earns nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        GameDataManager::SetPlayerModelData(c.board);
        EXPECT_EQ(CommonFunction::GetModelIncomeGD(false), c.plain);
        EXPECT_EQ(CommonFunction::GetModelIncomeGD(true), c.withEffect);
    }
    GameDataManager::SetPlayerModelData(R"({"1": 1})");
    // Ten seconds at 5 a second; the unit is written out even at A.
    EXPECT_EQ(CommonFunction::GetIncomeFormLastTimeToNowBak(10, false), "50a");
    GameDataManager::SetPlayerGainLevel(1);                  // +50 % income
    EXPECT_EQ(CommonFunction::GetModelIncomeGD(true), "8");  // 7.5, whole at A: a half to even
    // A single hero's income comes from CurrencyGDIncome instead: 1.5k with the extra half is
    // 2.25k.
    EXPECT_EQ(CommonFunction::GetModelIncome(2), "2.25k");
    // The gain level is still 1 but is not applied here: 1.5k times 10 times 2 is 30.0k.
    EXPECT_EQ(CommonFunction::GetIncomeByPrice("1.5k", 10, 2.0f), "30.0k");
}

TEST_F(HeroesTest, IncomeSinceTheStampIsPaidOnceAndNeverWhenTheClockWentBack) {
    CommonFunction::WriteGoldDigits({});
    GameDataManager::SetPlayerModelData(R"({"1": 1})");
    const int64_t now = core::CommonFunction::NowUnixSeconds();
    // Ten seconds at 5 a second pay 50 and move the stamp up to now, which leaves nothing for the
    // second call to pay.
    GameDataManager::SetPlayerLastIncomeTimeStamp(now - 10);
    CommonFunction::GetIncomeFormLastTimeToNow();
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "50");
    EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), now);
    CommonFunction::GetIncomeFormLastTimeToNow();
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "50");
    GameDataManager::SetPlayerLastIncomeTimeStamp(now + 100);
    CommonFunction::GetIncomeFormLastTimeToNow();
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "50");
    // A stamp in the future is kept rather than pulled back to now, so the clock has to catch up
    // with it before income counts again.
    EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), now + 100);
}

TEST_F(HeroesTest, MergeExperienceRaisesTheLevelByOneAtMost) {
    struct Step {
        int start;
        int startExp;
        int add;
        int level;
        int exp;
        std::vector<int> broadcasts;
        bool giftsChecked;
    };
    // A level-up subtracts the 10 needed and keeps the rest: 5 + 25 = 30 leaves 20 at level 2, and
    // adding 0 on the next call leaves 10 at level 3. Broadcast 19 goes out on every step and 21
    // follows a new level; 28 comes only on reaching 8 and 10 here. The gift check shows up for
    // new levels 2, 3, 8 and 9, but not for 10 or 13.
    const std::vector<Step> steps = {
        {1, 0, 5, 1, 5, {19}, false},
        {1, 5, 25, 2, 20, {19, 21}, true},  // crosses two needs: one level
        {2, 20, 0, 3, 10, {19, 21}, true},  // the next call takes the next
        {7, 9, 1, 8, 0, {19, 21, 28}, true},
        {8, 9, 1, 9, 0, {19, 21}, true},
        {9, 9, 1, 10, 0, {19, 21, 28}, false},
        {12, 3, 100, 13, 93, {19, 21}, false},
        {13, 3, 100, 13, 103, {19}, false},  // the last level has no row: experience grows on
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.start) + " exp " + std::to_string(s.startExp) + " + " +
                     std::to_string(s.add));
        GameDataManager::SetPlayerLevelUpData(
            (R"({"Level": )" + std::to_string(s.start) + R"(, "Exp": )" + std::to_string(s.startExp) + "}")
                .c_str());
        // Broadcasts and log lines pile up across calls, so both are cleared to judge this step
        // alone.
        sent.clear();
        log->Clear();
        CommonFunction::RefreshAddLevelUpExp(s.add);
        const auto stored = core::JsonUtilityPlus::ToObject(GameDataManager::PlayerLevelUpData());
        EXPECT_EQ(stored.Get("Level").GetInt(), s.level);
        EXPECT_EQ(stored.Get("Exp").GetInt(), s.exp);
        EXPECT_EQ(sent, s.broadcasts);
        EXPECT_EQ(log->Contains("CheckWaittingGift"), s.giftsChecked);
        EXPECT_EQ(Shown("WndNewLevelUp"), s.level != s.start);
        // Closes the window a level-up opened; otherwise the next step, which may expect no
        // window, would find it still showing.
        lobby::MgrNewUI::Instance().Window("WndNewLevelUp")->OnClose();
    }
}

}  // namespace

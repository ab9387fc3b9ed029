// The lobby against the shipped data set: every gold amount of the tables reads as a price in
// a known unit, every language text the lobby's windows show has a row, and a first-run
// profile starts with the balance and the buy offer a new player sees.

#include "lobby/economy/CommonFunction.h"

#include "LobbyFixture.h"

#include <string>
#include <vector>

#include "data/profile/MgrGameDataLogin.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "lobby/economy/CurrencyType.h"

namespace {

// Every test here runs on tables loaded afresh. All registered tables go through InitLogout before
// any of them is initialised, and again afterwards, so rows from one test do not carry into the
// next. The lobby fixture is set up before the tables load and torn down after they are dropped.
class LobbyDataTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        for (auto* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
        for (auto* table : data::MgrRefData::RegisteredTables()) table->Init();
    }
    void TearDown() override {
        for (auto* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
        LobbyTest::TearDown();
    }
};

TEST_F(LobbyDataTest, EveryGoldAmountOfTheTablesIsAPriceInAKnownUnit) {
    // The first string names the table, row and field, so a failing amount can be found from the
    // trace alone.
    std::vector<std::pair<std::string, std::string>> amounts;  // where, text
    for (const auto& row : data::RefModelList::Instance().refList) {
        const std::string where = "ModelList " + std::to_string(row.Id);
        amounts.push_back({where + " CurrencyGD", row.CurrencyGD});
        amounts.push_back({where + " CurrencyGDIncome", row.CurrencyGDIncome});
        amounts.push_back({where + " SecondGDIncome", row.SecondGDIncome});
    }
    for (const auto& row : data::RefLevelUpList::Instance().refList)
        amounts.push_back({"LevelUpList " + std::to_string(row.Id) + " RewardGD", row.RewardGD});
    for (const auto& row : data::RefTaskList::Instance().refList)
        amounts.push_back({"TaskList " + std::to_string(row.id) + " rewardsGD", row.rewardsGD});
    // Without this floor the loop below would pass on tables that loaded no rows. Each hero row
    // adds three amounts, each level and task row one.
    ASSERT_GT(amounts.size(), 30u);
    for (const auto& [where, text] : amounts) {
        SCOPED_TRACE(where + " \"" + text + "\"");
        const lobby::PriceText price = lobby::ParsePrice(text);
        EXPECT_FALSE(price.digits.empty());
        EXPECT_TRUE(price.plain);
        // The unit text has to resolve through both lookups, by suffix and by name; an amount
        // known to only one of them fails here.
        EXPECT_TRUE(lobby::CurrencyBySuffix(price.unitText)) << "unit text \"" << price.unitText << "\"";
        EXPECT_TRUE(lobby::CurrencyByName(price.unitText)) << "unit text \"" << price.unitText << "\"";
    }
}

TEST_F(LobbyDataTest, EveryTextTheLobbyWindowsShowHasARow) {
    for (int id : {1010, 1079, 1113, 100501, 101301, 101302, 200202})
        EXPECT_NE(data::RefLanguageList::Instance().GetRow(id), nullptr) << id;
}

TEST_F(LobbyDataTest, AFirstRunShowsTwentyThousandGoldAndOffersTheFirstHero) {
    auto& login = data::MgrGameDataLogin::CreateInstance();
    bool loggedIn = false;
    // The callback has to run before Login returns, since no frame passes before the assertion
    // that follows.
    login.Login([&] { loggedIn = true; });
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(lobby::CommonFunction::GetPlayerGD(), "20.00k");
    int hero = 0;
    std::string icon, price;
    lobby::CommonFunction::BestToBuyModel(hero, icon, price);
    EXPECT_EQ(hero, 1);
    // The first offer costs exactly the amount in the table row, with no raise applied yet.
    EXPECT_EQ(price, data::RefModelList::Instance().GetDataByID(1)->CurrencyGD);
    EXPECT_TRUE(lobby::CommonFunction::CanBuyByGD(price));
    EXPECT_EQ(lobby::CommonFunction::GetModelIncomeGD(false),
              data::RefModelList::Instance().GetDataByID(1)->SecondGDIncome);
}

}  // namespace

/*
 * Checks the gold balance, which is held as base-1000 digits with one digit for each unit name,
 * and the diamond count beside it. Tests write a balance, add, spend or format an amount given as
 * text such as "1.5k", then compare the digits, the displayed text and the broadcasts collected in
 * sent. Further tests follow rewards that are credited only when their flight ends. A seeded fuzz
 * test closes the file by comparing the digit arithmetic with plain 128-bit integers.
 */
#include "lobby/economy/CommonFunction.h"

#include "LobbyFixture.h"

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/events/MgrBroadCast.h"
#include "core/util/DebugGame.h"
#include "data/profile/GameDataManager.h"
#include "lobby/DataAccess.h"
#include "lobby/windows/WndNewHint.h"

namespace {

using lobby::CommonFunction;
using lobby::Decimal;
using lobby::GoldDigits;
using i128 = __int128;

// Digits by unit name, the rest 0.
GoldDigits Gold(std::initializer_list<std::pair<const char*, int64_t>> members) {
    // Starts from zeros, so a name that is not in kCurrencyNames leaves no trace, and a name given
    // twice keeps its last value.
    GoldDigits digits{};
    for (const auto& [name, value] : members)
        for (size_t i = 0; i < lobby::kCurrencyNames.size(); ++i)
            if (lobby::kCurrencyNames[i] == name) digits[i] = value;
    return digits;
}

// Writes the non-zero digits from the highest unit down, such as "M1 K1 A100 ", so that a failed
// comparison is readable. The index is unsigned, hence the test before the decrement; counting
// down with i >= 0 would never end.
std::string Show(const GoldDigits& digits) {
    std::string out;
    for (size_t i = digits.size(); i-- > 0;)
        if (digits[i] != 0) out += std::string(lobby::kCurrencyNames[i]) + std::to_string(digits[i]) + " ";
    return out.empty() ? "empty" : out;
}

class GoldTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        for (int t : {31, 33, 34}) {
            // The lobby's common bar registered these first; a test listens in its place.
            core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
            core::MgrBroadCast::ReginBroadCast(static_cast<core::BroadCastType>(t),
                                               [this, t](const core::BroadCastArgs&) { sent.push_back(t); });
        }
    }
    void TearDown() override {
        // The handlers capture this fixture, so they must be gone before it is destroyed.
        for (int t : {31, 33, 34}) core::MgrBroadCast::UnReginBroadCast(static_cast<core::BroadCastType>(t));
        lobby::SetDataSources({});
        LobbyTest::TearDown();
    }
    static void SetGold(const GoldDigits& digits) { CommonFunction::WriteGoldDigits(digits); }
    // Broadcast numbers in the order they arrived; tests clear it between steps to look at one
    // operation alone.
    std::vector<int> sent;
};

TEST_F(GoldTest, AddingAndSpendingMoveDigitsWithOneCarryPass) {
    struct Case {
        const char* name;
        GoldDigits start;
        const char* price;
        bool isAdd;
        GoldDigits end;
        // Both the expected return value and whether broadcast 31 is expected, since a refused
        // change must not announce itself.
        bool changed;
        const char* logged;
    };
    // First case: 999K 600A plus 1K 500A gives 1000K 1100A; carrying upwards from A leaves 100A,
    // then 1001K becomes 1K and 1M. In the borrowing case 20K less 1K 500A is 19K and -500A, which
    // becomes 18K 500A. Spending "0.5" still reports success although the half is dropped and the
    // balance stays at 5A. At the top there is no unit to carry into, so AG stays at 999 while AF
    // wraps to 0.
    const std::vector<Case> cases = {
        {"thousandths go below, both digits carry", Gold({{"K", 999}, {"A", 600}}), "1.5k", true,
         Gold({{"M", 1}, {"K", 1}, {"A", 100}}), true, nullptr},
        {"spending borrows", Gold({{"K", 20}}), "1.5k", false, Gold({{"K", 18}, {"A", 500}}), true, nullptr},
        {"spending it all", Gold({{"K", 1}}), "1k", false, Gold({}), true, nullptr},
        {"thousandths of an amount in A are dropped", Gold({{"A", 5}}), "0.5", false, Gold({{"A", 5}}), true,
         nullptr},
        {"the suffix a is A", Gold({{"A", 5}}), "7a", true, Gold({{"A", 12}}), true, nullptr},
        {"more than the balance changes nothing", Gold({{"K", 1}}), "2k", false, Gold({{"K", 1}}), false,
         "more than the balance"},
        {"an unknown unit changes nothing", Gold({{"K", 3}}), "05k", true, Gold({{"K", 3}}), false,
         "\"05k\""},
        {"no digits changes nothing", Gold({{"K", 3}}), "k", true, Gold({{"K", 3}}), false, nullptr},
        {"the top unit saturates", Gold({{"AG", 999}, {"AF", 999}}), "1af", true, Gold({{"AG", 999}}), true,
         nullptr},
    };
    core::DebugGame::SetEcho(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGold(c.start);
        sent.clear();
        log->Clear();
        EXPECT_EQ(CommonFunction::ProcessingPlayerGD(c.price, c.isAdd), c.changed);
        EXPECT_EQ(Show(CommonFunction::ReadGoldDigits()), Show(c.end));
        EXPECT_EQ(sent, c.changed ? std::vector<int>{31} : std::vector<int>{});
        if (c.logged) {
            EXPECT_TRUE(log->Contains(c.logged)) << "log should name " << c.logged;
        }
    }
    // The loop uses only EXPECT checks, so a failing case still gets here and echo does not stay
    // on.
    core::DebugGame::SetEcho(false);
}

TEST_F(GoldTest, ADamagedBalanceIsKeptAndNeverOverwritten) {
    // The closing brace is missing, so the text cannot be parsed. Reads then treat the balance as
    // zero, but a change must be refused, because writing a fresh total would destroy what the
    // stored text still holds.
    data::GameDataManager::SetPlayerGDData("{\"K\": 20");
    EXPECT_FALSE(CommonFunction::ProcessingPlayerGD("1k", true));
    EXPECT_EQ(data::GameDataManager::PlayerGDData(), "{\"K\": 20");
    EXPECT_TRUE(log->Contains("PlayerGDData"));
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "0");
    EXPECT_FALSE(CommonFunction::CanBuyByGD("1"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(GoldTest, TheBalanceReadsInEachUnitAndAffordabilityIsExact) {
    SetGold(Gold({{"M", 2}, {"K", 345}, {"A", 678}}));
    struct ByUnit {
        std::optional<std::string_view> unit;
        const char* value;
    };
    // A unit's value is built from its own digits and the one just below. For "m" that is 2 +
    // 345/1000 = 2.345, which rounds to 2.34; counting the 678A as well would have given 2.35. A
    // null or unknown unit yields a plain "0" without decimals.
    for (const ByUnit& c :
         {ByUnit{"k", "2345.68"}, ByUnit{"m", "2.34"} /* 2.345, a half to even */, ByUnit{"b", "0.00"},
          ByUnit{"a", "1344678"}, ByUnit{"", "1344678"}, ByUnit{std::nullopt, "0"}, ByUnit{"x", "0"}})
        EXPECT_EQ(CommonFunction::GetTheGDByEnum(c.unit).ToString(), c.value) << (c.unit ? *c.unit : "null");

    struct Buy {
        GoldDigits balance;
        const char* price;
        bool can;
    };
    // Amounts are compared in full, not through their rounded texts: 1K 995A would display close
    // to 2k but cannot pay it. One AG is 1000 AF and so covers 999.99af. An empty balance cannot
    // buy "0.5", although spending would drop that half, and "05k" is refused as unreadable even
    // with 9K in hand.
    const std::vector<Buy> buys = {
        {Gold({{"K", 1}}), "500", true},
        {Gold({{"B", 1}}), "2.5m", true},
        {Gold({{"T", 1}}), "2.5m", true},
        {Gold({{"K", 1}, {"A", 995}}), "2k", false},  // 1995 gold is not 2000
        {Gold({{"K", 2}}), "2k", true},
        {Gold({{"K", 2}}), "2.01k", false},
        {Gold({}), "0.5", false},
        {Gold({{"K", 9}}), "05k", false},
        {Gold({{"AG", 1}}), "999.99af", true},
    };
    for (const auto& c : buys) {
        SetGold(c.balance);
        EXPECT_EQ(CommonFunction::CanBuyByGD(c.price), c.can) << Show(c.balance) << " buying " << c.price;
    }
}

TEST_F(GoldTest, TextsOfBalancesAndAmounts) {
    struct Shown {
        GoldDigits balance;
        const char* text;
    };
    // The balance text cuts after two decimals rather than rounding: 5AG 999AF is 5.999 and shows
    // as 5.99ag, not 6.00ag.
    for (const auto& c :
         {Shown{Gold({{"K", 20}}), "20.00k"}, Shown{Gold({{"A", 7}}), "7"}, Shown{Gold({}), "0"},
          Shown{Gold({{"M", 1}, {"K", 234}}), "1.23m"}, Shown{Gold({{"AG", 5}, {"AF", 999}}), "5.99ag"}}) {
        SetGold(c.balance);
        EXPECT_EQ(CommonFunction::GetPlayerGD(), c.text) << Show(c.balance);
    }
    struct Text {
        std::string got;
        const char* want;
    };
    // GoldIntToString and GoldParams round, unlike the balance text: 999 times 2 is 1.998k and
    // reads "2.00k". GoldParams also moves up a unit when the product reaches 1000, as 400.5m
    // times 1000 becomes 400.5b, and stays at 999.99ag when there is no higher unit.
    // CutDecimalWithN cuts, so 0.678 gives 0.67, and pads 1.5 to 1.50.
    const Text texts[] = {
        {CommonFunction::GoldIntToString(999), "999"},
        {CommonFunction::GoldIntToString(1234), "1.23k"},
        {CommonFunction::GoldIntToString(1235), "1.24k"},  // 1.235: a half to even
        {CommonFunction::GoldIntToString(1245), "1.24k"},
        {CommonFunction::GoldParams("", 3), "0"},
        {CommonFunction::GoldParams("999.99ag", 10), "999.99ag"},
        {CommonFunction::GoldParams("1.5k", 3), "4.5k"},
        {CommonFunction::GoldParams("999", 2), "2.00k"},
        {CommonFunction::GoldParams("400.5m", 1000), "400.5b"},
        {CommonFunction::GetGoldValueToNewFormat(12345), "12.3K"},
        {CommonFunction::GetGoldValueToNewFormat(1234567), "1.2M"},
        {CommonFunction::GetGoldValueToNewFormat(123456789), "123M"},
        {CommonFunction::GetGoldValueToNewFormat(1000), "1K"},
        {CommonFunction::GetGoldValueToNewFormat(3000000000), "2.1B"},
        {CommonFunction::GetGoldValueToNewFormat(999), "999"},
        {CommonFunction::GetGoldValueToNewFormat(-5), "-5"},
        {CommonFunction::CutDecimalWithN(*Decimal::Parse("0.678"), 2).ToString(), "0.67"},
        {CommonFunction::CutDecimalWithN(Decimal(0), 2).ToString(), "0.00"},
        {CommonFunction::CutDecimalWithN(*Decimal::Parse("1.5"), 2).ToString(), "1.50"},
    };
    for (const auto& t : texts) EXPECT_EQ(t.got, t.want);
    // Both outputs start at -1, a value no case expects, so an output left unwritten would show.
    // 12.3456 splits into 12 and 345.6 thousandths, rounded to 346.
    int a = -1, b = -1;
    CommonFunction::ProcessingPlayerGD2(*Decimal::Parse("12.3456"), a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(12, 346));
    CommonFunction::ProcessingPlayerGD2(*Decimal::Parse("0.5"), a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 500));
}

TEST_F(GoldTest, PricesCompareAcrossHeroLevels) {
    struct Case {
        const char* a;
        int aLvl;
        const char* b;
        int bLvl;
        bool dearer;
    };
    // Against a hero one level higher, the first price counts double: 10k at level 3 weighs as 20k
    // at level 4, less than 30k but more than 18k. 500 at level 1 exactly matches 1k at level 2,
    // and a tie is not dearer.
    for (const Case c :
         {Case{"10k", 3, "30k", 4, false}, Case{"10k", 3, "18k", 4, true}, Case{"10k", 3, "10k", 3, false},
          Case{"600", 1, "1k", 2, true}, Case{"500", 1, "1k", 2, false}, Case{"2m", 5, "1m", 4, false},
          Case{"1.5k", 2, "900", 1, true}})
        EXPECT_EQ(CommonFunction::AToBCanLarger(c.a, c.aLvl, c.b, c.bLvl), c.dearer)
            << c.a << "@" << c.aLvl << " vs " << c.b << "@" << c.bLvl;
}

TEST_F(GoldTest, DiamondsAreSpentOnlyWhenHeldAndCreditedWhenTheirFlightLands) {
    lobby::SetDataSources({[](int id) { return "text " + std::to_string(id); }, nullptr, nullptr});
    data::GameDataManager::SetPlayerCurrencyCT(5);
    int paid = 0;
    // Six diamonds are asked of five: the callback stays silent, the count is untouched and the
    // hint with text 1010 appears instead.
    CommonFunction::ProcessingPlayerCT(6, false, "test", [&] { ++paid; });
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(data::GameDataManager::PlayerCurrencyCT(), 5);
    EXPECT_EQ(lobby::WndNewHint::Instance().Message(), "text 1010");
    CommonFunction::ProcessingPlayerCT(5, false, "test", [&] { ++paid; });
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(data::GameDataManager::PlayerCurrencyCT(), 0);
    EXPECT_EQ(sent, (std::vector<int>{31}));

    sent.clear();
    CommonFunction::ProcessingPlayerCT(3, true, "test", [&] { ++paid; });
    EXPECT_EQ(paid, 2) << "the callback runs at once";
    // The credit falls between 1.0 and 1.2 seconds after the call, although the callback has
    // already run. Broadcast 33 comes first, and 31 follows with the changed count.
    Seconds(1.0);
    EXPECT_EQ(data::GameDataManager::PlayerCurrencyCT(), 0) << "still flying";
    Seconds(0.2);
    EXPECT_EQ(data::GameDataManager::PlayerCurrencyCT(), 3);
    EXPECT_EQ(sent, (std::vector<int>{33, 31}));
    Seconds(1.0);
    EXPECT_EQ(data::GameDataManager::PlayerCurrencyCT(), 3) << "credited once";
}

TEST_F(GoldTest, FlyingGoldIsCreditedOnLandingAndNeverLost) {
    SetGold(Gold({{"K", 20}}));
    CommonFunction::GoldFlyEffect("1.5k");
    Seconds(0.5);
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "20.00k");
    Seconds(0.7);
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "21.50k");
    EXPECT_EQ(sent, (std::vector<int>{34, 31}));

    // The lobby goes away while the coin flies: the gold is still paid, once.
    CommonFunction::GoldFlyEffect("500");
    Seconds(0.5);
    // Destroying the lobby's root in mid-flight must not take the reward with it: 21.5k plus 500
    // makes 22.00k. The two seconds that follow would also reveal a second payment.
    engine::Destroy(root);
    Seconds(2.0);
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "22.00k");
    // Without a lobby at all it is paid at once.
    CommonFunction::GoldFlyEffect("1k");
    EXPECT_EQ(CommonFunction::GetPlayerGD(), "23.00k");
}

// ---- fuzz: spending restores, and affordability is exact

uint64_t GoldSeed() {
    // The static keeps one seed for the whole process. An unset or empty variable falls back to
    // two 32-bit random draws joined into 64 bits.
    static const uint64_t seed = []() -> uint64_t {
        if (const char* s = std::getenv("LAVA_FUZZ_SEED"); s && *s) return std::strtoull(s, nullptr, 10);
        return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
    }();
    std::cout << "gold fuzz seed " << seed << " (LAVA_FUZZ_SEED=" << seed << " replays it)\n";
    return seed;
}

// The largest power used is 1000^10; multiplied by 99999 hundredths it stays near 10^35, well
// inside a signed 128-bit integer, whose limit is about 1.7 * 10^38.
i128 Pow1000(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 1000;
    return p;
}

TEST_F(GoldTest, FuzzPricesAddedThenSpentRestoreTheDigitsAndAffordabilityIsExact) {
    std::mt19937_64 rng(GoldSeed());
    for (int i = 0; i < 1500; ++i) {
        GoldDigits start{};
        const int top = static_cast<int>(rng() % 11);  // AG stays 0: no saturation
        for (int u = 0; u <= top; ++u) start[static_cast<size_t>(u)] = static_cast<int64_t>(rng() % 1000);
        // A canonical price: under 1000, two places above A, whole at A.
        const int unit = static_cast<int>(rng() % 11);
        // At A the price is 0 to 999 whole; above A it runs from 1.00 to 999.99. One hundredth of
        // a unit is 10 of the unit below, so no part is dropped and adding then spending can
        // restore the exact digits.
        const int64_t hundredths =
            unit == 0 ? static_cast<int64_t>(rng() % 1000) * 100 : 100 + static_cast<int64_t>(rng() % 99900);
        std::string price = std::to_string(hundredths / 100);
        if (unit > 0 && hundredths % 100 != 0) {
            const int64_t cents = hundredths % 100;
            // Writes the shortest decimal form: 50 cents give ".5", 5 give ".05" and 25 give
            // ".25".
            price += cents % 10 == 0 ? "." + std::to_string(cents / 10)
                                     : (cents < 10 ? ".0" : ".") + std::to_string(cents);
        }
        std::string suffix(lobby::kCurrencyNames[static_cast<size_t>(unit)]);
        for (char& ch : suffix) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (unit > 0) price += suffix;
        const std::string input = Show(start) + "with " + price;

        i128 balance = 0;
        for (size_t u = 0; u < start.size(); ++u)
            balance += static_cast<i128>(start[u]) * Pow1000(static_cast<int>(u));
        const i128 cost = static_cast<i128>(hundredths) * Pow1000(unit);  // in hundredths of A
        SetGold(start);
        // Scaling the balance by 100 keeps both sides whole. For 2K 500A against "2.5k", 2500 *
        // 100 equals 250 * 1000, and an equal amount is enough.
        ASSERT_EQ(CommonFunction::CanBuyByGD(price), balance * 100 >= cost) << input;

        ASSERT_TRUE(CommonFunction::ProcessingPlayerGD(price, true)) << input;
        ASSERT_TRUE(CommonFunction::ProcessingPlayerGD(price, false)) << input;
        ASSERT_EQ(Show(CommonFunction::ReadGoldDigits()), Show(start)) << input;
        // Spending from the restored balance must succeed exactly when CanBuyByGD said so. The
        // balance it leaves behind does not matter, since the next round writes a new one.
        ASSERT_EQ(CommonFunction::ProcessingPlayerGD(price, false), balance * 100 >= cost) << input;
    }
}

}  // namespace

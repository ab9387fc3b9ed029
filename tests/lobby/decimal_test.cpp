/*
 * Checks Decimal in two ways: random values against exact 128-bit integers, and chosen values
 * against their expected text. Random returns a Decimal together with its coefficient and scale;
 * the test does the same sum on both, and Matches compares the two. The scale counts as part of
 * the result, so 1.5 and 1.50 don't match. The random values are kept small enough that the
 * integers of the reference can't overflow.
 */
#include "lobby/economy/Decimal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace {

using lobby::Decimal;
using i128 = __int128;

// The seed of the fuzz tests: LAVA_FUZZ_SEED when set (to replay a failure), else fresh.
uint64_t FuzzSeed() {
    // The seed is drawn once for the whole run. Each test starts its own generator from it, so a
    // replay doesn't depend on which tests ran before.
    static const uint64_t seed = []() -> uint64_t {
        if (const char* s = std::getenv("LAVA_FUZZ_SEED"); s && *s) return std::strtoull(s, nullptr, 10);
        // One draw gives 32 bits, so two are joined to fill 64.
        return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
    }();
    std::cout << "decimal fuzz seed " << seed << " (LAVA_FUZZ_SEED=" << seed << " replays it)\n";
    return seed;
}

// The standard library's to_string has no overload for 128-bit integers. Digits are taken from the
// low end and put in front; zero would give no digits at all and is handled first.
std::string ToText(i128 v) {
    if (v == 0) return "0";
    const bool neg = v < 0;
    unsigned __int128 m = neg ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v);
    std::string s;
    while (m) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    }
    return neg ? "-" + s : s;
}

// The result fits up to n = 38; a count of zero or less gives 1.
i128 Pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The exact reference: an integer coefficient and a scale.
struct Exact {
    i128 coefficient;
    int scale;
};

// Decimal keeps an unsigned coefficient and a separate sign. Joined here, a negative zero becomes
// plain 0.
Exact Of(const Decimal& d) {
    const auto c = static_cast<i128>(d.Coefficient());
    return {d.IsNegative() ? -c : c, d.Scale()};
}

::testing::AssertionResult Matches(const Decimal& got, Exact want, const std::string& input) {
    const Exact g = Of(got);
    if (g.coefficient == want.coefficient && g.scale == want.scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "input " << input << ": got " << got.ToString() << " (scale " << g.scale
           << "), want coefficient " << ToText(want.coefficient) << " scale " << want.scale;
}

// Half to even, exactly, of coefficient / 10^drop.
i128 RoundHalfEven(i128 c, int drop) {
    if (drop <= 0) return c;
    const i128 p = Pow10(drop);
    const bool neg = c < 0;
    i128 m = neg ? -c : c;
    i128 q = m / p, r = m % p;
    // The rounding works on the magnitude and the sign is put back after it. With one digit
    // dropped, 25 gives q = 2 and r = 5, a tie with q even, so it stays 2; 35 gives 3 and the same
    // tie, so it goes up to 4.
    if (2 * r > p || (2 * r == p && (q % 2) != 0)) ++q;
    return neg ? -q : q;
}

class DecimalFuzz : public ::testing::Test {
protected:
    std::mt19937_64 rng{FuzzSeed()};
    // A random decimal of up to 17 digits and 0 to 10 places, with its text.
    std::pair<Decimal, Exact> Random() {
        // There are 0 to 17 digits, so the bound is at most 10^17, which fits the 64-bit cast
        // below.
        const int digits = static_cast<int>(rng() % 18);
        const i128 magnitude =
            digits == 0 ? 0 : static_cast<i128>(rng() % static_cast<uint64_t>(Pow10(digits)));
        const int scale = static_cast<int>(rng() % 11);
        const bool neg = rng() % 3 == 0;
        const i128 c = neg ? -magnitude : magnitude;
        return {Decimal::FromParts(static_cast<unsigned __int128>(magnitude), scale, neg), {c, scale}};
    }
};

TEST_F(DecimalFuzz, DecimalsPrintAsTheyWereParsed) {
    for (int i = 0; i < 3000; ++i) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        // At most 20 whole digits and 18 places make 38, the most that Decimal holds exactly.
        const int whole = 1 + static_cast<int>(rng() % 20), places = static_cast<int>(rng() % 19);
        // The first digit is never 0, because leading zeros aren't printed back: "05" comes out as
        // "5".
        text += static_cast<char>('1' + rng() % 9);
        for (int k = 1; k < whole; ++k) text += static_cast<char>('0' + rng() % 10);
        if (rng() % 5 == 0) text = "0";  // no sign: a negative zero prints as zero
        if (places > 0) {
            text += '.';
            for (int k = 0; k < places; ++k) text += static_cast<char>('0' + rng() % 10);
        }
        const auto parsed = Decimal::Parse(text);
        ASSERT_TRUE(parsed) << "input " << text;
        ASSERT_EQ(parsed->ToString(), text) << "input " << text;
    }
}

TEST_F(DecimalFuzz, SumsProductsAndRoundingsMatchExactIntegers) {
    for (int i = 0; i < 5000; ++i) {
        auto [a, ea] = Random();
        auto [b, eb] = Random();
        const std::string input = a.ToString() + " and " + b.ToString();
        // Both values are brought to the larger scale before they are added or compared. For 1.5
        // and 0.25 that is scale 2, with 150 and 25, and the sum is 175, or 1.75. Scaled values
        // stay below 10^27 and products below 10^34, so nothing here is rounded.
        const int s = std::max(ea.scale, eb.scale);
        const i128 ca = ea.coefficient * Pow10(s - ea.scale), cb = eb.coefficient * Pow10(s - eb.scale);
        ASSERT_TRUE(Matches(a + b, {ca + cb, s}, input + " (sum)"));
        ASSERT_TRUE(Matches(a - b, {ca - cb, s}, input + " (difference)"));
        ASSERT_TRUE(
            Matches(a * b, {ea.coefficient * eb.coefficient, ea.scale + eb.scale}, input + " (product)"));
        const int places = static_cast<int>(rng() % 11);
        // Round never adds places: a value that already has no more than asked for keeps its
        // scale.
        const Exact rounded =
            places >= ea.scale ? ea : Exact{RoundHalfEven(ea.coefficient, ea.scale - places), places};
        ASSERT_TRUE(
            Matches(a.Round(places), rounded, a.ToString() + " to " + std::to_string(places) + " places"));
        // Comparison goes by value alone, so 1.5 and 1.50 are equal here although Matches tells
        // them apart.
        ASSERT_EQ(Compare(a, b) < 0, ca < cb) << input;
        ASSERT_EQ(a == b, ca == cb) << input;
    }
}

TEST(Decimal, KeepsItsScaleAndRoundsAHalfToEven) {
    struct Case {
        std::string got;
        std::string want;
    };
    auto D = [](const char* t) { return *Decimal::Parse(t); };
    // Of the roundings, 1.235 is a tie above the odd 123 and goes up, 1.245 a tie above the even
    // 124 and stays, and 1.2451 is past the half. The long product is 10^36 + 10^18 + 0.25: its 37
    // whole digits leave room for one place, and the tie goes to the even 2.
    const Case cases[] = {
        {D("1.50").ToString(), "1.50"},
        {(D("1.50") + D("1")).ToString(), "2.50"},
        {D("1.235").Round(2).ToString(), "1.24"},
        {D("1.245").Round(2).ToString(), "1.24"},
        {D("1.2451").Round(2).ToString(), "1.25"},
        {D("-2.5").Round(0).ToString(), "-2"},
        {D("1.5").Round(2).ToString(), "1.5"},
        {(D("12345") / D("1000")).ToString(), "12.345"},
        {(D("1.50") / D("1")).ToString(), "1.50"},
        {(D("20") / D("1000")).ToString(), "0.02"},
        {(D("1") / D("3")).ToString(), "0.3333333333333333333333333333"},  // 28 places
        {(D("2") / D("3")).ToString(), "0.6666666666666666666666666667"},
        {(D("30") / D("4")).ToString(), "7.5"},
        {(D("1") / D("0")).ToString(), "0"},
        {Decimal::FromFloat(1.1f).ToString(), "1.1"},
        {Decimal::FromFloat(2.0f).ToString(), "2"},
        {Decimal::FromFloat(0.333333343f).ToString(), "0.3333333"},
        {Decimal::FromFloat(123456789.0f).ToString(), "123456800"},
        {D("05").ToString(), "5"},
        {D(".5").ToString(), "0.5"},
        {D("0.000").ToString(), "0.000"},
        // 38 digits hold exactly; a product beyond rounds its last places, a half to even
        {D("99999999999999999999999999999999999999").ToString(), "99999999999999999999999999999999999999"},
        {(D("1000000000000000000.5") * D("1000000000000000000.5")).ToString(),
         "1000000000000000001000000000000000000.2"},
        // a whole part beyond 38 digits saturates
        {(D("99999999999999999999999999999999999999") + D("1")).ToString(),
         "99999999999999999999999999999999999999"},
        {(D("0.0000000000000000000000000001") / D("2")).ToString(), "0.0000000000000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // The last text has 39 digits, one more than Decimal holds; parsing refuses it, whereas a sum
    // that grows too large saturates.
    for (const char* bad : {"", ".", "1.2.3", "1e5", "12a", "+", "123456789012345678901234567890123456789"})
        EXPECT_FALSE(Decimal::Parse(bad)) << bad;
    EXPECT_EQ(*Decimal::Parse("12.3456")->ToInt32(), 12);
    // Three thousand million is above the 32-bit maximum of 2147483647, so there is no result
    // instead of a wrapped one.
    EXPECT_FALSE(Decimal::Parse("3000000000")->ToInt32());
}

}  // namespace

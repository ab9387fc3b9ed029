#pragma once
// The twelve gold units, each worth 1000 of the one below; AG is the top. Price strings end
// in the unit's suffix, its name in lower case (none for A, which also reads "a").

#include <array>
#include <optional>
#include <string_view>

#include "lobby/economy/Decimal.h"

namespace lobby {

enum class CurrencyType : int { A = 1, K, M, B, T, AA, AB, AC, AD, AE, AF, AG };

inline constexpr int kCurrencyCount = 12;
inline constexpr std::array<std::string_view, kCurrencyCount> kCurrencyNames = {
    "A", "K", "M", "B", "T", "AA", "AB", "AC", "AD", "AE", "AF", "AG"};

constexpr int CurrencyIndex(CurrencyType unit) {
    return static_cast<int>(unit) - 1;
}  // 0 for A
std::string_view CurrencyName(CurrencyType unit);
// The suffix a price in that unit ends with ("" for A).
std::string_view CurrencySuffix(CurrencyType unit);
// The unit of a suffix: "a" and "" are A; none for any other text than the twelve suffixes.
std::optional<CurrencyType> CurrencyBySuffix(std::string_view suffix);
// The unit whose name is the text in upper case; "" is A; none for any other text.
std::optional<CurrencyType> CurrencyByName(std::string_view unitText);
// What one of the unit is worth in gold: 1000^(unit - A), exactly.
const Decimal& CurrencyWorth(CurrencyType unit);

// A price string taken apart as every gold operation reads it: the digits text (every
// character but digits and points dropped), the number (0 unless the digits text is plain
// notation) and the unit text (the string with every occurrence of the number's printed form
// removed; empty when the number is 0 for lack of plain notation).
struct PriceText {
    std::string digits;
    Decimal number;
    std::string unitText;
    bool plain = false;  // the digits text was plain notation
};
PriceText ParsePrice(std::string_view price);

}  // namespace lobby

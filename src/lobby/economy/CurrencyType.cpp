/*
 * Translates gold units to and from text and takes price strings apart. The name, suffix and worth
 * lookups turn a unit into a zero-based index through CurrencyIndex, so their tables must keep the
 * enum's order; the reverse lookups add 1 to a table position to get the unit back. ParsePrice
 * leaves the unit as text and does not check that it names one.
 */
#include "lobby/economy/CurrencyType.h"

#include <cctype>
#include <string>

namespace lobby {

namespace {

constexpr std::array<std::string_view, kCurrencyCount> kSuffixes = {"",   "k",  "m",  "b",  "t",  "aa",
                                                                    "ab", "ac", "ad", "ae", "af", "ag"};

// "^[+-]?\d*[.]?\d*$" for a text of digits and points only: at most one point.
bool IsPlainNotation(std::string_view digits) {
    int points = 0;
    for (char c : digits)
        if (c == '.') ++points;
    return points <= 1;
}

}  // namespace

std::string_view CurrencyName(CurrencyType unit) {
    return kCurrencyNames[static_cast<size_t>(CurrencyIndex(unit))];
}

std::string_view CurrencySuffix(CurrencyType unit) {
    return kSuffixes[static_cast<size_t>(CurrencyIndex(unit))];
}

std::optional<CurrencyType> CurrencyBySuffix(std::string_view suffix) {
    // "a" is not in the table and needs its own test, while "" matches entry 0. Case counts here:
    // "K" gives none.
    if (suffix == "a") return CurrencyType::A;
    for (int i = 0; i < kCurrencyCount; ++i)
        if (kSuffixes[static_cast<size_t>(i)] == suffix) return static_cast<CurrencyType>(i + 1);
    return std::nullopt;
}

std::optional<CurrencyType> CurrencyByName(std::string_view unitText) {
    if (unitText.empty()) return CurrencyType::A;
    if (unitText.size() > 2) return std::nullopt;
    std::string upper(unitText);
    // toupper is undefined for a negative char, hence the cast first. "ag" becomes "AG", found at
    // index 11, unit 12.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < kCurrencyCount; ++i)
        if (kCurrencyNames[static_cast<size_t>(i)] == upper) return static_cast<CurrencyType>(i + 1);
    return std::nullopt;
}

const Decimal& CurrencyWorth(CurrencyType unit) {
    static const std::array<Decimal, kCurrencyCount> worth = [] {
        std::array<Decimal, kCurrencyCount> w;
        Decimal value(1);
        // The last entry is 10^33, and the final pass still computes 10^36, which fits 38 digits,
        // so the products stay exact.
        for (auto& entry : w) {
            entry = value;
            value = value * Decimal(1000);
        }
        return w;
    }();
    return worth[static_cast<size_t>(CurrencyIndex(unit))];
}

PriceText ParsePrice(std::string_view price) {
    PriceText out;
    out.digits.reserve(price.size());
    for (char c : price)
        if ((c >= '0' && c <= '9') || c == '.') out.digits.push_back(c);
    if (!IsPlainNotation(out.digits)) return out;
    // A bare point or nothing at all reads as zero rather than failing.
    out.plain = true;
    if (auto number = Decimal::Parse(out.digits)) out.number = *number;
    // Printing keeps the scale, so "1.50k" loses "1.50" and leaves "k". The printed form has at
    // least one digit, so each erase shortens the text and the loop ends.
    const std::string printed = out.number.ToString();
    out.unitText.assign(price);
    for (size_t at = out.unitText.find(printed); at != std::string::npos; at = out.unitText.find(printed, at))
        out.unitText.erase(at, printed.size());
    return out;
}

}  // namespace lobby

#pragma once
// Base-ten numbers for gold: a sign, an integer coefficient below 10^38 (38 significant
// digits) and a scale, the count of decimal places (0 to 28). The scale is part of the
// value's form and is kept: "1.50" parses to 150 at scale 2 and prints "1.50".
//   sums     exact at the larger scale of the two
//   products exact at the sum of the scales
//   quotients the exact quotient at the first scale (at least the dividend's scale less the
//            divisor's) where it ends, else 28 places or 38 digits
// A result with more digits than fit is rounded, a half to the even neighbour; one whose
// whole part does not fit saturates at the largest magnitude and is reported.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lobby {

class Decimal {
public:
    static constexpr int kMaxScale = 28;
    static constexpr int kMaxDigits = 38;

    constexpr Decimal() = default;
    // An integer, exactly.
    Decimal(int64_t value);  // NOLINT: integers enter gold arithmetic as they are
    // The decimal read back from the float printed with seven significant digits.
    static Decimal FromFloat(float value);
    // Plain notation: an optional sign, digits, optionally a point and more digits (at least
    // one digit in all). Anything else, or a whole part of more than 38 digits, gives none.
    static std::optional<Decimal> Parse(std::string_view text);
    // From a coefficient and a scale (the coefficient must be below 10^38, scale 0 to 28).
    static Decimal FromParts(unsigned __int128 coefficient, int scale, bool negative = false);

    std::string ToString() const;

    bool IsNegative() const { return negative && coefficient != 0; }
    bool IsZero() const { return coefficient == 0; }
    int Scale() const { return scale; }
    unsigned __int128 Coefficient() const { return coefficient; }

    // Rounded to `places` decimals, a half to the even neighbour; a value with no more places
    // than that is returned as it is (no zeros are added).
    Decimal Round(int places) const;
    // The whole part (towards zero).
    Decimal Truncate() const { return Round0TowardZero(); }
    Decimal Abs() const { return FromParts(coefficient, scale, false); }
    // The whole part as a 32-bit integer; none when it does not fit.
    std::optional<int32_t> ToInt32() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Division by zero is reported and gives zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return FromParts(coefficient, scale, !negative); }

    // Numeric comparison: 1.50 == 1.5.
    friend int Compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return Compare(a, b) > 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return Compare(a, b) <= 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return Compare(a, b) >= 0; }
    // Same value and same scale.
    bool SameForm(const Decimal& other) const {
        return scale == other.scale && coefficient == other.coefficient && IsNegative() == other.IsNegative();
    }

private:
    Decimal Round0TowardZero() const;

    unsigned __int128 coefficient = 0;
    int scale = 0;
    bool negative = false;
};

}  // namespace lobby

/*
 * Does base-ten arithmetic on a sign, an integer coefficient and a scale. Sums, products and
 * quotients widen the 128-bit coefficients to U256, work there on integers and hand the raw result
 * to Normalize, which rounds or saturates it and builds the value through FromParts. A result
 * should be rounded once only, so steps that drop digits early pass on a sticky flag instead of
 * rounding. The wide helpers do not detect overflow; they rely on coefficients below 10^38 and
 * scales of 0 to 28.
 */
#include "lobby/economy/Decimal.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/util/Check.h"

namespace lobby {

namespace {

using u128 = unsigned __int128;

// An unsigned 256-bit integer, four 64-bit limbs with the lowest first: wide enough for the
// exact product of two coefficients and for a coefficient shifted by every scale.
struct U256 {
    std::array<uint64_t, 4> w{};

    static U256 From(u128 v) {
        U256 r;
        r.w[0] = static_cast<uint64_t>(v);
        r.w[1] = static_cast<uint64_t>(v >> 64);
        return r;
    }
    bool IsZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool FitsU128() const { return (w[2] | w[3]) == 0; }
    u128 Low() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
    bool IsOdd() const { return (w[0] & 1u) != 0; }
};

int Cmp(const U256& a, const U256& b) {
    for (int i = 3; i >= 0; --i)
        if (a.w[static_cast<size_t>(i)] != b.w[static_cast<size_t>(i)])
            return a.w[static_cast<size_t>(i)] < b.w[static_cast<size_t>(i)] ? -1 : 1;
    return 0;
}

// The high half of each 128-bit sum is the carry into the next limb. A carry out of the top limb
// is dropped, so the sum must stay below 2^256.
U256 Add(const U256& a, const U256& b) {
    U256 r;
    u128 carry = 0;
    for (size_t i = 0; i < 4; ++i) {
        u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<uint64_t>(s);
        carry = s >> 64;
    }
    return r;
}

// a - b for a >= b.
U256 Sub(const U256& a, const U256& b) {
    U256 r;
    uint64_t borrow = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint64_t bi = b.w[i] + borrow;
        // b.w[i] + borrow wraps to 0 when the limb is all ones; bi < borrow catches that, since
        // the borrow must still pass to the next limb.
        const bool under = bi < borrow || a.w[i] < bi;
        r.w[i] = a.w[i] - bi;
        borrow = under ? 1 : 0;
    }
    return r;
}

// a * m; the callers' bounds keep the product within 256 bits.
U256 MulSmall(const U256& a, uint64_t m) {
    U256 r;
    u128 carry = 0;
    for (size_t i = 0; i < 4; ++i) {
        u128 p = static_cast<u128>(a.w[i]) * m + carry;
        r.w[i] = static_cast<uint64_t>(p);
        carry = p >> 64;
    }
    return r;
}

// Multiplies 64-bit halves: a0*b0 stays in place, the two cross products move up one limb and
// a1*b1 moves up two. Two 128-bit factors need at most 256 bits, so no carry is lost.
U256 Mul(u128 a, u128 b) {
    const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
    const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
    U256 r = U256::From(static_cast<u128>(a0) * b0);
    U256 mid1 = U256::From(static_cast<u128>(a0) * b1);
    U256 mid2 = U256::From(static_cast<u128>(a1) * b0);
    U256 high = U256::From(static_cast<u128>(a1) * b1);
    auto shift64 = [](const U256& v, int limbs) {
        U256 s;
        for (int i = 3; i >= limbs; --i) s.w[static_cast<size_t>(i)] = v.w[static_cast<size_t>(i - limbs)];
        return s;
    };
    r = Add(r, shift64(mid1, 1));
    r = Add(r, shift64(mid2, 1));
    return Add(r, shift64(high, 2));
}

// Divides in place by a small divisor; returns the remainder.
uint64_t DivSmall(U256& a, uint64_t d) {
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
        // rem is below d, so cur / d fits one limb.
        u128 cur = (rem << 64) | a.w[static_cast<size_t>(i)];
        a.w[static_cast<size_t>(i)] = static_cast<uint64_t>(cur / d);
        rem = cur % d;
    }
    return static_cast<uint64_t>(rem);
}

// Quotient and remainder of a / b (b not zero).
void DivMod(const U256& a, const U256& b, U256& q, U256& r) {
    // A one-limb divisor takes the short way. A wider one goes through binary long division: r
    // takes in a's bits from the top, and whenever it reaches b, b is taken off and that bit of q
    // is set. q and r are written while a and b are still read, so they must be separate objects.
    if (Cmp(b, U256::From(std::numeric_limits<uint64_t>::max())) <= 0) {
        q = a;
        r = U256::From(DivSmall(q, b.w[0]));
        return;
    }
    q = U256{};
    r = U256{};
    for (int bit = 255; bit >= 0; --bit) {
        // r = r * 2 + the next bit of a
        for (int i = 3; i > 0; --i)
            r.w[static_cast<size_t>(i)] =
                (r.w[static_cast<size_t>(i)] << 1) | (r.w[static_cast<size_t>(i - 1)] >> 63);
        r.w[0] = (r.w[0] << 1) | ((a.w[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1u);
        if (Cmp(r, b) >= 0) {
            r = Sub(r, b);
            q.w[static_cast<size_t>(bit / 64)] |= uint64_t{1} << (bit % 64);
        }
    }
}

U256 Pow10(int n) {
    U256 r = U256::From(1);
    // 10^19 is the largest power of ten in 64 bits. Taking it out in steps leaves n at 0 to 18, an
    // index into kSmall: Pow10(28) is 10^19 * 10^9.
    for (; n >= 19; n -= 19) r = MulSmall(r, 10000000000000000000ull);
    static constexpr uint64_t kSmall[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull};
    return MulSmall(r, kSmall[n]);
}

const U256& Limit() {
    static const U256 limit = Pow10(Decimal::kMaxDigits);
    return limit;
}

const U256& OneUnderLimit() {
    static const U256 max = Sub(Limit(), U256::From(1));
    return max;
}

// Brings an exact coefficient and scale into range: fewer places (a half rounded to even,
// `sticky` telling that nonzero digits lay below the coefficient's last one) until the scale
// is at most 28 and the coefficient below 10^38. A whole part too large saturates.
Decimal Normalize(U256 m, int scale, bool negative, bool sticky = false) {
    bool removed = false;
    uint64_t roundDigit = 0;
    while (scale > Decimal::kMaxScale || Cmp(m, Limit()) >= 0) {
        // With no places left, dropping a digit would change the value tenfold, so the largest
        // magnitude is returned instead.
        if (scale == 0) {
            core::ReportFault("Decimal", "a result beyond 38 whole digits saturates");
            return Decimal::FromParts(OneUnderLimit().Low(), 0, negative);
        }
        // The digit dropped last decides the rounding; those before it count only as sticky. 251
        // at scale 30 drops 1, then 5 with sticky set, so 2 becomes 3. 25 at scale 29 drops an
        // exact half, and the even 2 stays.
        if (removed) sticky = sticky || roundDigit != 0;
        roundDigit = DivSmall(m, 10);
        removed = true;
        --scale;
    }
    if (removed && (roundDigit > 5 || (roundDigit == 5 && (sticky || m.IsOdd())))) {
        m = Add(m, U256::From(1));
        // Rounding up 38 nines gives 10^38, one digit too many. The second pass drops its last
        // zero without loss, or saturates at scale 0.
        if (Cmp(m, Limit()) >= 0) return Normalize(m, scale, negative);
    }
    return Decimal::FromParts(m.Low(), scale, negative);
}

// The coefficient shifted up to `to` places.
U256 Rescaled(u128 coefficient, int from, int to) {
    // The shift is at most 28 places, so the power fits 128 bits and the product stays below
    // 10^66.
    return to == from ? U256::From(coefficient) : Mul(coefficient, Pow10(to - from).Low());
}

}  // namespace

Decimal::Decimal(int64_t value) {
    negative = value < 0;
    // Negating the lowest int64_t would overflow, so 1 is added before the negation and put back
    // in the unsigned type.
    coefficient = negative ? static_cast<u128>(-(value + 1)) + 1 : static_cast<u128>(value);
}

Decimal Decimal::FromParts(unsigned __int128 value, int places, bool isNegative) {
    Decimal d;
    d.coefficient = value;
    d.scale = places;
    // Zero carries no sign, so -0.4 cut to its whole part prints "0".
    d.negative = isNegative && value != 0;
    return d;
}

Decimal Decimal::FromFloat(float value) {
    if (!std::isfinite(value)) return core::FailWith("Decimal.FromFloat", "not a finite number", Decimal());
    if (value == 0.0f) return Decimal();
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));  // d.dddddde+XX
    const bool isNegative = text[0] == '-';
    const char* p = text + (isNegative ? 1 : 0);
    uint64_t digits = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    // The digits were gathered without their point, so the exponent drops by the six places behind
    // it. 0.1f prints as 1.000000e-01, read as 1000000 with 7 places; stripping zeros below leaves
    // 1 with 1 place.
    const int exponent = std::atoi(p + 1) - 6;
    U256 m = U256::From(digits);
    int places = 0;
    if (exponent >= 0)
        m = MulSmall(m, Pow10(exponent).w[0]);
    else
        places = -exponent;
    while (places > 0 && m.w[0] % 10 == 0) {
        DivSmall(m, 10);
        --places;
    }
    return Normalize(m, places, isNegative);
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0;
    bool isNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) isNegative = text[i++] == '-';
    U256 m;
    int significant = 0, places = 0, digits = 0;
    bool point = false, sticky = false;
    constexpr int kKeptDigits = 70;  // what the wide coefficient holds; later places only round
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        ++digits;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Leading zeros are not significant, yet after the point they count as places: "0.05"
        // gives 5 with 2 places.
        if (significant == 0 && digit == 0) {
            if (point) ++places;
            continue;
        }
        if (significant >= kKeptDigits) {
            if (!point) return std::nullopt;
            // The digit is dropped without counting a place; whether it was nonzero can still tip
            // an exact half.
            sticky = sticky || digit != 0;
            continue;
        }
        ++significant;
        m = Add(MulSmall(m, 10), U256::From(digit));
        if (point) ++places;
        if (!point && significant > kMaxDigits) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (!point && significant > kMaxDigits) return std::nullopt;
    if (significant - places > kMaxDigits) return std::nullopt;  // the whole part does not fit
    return Normalize(m, places, isNegative, sticky);
}

std::string Decimal::ToString() const {
    // Digits are gathered lowest first and padded until one stands before the point: 5 at scale 2
    // becomes 5, 0, 0 and prints "0.05". The do loop gives zero its one digit.
    std::string digits;
    u128 v = coefficient;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    while (static_cast<int>(digits.size()) <= scale) digits.push_back('0');
    std::string out;
    out.reserve(digits.size() + 2);
    if (IsNegative()) out.push_back('-');
    for (size_t i = digits.size(); i-- > 0;) {
        out.push_back(digits[i]);
        if (scale > 0 && i == static_cast<size_t>(scale)) out.push_back('.');
    }
    return out;
}

Decimal Decimal::Round(int places) const {
    if (places < 0) places = 0;
    if (scale <= places) return *this;
    U256 m = U256::From(coefficient);
    bool sticky = false;
    uint64_t roundDigit = 0;
    for (int s = scale; s > places; --s) {
        if (s != scale) sticky = sticky || roundDigit != 0;
        roundDigit = DivSmall(m, 10);
    }
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || m.IsOdd()))) m = Add(m, U256::From(1));
    // At least one digit is gone, so the coefficient has room and Normalize rounds no further.
    // 9.995 to 2 places drops 5, rounds the odd 999 up and gives 10.00.
    return Normalize(m, places, negative);
}

Decimal Decimal::Round0TowardZero() const {
    if (scale == 0) return *this;
    U256 m = U256::From(coefficient);
    for (int s = scale; s > 0; --s) DivSmall(m, 10);
    return FromParts(m.Low(), 0, negative);
}

std::optional<int32_t> Decimal::ToInt32() const {
    const Decimal whole = Truncate();
    // The negative range reaches one further. The test uses the 128-bit value, before a cast could
    // cut off high bits.
    const u128 limit = whole.IsNegative() ? u128{2147483648u} : u128{2147483647u};
    if (whole.coefficient > limit) return std::nullopt;
    const auto magnitude = static_cast<int64_t>(whole.coefficient);
    return static_cast<int32_t>(whole.IsNegative() ? -magnitude : magnitude);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    // Both sides move to the larger scale: 1.5 + 2.25 adds 150 and 225 to 375 at scale 2.
    const int s = std::max(a.scale, b.scale);
    const U256 ma = Rescaled(a.coefficient, a.scale, s), mb = Rescaled(b.coefficient, b.scale, s);
    if (a.IsNegative() == b.IsNegative()) return Normalize(Add(ma, mb), s, a.IsNegative());
    // Opposite signs: the larger magnitude gives the sign.
    if (Cmp(ma, mb) >= 0) return Normalize(Sub(ma, mb), s, a.IsNegative());
    return Normalize(Sub(mb, ma), s, b.IsNegative());
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // The product is below 10^76 and fits 256 bits; its scale can reach 56 before Normalize cuts
    // it to 28.
    return Normalize(Mul(a.coefficient, b.coefficient), a.scale + b.scale, a.IsNegative() != b.IsNegative());
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) return core::FailWith("Decimal", "division by zero gives 0", Decimal());
    const bool isNegative = a.IsNegative() != b.IsNegative();
    int s = a.scale - b.scale;
    U256 dividend = U256::From(a.coefficient);
    // A scale cannot be negative, so the dividend is shifted up instead: 3 / 0.25 becomes 300 / 25
    // = 12 at scale 0.
    if (s < 0) {
        dividend = Rescaled(a.coefficient, 0, -s);
        s = 0;
    }
    const U256 divisor = U256::From(b.coefficient);
    U256 q, r;
    DivMod(dividend, divisor, q, r);
    // Only a shifted dividend can give so large a quotient, and then s is 0, so Normalize
    // saturates.
    if (Cmp(q, Limit()) >= 0) return Normalize(q, s, isNegative, !r.IsZero());
    static const U256 tenth = Pow10(Decimal::kMaxDigits - 1);
    // Each pass adds one decimal place: 1 / 8 yields 1, 2, 5 and ends at 0.125. A q below 10^37
    // has room for another digit. r * 10 is a temporary, so DivMod may overwrite r.
    while (!r.IsZero() && s < Decimal::kMaxScale && Cmp(q, tenth) < 0) {
        U256 digit;
        DivMod(MulSmall(r, 10), divisor, digit, r);
        q = Add(MulSmall(q, 10), digit);
        ++s;
    }
    if (!r.IsZero()) {
        // Twice the remainder against the divisor shows which side of a half the rest lies on: 2 /
        // 3 stops at 28 places with more than a half left, so the last 6 becomes 7.
        const int half = Cmp(MulSmall(r, 2), divisor);
        if (half > 0 || (half == 0 && q.IsOdd())) q = Add(q, U256::From(1));
    }
    return Normalize(q, s, isNegative);
}

int Compare(const Decimal& a, const Decimal& b) {
    const bool na = a.IsNegative(), nb = b.IsNegative();
    if (na != nb) return na ? -1 : 1;
    const int s = std::max(a.scale, b.scale);
    const int magnitude = Cmp(Rescaled(a.coefficient, a.scale, s), Rescaled(b.coefficient, b.scale, s));
    // Among negatives the larger magnitude is the smaller number: -2 against -1 compares as 1 and
    // returns -1.
    return na ? -magnitude : magnitude;
}

}  // namespace lobby

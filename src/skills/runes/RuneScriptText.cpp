#include "skills/runes/RuneScriptText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace skills::runetext {

namespace {

// Writes the value as the general form with seven significant digits would, for magnitudes
// from 0.001 up to (not including) 10^7, where that form never takes an exponent. Scripts
// are written at every cast and nearly all their numbers fall in this range; the library's
// precision path costs several times more. False (nothing written) outside the range.
//
// Why it is exact: with 10^e <= |v| < 10^(e+1), the seven-digit rounding is
// round(|v| * 10^(6 - e)) / 10^(6 - e). A float's 24-bit mantissa times 5^(6 - e) (at most
// 5^9) fits a double's 53 bits, so the product is computed without error and nearbyint
// rounds it as the library does (an exact half to even).
bool AppendPlainFloat(std::string& out, float value) {
    static constexpr double kPow10[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double mag = std::fabs(static_cast<double>(value));
    if (!(mag >= kPow10[0] && mag < kPow10[10])) return false;
    char text[24];
    char* end = text;
    if (value < 0.0f) *end++ = '-';
    // Whole numbers (most of a script's numbers) have no digits after the point to round.
    if (const auto whole = static_cast<uint32_t>(mag); static_cast<double>(whole) == mag) {
        end = std::to_chars(end, text + sizeof(text), whole).ptr;
        out.append(text, end);
        return true;
    }
    int e = -3;
    while (mag >= kPow10[e + 4]) ++e;
    int frac = 6 - e;  // digits after the point before trailing zeros are dropped: 0 to 9
    // Rounded to the nearest whole number, an exact half to even (the scaled value and its
    // parts are exact in a double, below 2^53).
    const double scaled = mag * kScale[frac];
    uint64_t m = static_cast<uint64_t>(scaled);
    const double rest = scaled - static_cast<double>(m);
    if (rest > 0.5 || (rest == 0.5 && (m & 1) != 0)) ++m;
    while (frac > 0 && m % 10 == 0) {
        m /= 10;
        --frac;
    }
    char digits[20];  // least significant first
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (count <= frac) {
        *end++ = '0';
        *end++ = '.';
        for (int i = count; i < frac; ++i) *end++ = '0';
        for (int i = count - 1; i >= 0; --i) *end++ = digits[i];
    } else {
        for (int i = count - 1; i >= 0; --i) {
            *end++ = digits[i];
            if (i == frac && frac > 0) *end++ = '.';
        }
    }
    out.append(text, end);
    return true;
}

}  // namespace

void AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    if (value == 0.0f) {
        out.append(std::signbit(value) ? "-0" : "0");
        return;
    }
    if (AppendPlainFloat(out, value)) return;
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 7);
    if (ec != std::errc{}) {
        out.push_back('0');
        return;
    }
    for (char* c = buffer; c != end; ++c)
        if (*c == 'e') *c = 'E';
    out.append(buffer, end);
}

void AppendInt(std::string& out, int value) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (ec == std::errc{}) out.append(buffer, end);
}

std::string FloatText(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

}  // namespace skills::runetext

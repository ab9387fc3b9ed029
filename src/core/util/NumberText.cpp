/*
 * Turns text into numbers and numbers into text, mostly through from_chars and to_chars. The
 * integer and double parsers trim ASCII space, take off a sign by hand and accept the rest only if
 * from_chars consumes it to the last character. ParseInt32 and ParseFloat parse wide first and
 * then narrow. Error messages quote the caller's untrimmed text, which is why the parsers keep
 * `text` beside the trimmed `t`.
 */
#include "core/util/NumberText.h"

#include "core/util/Errors.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace core::numtext {

namespace {

bool IsAsciiSpace(char c) {
    // The range from '\t' to '\r' is tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of a UTF-8 white-space character at the start of `s` (0 when there is none).
size_t LeadingSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    if (IsAsciiSpace(s[0])) return 1;
    if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (s.size() >= 3) {
        // Joins the payload bits of a three-byte sequence: E3 80 80 gives 3 << 12 = 0x3000, the
        // ideographic space. The lead byte is tested only on the next line, so for other text the
        // value is computed but has no effect.
        const unsigned cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        if ((b(0) & 0xF0) == 0xE0 && (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
                                      cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000))
            return 3;
    }
    return 0;
}

size_t TrailingSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    if (IsAsciiSpace(s.back())) return 1;
    // Tries the last two, then the last three bytes as a leading space. The length must equal n:
    // the tail " a" starts with a one-byte space but ends in a letter, which must stay.
    for (size_t n : {size_t{2}, size_t{3}})
        if (s.size() >= n && LeadingSpaceLength(s.substr(s.size() - n)) == n) return n;
    return 0;
}

[[noreturn]] void NotANumber(std::string_view text) {
    throw FormatError("\"" + std::string(text) + "\" is not a number");
}

[[noreturn]] void TooLarge(std::string_view text, const char* type) {
    throw OverflowError("\"" + std::string(text) + "\" does not fit " + type);
}

}  // namespace

std::string_view TrimAsciiSpace(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The number parsers trim ASCII space only, so an ideographic space before a digit is a
// FormatError unless the caller trims with this first. The result is a view into the caller's
// storage.
std::string_view TrimUnicodeSpace(std::string_view text) {
    for (size_t n; (n = LeadingSpaceLength(text)) != 0;) text.remove_prefix(n);
    for (size_t n; (n = TrailingSpaceLength(text)) != 0;) text.remove_suffix(n);
    return text;
}

int64_t ParseInt64(std::string_view text) {
    std::string_view t = TrimAsciiSpace(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) NotANumber(text);
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    // Tested before the range, because on overflow from_chars still moves past all the digits:
    // "99999999999999999999" is too large, but the same digits followed by "x" are not a number. A
    // second sign, as in "+-5", also ends here, since from_chars takes no sign for an unsigned
    // type.
    if (end != t.data() + t.size()) NotANumber(text);
    if (ec == std::errc::result_out_of_range) TooLarge(text, "a 64-bit integer");
    if (ec != std::errc{}) NotANumber(text);
    // The negative side reaches one further: a magnitude of 2^63 is accepted in
    // "-9223372036854775808" and refused without the minus.
    const uint64_t limit =
        negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (magnitude > limit) TooLarge(text, "a 64-bit integer");
    // Negating in unsigned arithmetic avoids signed overflow at the lowest value: 0 - 2^63 wraps
    // to 2^63, which converts to the int64_t minimum.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

int32_t ParseInt32(std::string_view text) {
    const int64_t v = ParseInt64(text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        TooLarge(text, "a 32-bit integer");
    return static_cast<int32_t>(v);
}

uint64_t ParseUInt64(std::string_view text) {
    std::string_view t = TrimAsciiSpace(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (!t.empty() && t.front() == '-') {
        // A minus is accepted only on zero: "-0" gives 0, "-5" raises OverflowError, and "-x"
        // raises FormatError from inside ParseInt64.
        if (ParseInt64(text) != 0) TooLarge(text, "an unsigned 64-bit integer");
        return 0;
    }
    if (t.empty()) NotANumber(text);
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (end != t.data() + t.size()) NotANumber(text);
    if (ec == std::errc::result_out_of_range) TooLarge(text, "an unsigned 64-bit integer");
    if (ec != std::errc{}) NotANumber(text);
    return v;
}

double ParseDouble(std::string_view text) {
    std::string_view t = TrimAsciiSpace(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) NotANumber(text);
    // The words match exactly, case included, so "infinity" goes on to the first-character test
    // and is refused there.
    if (t == "Infinity" || t == "∞")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (t == "NaN") return std::numeric_limits<double>::quiet_NaN();
    // from_chars would also take "inf" and "nan"; only digits, '.', and an exponent are numbers here.
    const char c0 = t.front();
    if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) NotANumber(text);
    double v = 0.0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (end != t.data() + t.size()) NotANumber(text);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity and too small zero, as the platform's parser does.
        v = std::fabs(std::strtod(std::string(t).c_str(), nullptr));
    } else if (ec != std::errc{}) {
        NotANumber(text);
    }
    // The sign is applied to the finished value, so "-0" gives negative zero.
    return negative ? -v : v;
}

float ParseFloat(std::string_view text) {
    return static_cast<float>(ParseDouble(text));
}

// to_chars writes a small 'e', which is raised afterwards. With 15 digits 0.1 + 0.2 comes out as
// "0.3", so the text need not read back as the same double.
std::string FormatGeneral(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    if (ec != std::errc{}) return "0";
    std::string out(buffer, end);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string FormatDouble(double value) {
    return FormatGeneral(value, 15);
}

// Takes the same steps as FormatGeneral with 7 digits: 16777216 has exponent 7, so it becomes
// "1.677722E+07".
std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 7);
    if (ec != std::errc{}) return "0";
    std::string out(buffer, end);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace core::numtext

#pragma once
// Decimal numbers read from text and written as text, independent of any locale: "." is
// the decimal point, white space around the number is allowed, a leading sign is allowed.
// Text that is not a number raises FormatError, a number that does not fit OverflowError.

#include <cstdint>
#include <string>
#include <string_view>

namespace core::numtext {

std::string_view TrimAsciiSpace(std::string_view text);
// Trims every Unicode white-space character (UTF-8) from both ends, ideographic space included.
std::string_view TrimUnicodeSpace(std::string_view text);

int64_t ParseInt64(std::string_view text);
int32_t ParseInt32(std::string_view text);
uint64_t ParseUInt64(std::string_view text);
double ParseDouble(std::string_view text);
float ParseFloat(std::string_view text);

// The general format: at most `digits` significant digits (15 for double, 7 for float),
// trailing zeros dropped, scientific form "1.5E-05" / "1E+08" when the exponent is below
// -4 or at least `digits`. Non-finite values are "NaN", "Infinity", "-Infinity".
std::string FormatGeneral(double value, int digits);
std::string FormatDouble(double value);
std::string FormatFloat(float value);

}  // namespace core::numtext

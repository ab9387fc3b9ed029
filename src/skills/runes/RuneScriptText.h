#pragma once
// Writing skill script text: every compiler appends its lines piece by piece to one reused
// buffer. Numbers have one form everywhere: a float in general form with at most seven
// significant digits (the nearest such value), trailing zeros dropped, '.' as the decimal
// point whatever the locale ("0.2", "10", "0.3333333", "1E+07"); an integer or an
// enumeration as a decimal integer.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace skills::runetext {

void AppendFloat(std::string& out, float value);
void AppendInt(std::string& out, int value);

inline void Append(std::string& out, std::string_view piece) {
    out.append(piece);
}
// A literal piece: its length is known without a scan (only literals are passed as arrays).
template <size_t N>
inline void Append(std::string& out, const char (&piece)[N]) {
    out.append(piece, N - 1);
}
inline void Append(std::string& out, float value) {
    AppendFloat(out, value);
}
inline void Append(std::string& out, int value) {
    AppendInt(out, value);
}
// Doubles and other arithmetic kinds are left out on purpose: a product is computed in float
// before it is written, so a double here would be a mistake of the caller.
template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
inline void Append(std::string& out, E value) {
    AppendInt(out, static_cast<int>(value));
}

// Appends each piece in order.
template <class... Pieces>
void Put(std::string& out, const Pieces&... pieces) {
    (Append(out, pieces), ...);
}

// The text of one float as AppendFloat writes it.
std::string FloatText(float value);

}  // namespace skills::runetext

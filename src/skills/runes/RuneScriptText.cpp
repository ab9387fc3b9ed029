#include "skills/runes/RuneScriptText.h"

#include <charconv>
#include <cmath>

namespace skills::runetext {

void AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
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

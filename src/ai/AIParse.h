#pragma once
// Reading the fields of rule parameters: whole-field numbers only, never an exception.

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/CommonFunction.h"

namespace ai {

inline bool ParseIntField(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

inline bool ParseFloatField(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

// The fields of a condition parameter; empty when it has none or its first field is "null".
inline std::vector<std::string> ConditionFields(const std::string& param) {
    std::vector<std::string> fields = core::CommonFunction::ParseString(param);
    if (fields.empty() || fields[0] == "null" || (fields.size() == 1 && fields[0].empty())) return {};
    return fields;
}

// "x,y,z" as three floats.
inline bool ParseVectorField(std::string_view text, float (&xyz)[3]) {
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        if ((i < 2) != (comma != std::string_view::npos)) return false;
        if (!ParseFloatField(text.substr(0, comma), xyz[i])) return false;
        if (i < 2) text.remove_prefix(comma + 1);
    }
    return true;
}

}  // namespace ai

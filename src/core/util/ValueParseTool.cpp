/*
 * Splits parameter strings and hands each piece to the numtext parsers, whose FormatError and
 * OverflowError pass through to the caller.
 */
#include "core/util/ValueParseTool.h"

#include "core/util/Errors.h"
#include "core/util/NumberText.h"

namespace core {

// There is always one part more than there are separators: "" gives one empty part and "a|" gives
// "a" and "". ToInts therefore throws on an empty string or a trailing separator, as an empty part
// is not a number.
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int ValueParseTool::ToInt(std::string_view str) {
    return numtext::ParseInt32(str);
}

float ValueParseTool::ToFloat(std::string_view str) {
    return numtext::ParseFloat(str);
}

bool ValueParseTool::ToBool(std::string_view str) {
    return ToInt(str) == 1;
}

engine::Vec3 ValueParseTool::ToVector(std::string_view str, char separator) {
    const std::vector<std::string> parts = SplitKeepEmpty(str, separator);
    if (parts.size() < 3)
        throw FormatError("\"" + std::string(str) + "\" has fewer than three parts for a vector");
    // Parts after the third are not parsed, so "1,2,3,x" split at ',' still gives (1, 2, 3).
    return {ToFloat(parts[0]), ToFloat(parts[1]), ToFloat(parts[2])};
}

std::vector<int> ValueParseTool::ToInts(std::string_view str, char separator) {
    std::vector<int> out;
    for (const std::string& part : SplitKeepEmpty(str, separator)) out.push_back(ToInt(part));
    return out;
}

}  // namespace core

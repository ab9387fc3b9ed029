#pragma once
// Parsing of the parameter strings of skill scripts, runes and AI rules. Numbers use "."
// as the decimal point; text that is not a number raises FormatError (the callers let it
// pass: a bad parameter is a data fault, not a default).

#include <string>
#include <string_view>
#include <vector>

#include "engine/Transform.h"

namespace core {

class ValueParseTool {
public:
    static int ToInt(std::string_view str);
    static float ToFloat(std::string_view str);
    // True exactly when the text reads as the integer 1 (the word "true" is a format error).
    static bool ToBool(std::string_view str);
    // The first three parts split at `separator`, as x, y, z; fewer than three is an error.
    static engine::Vec3 ToVector(std::string_view str, char separator);
    static std::vector<int> ToInts(std::string_view str, char separator);
};

// The parts of `text` between separators, empty parts kept ("a||b" gives "a", "", "b").
std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator);

}  // namespace core

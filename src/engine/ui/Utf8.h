#pragma once
// UTF-8 helpers for text limits: lengths and cuts count code points, never split one, and
// treat a malformed byte as one code point of its own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// Byte length of the code point starting at text[i] (1 for a malformed byte).
size_t SequenceLength(std::string_view text, size_t i);
size_t CodePointCount(std::string_view text);
// The first `count` code points.
std::string_view Prefix(std::string_view text, size_t count);
// The code points one by one.
std::vector<std::string_view> Split(std::string_view text);
// The first code point's value, or -1 when it is malformed.
long Decode(std::string_view codePoint);

}  // namespace engine::utf8

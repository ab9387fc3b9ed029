/*
 * Walks UTF-8 text one code point at a time: SequenceLength judges the bytes at an index and the
 * other functions step by its result. That result is at least 1 and never passes the end, so the
 * loops finish and the views stay inside the text.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

namespace {
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// The index must be below text.size(), since the first byte is read unchecked.
size_t SequenceLength(std::string_view text, size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n <= 1 || i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if (!Continuation(static_cast<unsigned char>(text[i + k]))) return 1;
    return n;
}

size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += SequenceLength(text, i)) ++count;
    return count;
}

std::string_view Prefix(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) i += SequenceLength(text, i);
    return text.substr(0, i);
}

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

long Decode(std::string_view cp) {
    if (cp.empty()) return -1;
    auto c0 = static_cast<unsigned char>(cp[0]);
    size_t n = SequenceLength(cp, 0);
    if (n == 1) return c0 < 0x80 ? static_cast<long>(c0) : -1;
    long v = n == 2 ? (c0 & 0x1F) : n == 3 ? (c0 & 0x0F) : (c0 & 0x07);
    // Each further byte adds six bits: 0xC3 0xA9 starts as 3, then (3 << 6) | 0x29 gives 233.
    for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(cp[k]) & 0x3F);
    return v;
}

}  // namespace engine::utf8

/*
 * Converts colours between float channels, bytes, hex text, names and HSV, and blends and compares
 * them. Parse tries hex digits first and the name table second, and both routes build on FromBytes
 * or ready-made floats in 0..1. ToHex writes a form that Parse reads back, to within byte
 * rounding. FromHSV and ToHSV treat hue as a fraction of a full turn and leave alpha out, so a
 * round trip through them ends up opaque.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Returns -1 for a non-hex character, which Parse relies on to tell hex text from names before it
// combines digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The view points at string literals, so entries need no owned storage.
struct NamedColor {
    std::string_view name;
    Color color;
};

// The colour names rich text understands.
const std::array<NamedColor, 23> kNamed = {{
    {"aqua", {0, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"brown", Color::FromBytes(165, 42, 42)},
    {"cyan", {0, 1, 1, 1}},
    {"darkblue", Color::FromBytes(0, 0, 160)},
    {"fuchsia", {1, 0, 1, 1}},
    {"green", Color::FromBytes(0, 128, 0)},
    {"grey", Color::FromBytes(128, 128, 128)},
    {"gray", Color::FromBytes(128, 128, 128)},
    {"lightblue", Color::FromBytes(173, 216, 230)},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"maroon", Color::FromBytes(128, 0, 0)},
    {"navy", Color::FromBytes(0, 0, 128)},
    {"olive", Color::FromBytes(128, 128, 0)},
    {"orange", Color::FromBytes(255, 165, 0)},
    {"purple", Color::FromBytes(128, 0, 128)},
    {"red", {1, 0, 0, 1}},
    {"silver", Color::FromBytes(192, 192, 192)},
    {"teal", Color::FromBytes(0, 128, 128)},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
}};

// The casts matter: tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Color Color::FromBytes(int red, int green, int blue, int alpha) {
    auto f = [](int v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
    return {f(red), f(green), f(blue), f(alpha)};
}

// Hex works with or without '#', but a '#' rules out names, so "#red" fails. Bare text made of 3,
// 4, 6 or 8 hex digits is taken as hex before the names are searched, so a new name spelt that way
// would be unreachable.
std::optional<Color> Color::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool hashed = text.front() == '#';
    std::string_view hex = hashed ? text.substr(1) : text;
    bool allHex = !hex.empty() && std::all_of(hex.begin(), hex.end(), [](char c) { return HexDigit(c) >= 0; });
    if (allHex && (hex.size() == 3 || hex.size() == 4)) {
        // Multiplying by 17 repeats the digit: "#F80" gives 255, 136, 0. The prefilled 15 becomes
        // 255, so a missing alpha digit means opaque.
        int v[4] = {15, 15, 15, 15};
        for (size_t i = 0; i < hex.size(); ++i) v[i] = HexDigit(hex[i]);
        return FromBytes(v[0] * 17, v[1] * 17, v[2] * 17, v[3] * 17);
    }
    if (allHex && (hex.size() == 6 || hex.size() == 8)) {
        int v[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < hex.size() / 2; ++i) v[i] = HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]);
        return FromBytes(v[0], v[1], v[2], v[3]);
    }
    if (hashed) return std::nullopt;
    for (const NamedColor& n : kNamed)
        if (EqualsIgnoreCase(n.name, text)) return n.color;
    return std::nullopt;
}

Color Color::FromHSV(float h, float s, float v) {
    // Wraps hue into one turn, so -0.25 becomes 0.75.
    h = h - std::floor(h);
    s = std::clamp(s, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    float scaled = h * 6.0f;
    // The remainder catches a tiny negative hue that rounds up to exactly 1 when wrapped; 6
    // becomes sector 0, red. For hue 0.5 at full s and v, the sector is 3, f is 0 and q is 1,
    // giving cyan (0, 1, 1).
    int sector = static_cast<int>(scaled) % 6;
    float f = scaled - std::floor(scaled);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

void Color::ToHSV(float& h, float& s, float& v) const {
    float maxc = std::max({r, g, b});
    float minc = std::min({r, g, b});
    float d = maxc - minc;
    v = maxc;
    s = maxc > 0 ? d / maxc : 0.0f;
    // Greys have no hue; returning 0 here also avoids dividing by zero below.
    if (d <= 0) {
        h = 0;
        return;
    }
    // Exact comparison works because maxc is a copy of one channel. Adding 6 when g < b keeps hue
    // from going negative: magenta (1, 0, 1) gives -1 + 6 = 5, then 5 / 6, about 0.83.
    if (maxc == r)
        h = (g - b) / d + (g < b ? 6.0f : 0.0f);
    else if (maxc == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h /= 6.0f;
}

Color Color::Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

// A t outside 0..1 extrapolates, so channels may leave 0..1: from 0 to 1 at t 1.5 gives 1.5.
Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Clamping holds each channel to two digits, so eight digits and the terminator fit the 9-byte
// buffer exactly. A channel of 0.5 scales to 127.5 and rounds to 128, written as 80.
std::string Color::ToHex() const {
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

// Each channel, alpha included, is tested on its own, and a difference equal to the tolerance
// still passes.
bool NearlyEqual(const Color& x, const Color& y, float tolerance) {
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance && std::abs(x.b - y.b) <= tolerance &&
           std::abs(x.a - y.a) <= tolerance;
}

}  // namespace engine

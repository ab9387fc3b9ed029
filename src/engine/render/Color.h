#pragma once
// Colours as four floats in 0..1 (red, green, blue, alpha), with the conversions the game
// uses: 0..255 components, "RRGGBB[AA]" hex texts, named colours of rich text, and HSV.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }

    // From 0..255 components.
    static Color FromBytes(int red, int green, int blue, int alpha = 255);
    // "#RGB", "#RRGGBB", "#RRGGBBAA" (the "#" optional) or a colour name ("red", "Cyan");
    // nothing when the text is neither.
    static std::optional<Color> Parse(std::string_view text);
    // Hue, saturation and value in 0..1; hue wraps.
    static Color FromHSV(float h, float s, float v);
    static Color Lerp(const Color& from, const Color& to, float t);  // t clamped to 0..1
    static Color LerpUnclamped(const Color& from, const Color& to, float t);

    void ToHSV(float& h, float& s, float& v) const;
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // "RRGGBBAA", upper case, components rounded to bytes.
    std::string ToHex() const;

    bool operator==(const Color&) const = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
};

// True when every component differs by at most `tolerance`.
bool NearlyEqual(const Color& x, const Color& y, float tolerance = 1e-4f);

}  // namespace engine

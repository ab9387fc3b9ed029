// CommonFunction: geometry, random values, A/B switches and the other small helpers.

#include "core/util/CommonFunction.h"

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonValue.h"
#include "core/util/Check.h"
#include "core/util/Errors.h"
#include "core/util/ProfileValues.h"
#include "core/util/NumberText.h"
#include "core/util/ValueParseTool.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace core {

float CommonFunction::GetAngle_360(const engine::Vec2& from_, const engine::Vec2& to_) {
    // The vector points from to_ towards from_, so swapping the arguments turns the result by half
    // a circle. With from_ (0, 0) and to_ (0, 1), dy is -1 and the answer is -90.
    const float dx = from_.x - to_.x;
    const float dy = from_.y - to_.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal points have no direction; 0 keeps a NaN out of the rotations built from this.
    if (length == 0.0f) return 0.0f;
    // Gives exactly 180 for the straight-left case rather than a rounded product of acos.
    if (dy == 0.0f && dx < 0.0f) return 180.0f;
    float angle = std::acos(dx / length) * (180.0f / 3.1415927f);
    // acos only covers 0 to 180, so the sign of dy picks the half circle: (1, 1) gives about 45
    // and (1, -1) about -45.
    if (dy < 0.0f) angle = -angle;
    return angle;
}

engine::Vec3 CommonFunction::AreaRandomVec(const engine::Vec3& center, float radius) {
    const float r = engine::Random::Range(0.0f, radius);
    // The angle is drawn in whole degrees and turned into radians. The offset lies in the x-z
    // plane, so the centre's height is kept.
    const float a = static_cast<float>(engine::Random::Range(0, 360)) * (3.1415927f / 180.0f);
    return {center.x + r * std::cos(a), center.y, center.z + r * std::sin(a)};
}

float CommonFunction::GetDistance(float x1, float y1, float x2, float y2) {
    const float dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

std::string CommonFunction::GetRandomString(int iLength) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    // The integer Range must exclude its upper bound: the 36 characters sit at indices 0 to 35,
    // and index 36 is the terminating null. A length of zero or less gives an empty string.
    for (int i = 0; i < iLength; ++i) out.push_back(kChars[engine::Random::Range(0, 36)]);
    return out;
}

std::string CommonFunction::GetRandomString2(int iLength) {
    std::string out;
    for (int i = 0; i < iLength; ++i) out.push_back(static_cast<char>('0' + engine::Random::Range(0, 10)));
    return out;
}

int CommonFunction::RandomNum(int _maxLvl) {
    if (_maxLvl < 1)
        return FailWith("CommonFunction.RandomNum", "bound " + std::to_string(_maxLvl) + " is not positive",
                        0);
    uint8_t bytes[4];
    engine::CryptoRandom::GetBytes(bytes, sizeof bytes);
    // The bytes are joined lowest first, so the number does not depend on the machine's byte
    // order.
    const uint32_t u = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    int32_t v;
    std::memcpy(&v, &u, sizeof v);
    // The remainder is taken before abs, because abs of the smallest int32_t would overflow. For v
    // = -7 and a bound of 5 the remainder is -2, giving 2.
    return std::abs(v % _maxLvl);
}

std::vector<std::string> CommonFunction::ParseString(std::string_view param) {
    return SplitKeepEmpty(param, '|');
}

bool CommonFunction::GetABTestValue(std::string_view _paramName) {
    const std::string config = abTestConfig ? abTestConfig() : std::string();
    if (config.empty()) return false;
    try {
        // An exception from parsing, lookup or conversion is reported and counts as switched off.
        return JsonUtilityPlus::ToObject(config).Get(_paramName).GetInt() == 1;
    } catch (const std::exception& e) {
        return FailWith("CommonFunction.GetABTestValue", e.what(), false);
    }
}

int CommonFunction::GetCurrPlayerLvl() {
    // Nothing is caught here, unlike in GetABTestValue, so an exception from a bad level record
    // reaches the caller.
    return JsonUtilityPlus::ToObject(ProfileValues::PlayerLevelUpData()).Get("Level").GetInt();
}

void CommonFunction::SendUserJsonToServer(std::string_view, const JsonValue&) {}

engine::Color CommonFunction::HexToColor(std::string_view hex) {
    // The length check keeps the index i * 2 + k, at most 7, inside the text. A leading # makes
    // nine characters and is rejected.
    if (hex.size() != 8)
        throw FormatError("colour \"" + std::string(hex) + "\" is not eight hexadecimal digits");
    float channel[4];
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = hex[static_cast<size_t>(i * 2 + k)];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0)
                throw FormatError("colour \"" + std::string(hex) + "\" is not eight hexadecimal digits");
            // The first digit of a pair ends up as the high one: "80" gives 8, then 8 * 16 + 0 =
            // 128, a channel of about 0.502.
            value = value * 16 + d;
        }
        channel[i] = static_cast<float>(value) / 255.0f;
    }
    return {channel[0], channel[1], channel[2], channel[3]};
}

}  // namespace core

#include "skills/script/TriggerType.h"

#include <array>
#include <cstdint>

namespace skills {

namespace {

constexpr std::array<std::string_view, kTriggerTypeCount> kNames = {
    "None",
    "PlayAnimation",
    "PlayStartFx",
    "PlayStartFx_CustomDir",
    "PlayHitFx",
    "PlayFly",
    "CheckCollider",
    "HitTarget",
    "HitTarget_NullBuff",
    "HitTarget_FireSprint",
    "HitTarget_NormalSprint",
    "HitTarget_LightningSprint",
    "HitTarget_FireControl",
    "HitTarget_LightningControl",
    "HitTarget_LightControl",
    "HitTarget_Landmine",
    "DartHitTarget",
    "PlayDarkBackFly",
    "Aim",
    "PlayCastFx",
    "PlayCurve",
    "JumpToBegin",
    "Jump",
    "JumpToPosition",
    "HideFx",
    "PlayFxAtAtkPos",
    "ActiveSelf",
    "FlashToPosition",
    "Flash",
    "DoubleFxFlyCurve",
    "ReturnToBeforeState",
    "GoBackCurveDart",
    "PlayCurveFollow",
    "SetUITab",
    "PlaySound",
    "PlayFxByChargeAtk",
    "BuffFly",
};

// The last eight characters of a name (all of a shorter one) as one number: names of one
// length mostly share their beginning ("Play...", "HitTarget_..."), rarely their end.
constexpr uint64_t TailKey(std::string_view s) {
    const size_t n = s.size() < 8 ? s.size() : 8;
    uint64_t key = 0;
    for (size_t i = 0; i < n; ++i)
        key |= static_cast<uint64_t>(static_cast<uint8_t>(s[s.size() - n + i])) << (8 * i);
    return key;
}

// The names by length, so that a lookup looks only at names of its own length (a few).
struct NamesByLength {
    static constexpr size_t kMaxLength = 32;
    std::array<std::array<uint8_t, kTriggerTypeCount>, kMaxLength + 1> index{};
    std::array<std::array<uint64_t, kTriggerTypeCount>, kMaxLength + 1> tail{};
    std::array<uint8_t, kMaxLength + 1> count{};
    constexpr NamesByLength() {
        for (size_t i = 0; i < kNames.size(); ++i) {
            const size_t n = kNames[i].size();
            tail[n][count[n]] = TailKey(kNames[i]);
            index[n][count[n]++] = static_cast<uint8_t>(i);
        }
    }
};
constexpr NamesByLength kByLength;
static_assert([] {
    for (std::string_view n : kNames)
        if (n.size() > NamesByLength::kMaxLength) return false;
    return true;
}());

}  // namespace

std::optional<TriggerType> TriggerTypeFromName(std::string_view name) {
    // Parsing runs on every cast, a statement at a time.
    const size_t size = name.size();
    if (size == 0 || size > NamesByLength::kMaxLength) return std::nullopt;
    const uint64_t key = TailKey(name);
    const size_t head = size < 8 ? 0 : size - 8;
    for (size_t k = 0; k < kByLength.count[size]; ++k) {
        if (kByLength.tail[size][k] != key) continue;
        const std::string_view candidate = kNames[kByLength.index[size][k]];
        if (candidate.substr(0, head) == name.substr(0, head))
            return static_cast<TriggerType>(kByLength.index[size][k]);
    }
    return std::nullopt;
}

std::string_view TriggerTypeName(TriggerType type) {
    const int v = static_cast<int>(type);
    if (v < 0 || v >= kTriggerTypeCount) return {};
    return kNames[static_cast<size_t>(v)];
}

}  // namespace skills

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

// The names by length, so that a lookup compares only names of its own length (at most a few).
struct NamesByLength {
    static constexpr size_t kMaxLength = 32;
    std::array<std::array<uint8_t, kTriggerTypeCount>, kMaxLength + 1> index{};
    std::array<uint8_t, kMaxLength + 1> count{};
    constexpr NamesByLength() {
        for (size_t i = 0; i < kNames.size(); ++i) {
            const size_t n = kNames[i].size();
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
    if (name.empty() || name.size() > NamesByLength::kMaxLength) return std::nullopt;
    const auto& candidates = kByLength.index[name.size()];
    for (size_t k = 0; k < kByLength.count[name.size()]; ++k) {
        // Short names: a plain loop beats a call to the library's compare.
        const std::string_view candidate = kNames[candidates[k]];
        size_t i = 0;
        while (i < name.size() && candidate[i] == name[i]) ++i;
        if (i == name.size()) return static_cast<TriggerType>(candidates[k]);
    }
    return std::nullopt;
}

std::string_view TriggerTypeName(TriggerType type) {
    const int v = static_cast<int>(type);
    if (v < 0 || v >= kTriggerTypeCount) return {};
    return kNames[static_cast<size_t>(v)];
}

}  // namespace skills

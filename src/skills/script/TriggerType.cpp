#include "skills/script/TriggerType.h"

#include <array>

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

}  // namespace

std::optional<TriggerType> TriggerTypeFromName(std::string_view name) {
    // Parsing runs on every cast: a linear scan of 37 short names, rejected mostly on the
    // first character, is cheaper here than hashing.
    if (name.empty()) return std::nullopt;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].size() == name.size() && kNames[i] == name) return static_cast<TriggerType>(i);
    return std::nullopt;
}

std::string_view TriggerTypeName(TriggerType type) {
    const int v = static_cast<int>(type);
    if (v < 0 || v >= kTriggerTypeCount) return {};
    return kNames[static_cast<size_t>(v)];
}

}  // namespace skills

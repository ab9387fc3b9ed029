#pragma once
// The statement kinds of the skill script. A statement's name is the name of one of these
// members, matched exactly (case matters); the value picks the trigger class.

#include <optional>
#include <string_view>

namespace skills {

enum class TriggerType : int {
    None = 0,
    PlayAnimation = 1,
    PlayStartFx = 2,
    PlayStartFx_CustomDir = 3,
    PlayHitFx = 4,
    PlayFly = 5,
    CheckCollider = 6,
    HitTarget = 7,
    HitTarget_NullBuff = 8,
    HitTarget_FireSprint = 9,
    HitTarget_NormalSprint = 10,
    HitTarget_LightningSprint = 11,
    HitTarget_FireControl = 12,
    HitTarget_LightningControl = 13,
    HitTarget_LightControl = 14,
    HitTarget_Landmine = 15,
    DartHitTarget = 16,
    PlayDarkBackFly = 17,
    Aim = 18,
    PlayCastFx = 19,
    PlayCurve = 20,
    JumpToBegin = 21,
    Jump = 22,
    JumpToPosition = 23,
    HideFx = 24,
    PlayFxAtAtkPos = 25,
    ActiveSelf = 26,
    FlashToPosition = 27,
    Flash = 28,
    DoubleFxFlyCurve = 29,
    ReturnToBeforeState = 30,
    GoBackCurveDart = 31,
    PlayCurveFollow = 32,
    SetUITab = 33,
    PlaySound = 34,
    PlayFxByChargeAtk = 35,
    BuffFly = 36,
};

constexpr int kTriggerTypeCount = 37;  // values 0 to 36

// The member of that exact name, or nothing.
std::optional<TriggerType> TriggerTypeFromName(std::string_view name);
// The member's name; "" for a value outside 0 to 36.
std::string_view TriggerTypeName(TriggerType type);

}  // namespace skills

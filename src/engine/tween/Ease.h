#pragma once
// Easing curves for tweens (t in 0..1 to eased progress) and a critically damped
// follow step (SmoothDamp) for values that chase a moving target.

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress; t is clamped to 0..1 and the curve gives exactly 0 and 1 at the ends
// (back eases overshoot in between).
float EvaluateEase(Ease ease, float t);
// The ease named as in the enumeration ("OutQuad"); false when there is none of that name.
bool EaseByName(std::string_view name, Ease& out);

// One step of a critically damped spring from `current` towards `target`, taking about
// `smoothTime` seconds to arrive; `velocity` carries the motion between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);

}  // namespace engine

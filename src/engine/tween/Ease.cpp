/*
 * Turns linear progress into eased progress with one closed formula per curve, finds a curve from
 * its text name, and moves a value towards a goal in damped steps. The functions keep no state
 * between calls: the follow step's only memory is the velocity its caller holds and passes back
 * in.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kBack = 1.70158f;     // overshoot of the back eases (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;
}  // namespace

float EvaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends return early because some formulas miss them: InExpo at 0 would give 2^-10, about
    // 0.001, not 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - u * u;
        // Each half is a scaled copy of the other, joined at 0.5: t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - u * u * u;
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - u * u * u * u;
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        // Negative while t is below kBack / (kBack + 1), about 0.63, so callers must accept values
        // outside 0..1.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            float s = t - 1.0f;
            return s * s * ((kBack + 1.0f) * s + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            float s = t * 2.0f;
            if (s < 1.0f) return 0.5f * (s * s * ((kBackInOut + 1.0f) * s - kBackInOut));
            // Shifts the second half to -1..0, so at t = 0.5 both branches meet at 0.5.
            s -= 2.0f;
            return 0.5f * (s * s * ((kBackInOut + 1.0f) * s + kBackInOut) + 2.0f);
        }
    }
    // Reached only by a value outside the enumeration, which then moves linearly.
    return t;
}

bool EaseByName(std::string_view name, Ease& out) {
    // A new curve needs a row here and a larger size; a size above the row count would leave empty
    // names that match an empty lookup.
    static constexpr std::array<std::pair<std::string_view, Ease>, 19> kNames = {{
        {"Linear", Ease::Linear},       {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},   {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart}, {"InExpo", Ease::InExpo},     {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo}, {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},
    }};
    for (const auto& [n, e] : kNames)
        if (n == name) {
            out = e;
            return true;
        }
    // `out` keeps its old value when nothing matched, and the match is case-sensitive.
    return false;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Keeps the division below finite for a zero or negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A close fit of exp(-x) that stays stable for large steps.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by shortening the distance: with maxSpeed 10 and smoothTime 0.5, a target 20
    // away is chased as if 5 away.
    change = std::clamp(change, -maxChange, maxChange);
    float goal = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;
    // Never pass the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        // `output` equals `target` by now, so this stores 0 and the next step starts from rest.
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

}  // namespace engine

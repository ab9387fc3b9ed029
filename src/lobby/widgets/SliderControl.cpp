/*
 * Buttons choose a target from a fixed step table, StartMove arms the glide, and Update carries it
 * out frame by frame until the bar snaps to the target. Dragging never changes the target, so on
 * release the bar glides back to the step last chosen.
 */
#include "lobby/widgets/SliderControl.h"

#include <array>
#include <cmath>

#include "core/events/MgrBroadCast.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"

namespace lobby {

namespace {

// Targets are matched against these values with ==, which works because they are copied from this
// table or start at 1. A target from elsewhere matches no step, and the arrows leave it alone.
constexpr std::array<float, 4> kSteps = {0.0f, 0.3333f, 0.6667f, 1.0f};

}  // namespace

void SliderControl::ApplyFields(const engine::FieldReader& fields) {
    m_Scrollbar = fields.ComponentOf<engine::Scrollbar>("m_Scrollbar");
    m_ScrollRect = fields.ComponentOf<engine::ScrollRect>("m_ScrollRect");
}

void SliderControl::Awake() {
    if (!m_Scrollbar) m_Scrollbar = GetComponent<engine::Scrollbar>();
}

void SliderControl::OnPointerUp(engine::PointerEventData&) {
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshButton, {mTargetValue});
    StartMove();
}

// From 0.6667 the match is at index 2, giving 0.3333; at 0 nothing matches and the target stays.
void SliderControl::OnMoveUp() {
    for (size_t i = 1; i < kSteps.size(); ++i)
        if (mTargetValue == kSteps[i]) {
            mTargetValue = kSteps[i - 1];
            return;
        }
}

void SliderControl::OnMoveDown() {
    for (size_t i = 0; i + 1 < kSteps.size(); ++i)
        if (mTargetValue == kSteps[i]) {
            mTargetValue = kSteps[i + 1];
            // Without this return the new target would match on the next pass, and one call would
            // run from 0 all the way to 1.
            return;
        }
}

void SliderControl::OnButtonClick(int n) {
    if (n >= 1 && n <= 4)
        mTargetValue = kSteps[static_cast<size_t>(n - 1)];
    else
        engine::Debug::LogError("!!!!!");
    StartMove();
}

void SliderControl::StartMove() {
    // Clears the velocity left by an interrupted glide, so the new one starts from rest.
    mMoveSpeed = 0.0f;
    mNeedMove = true;
    curScrollBarValue = mTargetValue;
}

void SliderControl::Update() {
    if (!mNeedMove || !m_Scrollbar) return;
    const float value = m_Scrollbar->value();
    // Smoothing only creeps towards the target, so the last bit is set exactly and the glide ends.
    if (std::fabs(value - mTargetValue) < 0.0001f) {
        m_Scrollbar->SetValue(mTargetValue);
        mNeedMove = false;
        return;
    }
    m_Scrollbar->SetValue(
        engine::SmoothDamp(value, mTargetValue, mMoveSpeed, SMOOTH_TIME, engine::Time::deltaTime()));
}

}  // namespace lobby

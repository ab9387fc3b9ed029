#pragma once
// A scrollbar with four resting steps (values 0, 0.3333, 0.6667, 1). Pressing it stops the
// glide; releasing it announces the target (broadcast UIRefreshButton with the target as a
// float) and glides there, critically damped (0.1 s smoothing), snapping once within 0.0001.
// The arrow and step buttons move the target; only the step buttons start the glide.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace lobby {

class SliderControl : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler {
public:
    static constexpr const char* kTypeName = "SliderControl";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float MOVE_SPEED = 1.0f;  // not used
    static constexpr float SMOOTH_TIME = 0.1f;

    engine::Ref<engine::Scrollbar> m_Scrollbar;
    engine::Ref<engine::ScrollRect> m_ScrollRect;  // not used
    float mTargetValue = 1.0f;
    bool mNeedMove = false;
    float mMoveSpeed = 0.0f;  // the glide's running velocity
    float curScrollBarValue = 1.0f;

    void OnPointerDown(engine::PointerEventData&) override { mNeedMove = false; }
    void OnPointerUp(engine::PointerEventData&) override;

    void OnMoveUp();    // target one step towards 0
    void OnMoveDown();  // target one step towards 1
    // n 1 to 4 picks a step; any other n logs "!!!!!" and keeps the target; the glide starts.
    void OnButtonClick(int n);

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void StartMove();
};

}  // namespace lobby

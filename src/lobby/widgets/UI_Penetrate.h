#pragma once
// A touch pass-through: a pointer down, up or click on this control is also executed
// directly (no bubbling) on every interface object under the pointer other than the one the
// event system picked, in ray-cast order; a click passes a submit and then a click.

#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/ui/EventHandlers.h"

namespace lobby {

class UI_Penetrate : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::PointerClickHandler {
public:
    static constexpr const char* kTypeName = "UI_Penetrate";
    std::string_view TypeName() const override { return kTypeName; }

    std::function<void()> myAction;  // not used
    bool inDrag = false;             // not used

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // The colour of the object's image: white with this alpha (0 to 255).
    void SetImageColor(float alpha);

private:
    void PassEvent(engine::PointerEventData& eventData, engine::EventTriggerType type);
};

}  // namespace lobby

/*
 * Forwards pointer events to the objects beneath this control. The three handlers differ only in
 * the event type they give PassEvent, which casts afresh on each call and keeps no hits between
 * events.
 */
#include "lobby/widgets/UI_Penetrate.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace lobby {

void UI_Penetrate::OnPointerDown(engine::PointerEventData& eventData) {
    PassEvent(eventData, engine::EventTriggerType::PointerDown);
}

void UI_Penetrate::OnPointerUp(engine::PointerEventData& eventData) {
    PassEvent(eventData, engine::EventTriggerType::PointerUp);
}

void UI_Penetrate::OnPointerClick(engine::PointerEventData& eventData) {
    // Submit reaches every target before the click round begins, and that round casts again, so it
    // sees whatever the submits changed.
    PassEvent(eventData, engine::EventTriggerType::Submit);
    PassEvent(eventData, engine::EventTriggerType::PointerClick);
}

void UI_Penetrate::PassEvent(engine::PointerEventData& eventData, engine::EventTriggerType type) {
    auto* system = engine::EventSystem::current();
    if (!system) return;
    std::vector<engine::RaycastResult> hits;
    system->RaycastAll(eventData, hits);
    const engine::GameObject* current = eventData.pointerCurrentRaycast.gameObject.Get();
    for (const auto& hit : hits) {
        engine::GameObject* target = hit.gameObject.Get();
        // Skipping the picked object matters when it is this control: executing the event on it
        // would re-enter PassEvent without end.
        if (target && target != current) engine::ExecuteEvents::Execute(target, eventData, type);
    }
}

void UI_Penetrate::SetImageColor(float alpha) {
    // Scales 0 to 255 down to 0 to 1, so 51 gives 0.2; values outside that range are not clamped
    // here.
    if (auto* image = GetComponent<engine::Image>())
        image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, alpha / 255.0f));
}

}  // namespace lobby

/*
 * Finds or adds an object's pointer-event listener: Get returns the one already there, so handlers
 * set earlier stay, and adds one otherwise.
 */
#include "lobby/EventTriggerListener.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"

namespace lobby {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* listener = obj->GetComponent<EventTriggerListener>()) return listener;
    return obj->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::Register() {
    engine::ComponentRegistry::Register<EventTriggerListener>(kTypeName);
}

}  // namespace lobby

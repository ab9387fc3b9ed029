/*
 * Keeps one static handle to the scene's event component: a lookup fills it on demand, and a
 * component's destruction empties both its own table and the handle, so the next lookup searches
 * again.
 */
#include "core/events/EventNotify.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace core {

engine::Ref<EventNotify> EventNotify::mInst;

EventNotify* EventNotify::Inst() {
    if (EventNotify* registered = mInst.Get()) return registered;
    engine::Engine* live = engine::Engine::Current();
    if (!live) return nullptr;
    EventNotify* found = live->FindObjectOfType<EventNotify>();
    mInst = found;
    return found;
}

void EventNotify::Awake() {
    EventNotify* registered = mInst.Get();
    if (registered && registered != this) engine::Destroy(registered);
}

void EventNotify::OnDestroy() {
    notify.CleanUp();
    mInst = nullptr;
}

}  // namespace core

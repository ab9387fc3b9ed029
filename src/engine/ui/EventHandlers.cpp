/*
 * Finds which components of an object implement the interface for an event, and calls them. One
 * private switch both probes and calls, so looking for a handler and running it follow the same
 * table. Execute works on a single object: it collects its receivers by handle, then calls each
 * one that can still receive. The upward walk sits apart in GetEventHandler, and ExecuteHierarchy
 * joins the two: find the nearest object that can take the event, then execute on that object
 * alone.
 */
#include "engine/ui/EventHandlers.h"

#include "engine/GameObject.h"
#include "engine/Guard.h"
#include "engine/Log.h"

#include <vector>

namespace engine {

namespace {

// Calls `type`'s handler on `c` when it has one; returns whether it had one.
bool Dispatch(Component* c, BaseEventData& data, EventTriggerType type, bool call) {
    auto* p = dynamic_cast<PointerEventData*>(&data);
    switch (type) {
// With `call` false this only probes: it answers whether the interface is there and runs nothing.
// With null `p` it still answers true but skips the call, which lets CanHandleEvent probe pointer
// events with plain data.
#define LAVA_POINTER_EVENT(Kind, Iface, Method)          \
    case EventTriggerType::Kind:                         \
        if (auto* h = dynamic_cast<Iface*>(c)) {         \
            if (call && p) h->Method(*p);                \
            return true;                                 \
        }                                                \
        return false;
#define LAVA_BASE_EVENT(Kind, Iface, Method)             \
    case EventTriggerType::Kind:                         \
        if (auto* h = dynamic_cast<Iface*>(c)) {         \
            if (call) h->Method(data);                   \
            return true;                                 \
        }                                                \
        return false;
        // This table pairs each event kind with its interface; a kind without an entry falls
        // through to the final return and reaches no handler.
        LAVA_POINTER_EVENT(PointerEnter, PointerEnterHandler, OnPointerEnter)
        LAVA_POINTER_EVENT(PointerExit, PointerExitHandler, OnPointerExit)
        LAVA_POINTER_EVENT(PointerDown, PointerDownHandler, OnPointerDown)
        LAVA_POINTER_EVENT(PointerUp, PointerUpHandler, OnPointerUp)
        LAVA_POINTER_EVENT(PointerClick, PointerClickHandler, OnPointerClick)
        LAVA_POINTER_EVENT(InitializePotentialDrag, InitializePotentialDragHandler, OnInitializePotentialDrag)
        LAVA_POINTER_EVENT(BeginDrag, BeginDragHandler, OnBeginDrag)
        LAVA_POINTER_EVENT(Drag, DragHandler, OnDrag)
        LAVA_POINTER_EVENT(EndDrag, EndDragHandler, OnEndDrag)
        LAVA_POINTER_EVENT(Drop, DropHandler, OnDrop)
        LAVA_POINTER_EVENT(Scroll, ScrollHandler, OnScroll)
        LAVA_BASE_EVENT(Select, SelectHandler, OnSelect)
        LAVA_BASE_EVENT(Deselect, DeselectHandler, OnDeselect)
        LAVA_BASE_EVENT(UpdateSelected, UpdateSelectedHandler, OnUpdateSelected)
        LAVA_BASE_EVENT(Move, MoveHandler, OnMove)
        LAVA_BASE_EVENT(Submit, SubmitHandler, OnSubmit)
        LAVA_BASE_EVENT(Cancel, CancelHandler, OnCancel)
#undef LAVA_POINTER_EVENT
#undef LAVA_BASE_EVENT
    }
    return false;
}

// Asked twice per event: when the receivers are gathered, and again just before each call.
bool Receives(const Component* c) {
    return c->isActiveAndEnabled() && !c->IsDestroyRequested() && !c->gameObject().IsDestroyRequested();
}

}  // namespace

// Lists the kinds that take plain data; a new enum value counts as a pointer event unless it is
// added here.
bool ExecuteEvents::IsPointerEvent(EventTriggerType type) {
    switch (type) {
        case EventTriggerType::Select:
        case EventTriggerType::Deselect:
        case EventTriggerType::UpdateSelected:
        case EventTriggerType::Move:
        case EventTriggerType::Submit:
        case EventTriggerType::Cancel: return false;
        default: return true;
    }
}

bool ExecuteEvents::Execute(GameObject* target, BaseEventData& data, EventTriggerType type) {
    if (!target || target->IsDestroyRequested()) return false;
    // Must come before the gathering: Dispatch reports a receiver even when it can't call it for
    // lack of pointer data, so the event would count as handled.
    if (IsPointerEvent(type) && !dynamic_cast<PointerEventData*>(&data)) {
        Debug::LogError("A pointer event was sent to '" + target->name() + "' without pointer data");
        return false;
    }
    // Handlers may add or remove components; take the receivers first, by handle.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components())
        if (Receives(c.get()) && Dispatch(c.get(), data, type, false)) receivers.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        // An earlier handler in this loop may have destroyed or disabled this component, so it is
        // tested again.
        if (!c || !Receives(c)) continue;
        any = true;
        CallGuarded(target->name(), "UI event", [&] { Dispatch(c, data, type, true); });
    }
    return any;
}

bool ExecuteEvents::CanHandleEvent(const GameObject* object, EventTriggerType type) {
    if (!object) return false;
    BaseEventData probe;
    for (const auto& c : object->components())
        if (Receives(c.get()) && Dispatch(c.get(), probe, type, false)) return true;
    return false;
}

// The walk starts at `root` itself; a null root gives null.
GameObject* ExecuteEvents::GetEventHandler(GameObject* root, EventTriggerType type) {
    for (GameObject* go = root; go; go = go->ParentObject())
        if (CanHandleEvent(go, type)) return go;
    return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& data, EventTriggerType type) {
    GameObject* handler = GetEventHandler(root, type);
    if (handler) Execute(handler, data, type);
    return handler;
}

}  // namespace engine

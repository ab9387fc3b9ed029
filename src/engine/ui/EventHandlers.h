#pragma once
// The UI events a component can take, one interface per event. The event system calls a
// handler only while its component is active and enabled. Pointer events bubble: the first
// object from the hit object upwards that has a handler takes the event.

#include "engine/ui/EventData.h"

namespace engine {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel,
};

struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct InitializePotentialDragHandler {
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
struct DropHandler {
    virtual ~DropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
struct SelectHandler {
    virtual ~SelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
struct DeselectHandler {
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
struct UpdateSelectedHandler {
    virtual ~UpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
struct MoveHandler {
    virtual ~MoveHandler() = default;
    virtual void OnMove(BaseEventData& eventData) = 0;
};
struct SubmitHandler {
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
struct CancelHandler {
    virtual ~CancelHandler() = default;
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

// Runs events on objects directly, without the pointer logic.
class ExecuteEvents {
public:
    // Calls the handlers of `type` on `target`'s active components (no bubbling); true when
    // at least one ran. Pointer events need a PointerEventData.
    static bool Execute(GameObject* target, BaseEventData& data, EventTriggerType type);
    // Executes on the first object from `root` upwards that can take `type`; returns it.
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventTriggerType type);
    static GameObject* GetEventHandler(GameObject* root, EventTriggerType type);
    static bool CanHandleEvent(const GameObject* object, EventTriggerType type);
    static bool IsPointerEvent(EventTriggerType type);
};

}  // namespace engine

#pragma once
// The pointer-event listener of an interface object: one replaceable handler per event,
// each given the object, run by the interface's event system (click, down, enter, exit,
// up, select, update-selected). This is the part of the lobby's window framework built so far.

#include <functional>
#include <string_view>

#include "core/util/ObjectSeams.h"
#include "engine/Component.h"
#include "engine/ui/EventHandlers.h"

namespace lobby {

class EventTriggerListener : public engine::Component,
                             public core::PointerHandlerTarget,
                             public engine::PointerClickHandler,
                             public engine::PointerDownHandler,
                             public engine::PointerEnterHandler,
                             public engine::PointerExitHandler,
                             public engine::PointerUpHandler,
                             public engine::SelectHandler,
                             public engine::UpdateSelectedHandler {
public:
    using VoidDelegate = std::function<void(engine::GameObject*)>;
    static constexpr const char* kTypeName = core::PointerHandlerTarget::kComponentType;

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;

    // The object's listener, added when it has none; null for no object.
    static EventTriggerListener* Get(engine::GameObject* obj);
    // Makes the type known by name, so the common functions and scene data can add it.
    static void Register();

    void Click() { Run(onClick); }
    void Down() { Run(onDown); }
    void Enter() { Run(onEnter); }
    void Exit() { Run(onExit); }
    void Up() { Run(onUp); }
    void Select() { Run(onSelect); }
    void UpdateSelect() { Run(onUpdateSelect); }

    void OnPointerClick(engine::PointerEventData&) override { Click(); }
    void OnPointerDown(engine::PointerEventData&) override { Down(); }
    void OnPointerEnter(engine::PointerEventData&) override { Enter(); }
    void OnPointerExit(engine::PointerEventData&) override { Exit(); }
    void OnPointerUp(engine::PointerEventData&) override { Up(); }
    void OnSelect(engine::BaseEventData&) override { Select(); }
    void OnUpdateSelected(engine::BaseEventData&) override { UpdateSelect(); }

    void SetClickHandler(Handler handler) override { onClick = std::move(handler); }
    void SetDownHandler(Handler handler) override { onDown = std::move(handler); }
    std::string_view TypeName() const override { return kTypeName; }

private:
    void Run(const VoidDelegate& handler) {
        if (handler) handler(&gameObject());
    }
};

}  // namespace lobby

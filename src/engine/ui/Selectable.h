#pragma once
// Controls the player presses: the Selectable base (interactable flag, pointer state,
// selection) and Button. A control takes input only while it and every canvas group above
// it are interactable.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactableFlag; }
    void SetInteractable(bool value) { interactableFlag = value; }
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside; }
    bool isPointerDown() const { return pointerDown; }
    void Select();

    Ref<Graphic> targetGraphic;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void ApplyFields(const FieldReader& fields) override;

protected:
    void OnDisable() override;

private:
    bool interactableFlag = true;
    bool pointerInside = false;
    bool pointerDown = false;
    bool hasSelection = false;
};

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    UiEvent<> onClick;

    // What a click does: runs the listeners when active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    std::string_view TypeName() const override { return "Button"; }
};

}  // namespace engine

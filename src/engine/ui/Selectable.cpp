/*
 * Turns pointer, selection and submit events into a control's visible state and button clicks. The
 * event handlers set flags, and currentSelectionState works out the state from them on demand.
 * Selecting goes through the event system, while hasSelection is changed only by OnSelect,
 * OnDeselect and OnDisable.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/FieldHelpers.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactableFlag && CanvasGroup::GroupsAllowInteraction(gameObject());
}

// The order of the tests decides: a press dragged off the control falls to Selected or Normal, and
// coming back restores Pressed, because pointerDown lasts until release.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown && pointerInside) return SelectionState::Pressed;
    if (hasSelection) return SelectionState::Selected;
    if (pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    Select();
    pointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Release does not ask for IsInteractable, so a control made non-interactable during a press
    // does not stay down.
    if (e.button != PointerButton::Left) return;
    pointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside = false; }
void Selectable::OnSelect(BaseEventData&) { hasSelection = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection = false; }

void Selectable::OnDisable() {
    pointerInside = false;
    pointerDown = false;
    if (hasSelection) {
        EventSystem* es = EventSystem::current();
        // Clears the shared selection only if it is still this object, leaving one that has moved
        // elsewhere.
        if (es && es->currentSelectedGameObject() == &gameObject()) es->SetSelectedGameObject(nullptr);
    }
    hasSelection = false;
}

void Selectable::ApplyFields(const FieldReader& f) {
    interactableFlag = f.Bool("interactable", interactableFlag);
    if (f.Has("targetGraphic")) targetGraphic = f.ComponentOf<Graphic>("targetGraphic");
    fields::ReadEnabled(f, *this);
}

// Click and submit both end here, so the same checks guard both.
void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace engine

/*
 * Keeps an on/off state, its check mark and its listeners in step, and makes toggles in a group
 * exclude each other. Clicks, submits and the value setters pass through Toggle::Set, which asks
 * the group before switching off and informs it after switching on. The group then switches the
 * other members off directly.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

Toggle::~Toggle() = default;

ToggleGroup* Toggle::group() const { return groupRef.Get(); }

void Toggle::SetGroup(ToggleGroup* value) {
    // Leaving the old group comes first, so a toggle is never listed in two groups. Joining while
    // on switches the new group's other members off.
    if (ToggleGroup* old = groupRef.Get()) std::erase(old->members, Ref<Toggle>(this));
    groupRef = value;
    if (!value) return;
    value->members.emplace_back(this);
    if (on) value->NotifyToggleOn(*this);
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (on == value) return;
    ToggleGroup* g = groupRef.Get();
    // The group keeps one toggle on unless it allows none.
    if (!value && g && !g->allowSwitchOff && g->AnyTogglesOn() && g->ActiveToggles().size() == 1 &&
        g->ActiveToggles().front() == this)
        return;
    // Set before the group is told, so listeners of the toggles being switched off already see
    // this one on.
    on = value;
    if (on && g) g->NotifyToggleOn(*this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
    if (Graphic* gr = graphic.Get()) gr->SetEnabled(on);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::ApplyFields(const FieldReader& f) {
    Selectable::ApplyFields(f);
    if (f.Has("graphic")) graphic = f.ComponentOf<Graphic>("graphic");
    on = f.Bool("isOn", on);
    if (f.Has("group")) SetGroup(f.ComponentOf<ToggleGroup>("group"));
    UpdateGraphic();
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Works on a copy, because a listener called below may change the group's membership.
    std::vector<Ref<Toggle>> list = members;
    for (const Ref<Toggle>& r : list)
        if (Toggle* t = r.Get(); t && t != &toggle && t->isOn()) {
            // Written directly rather than through Set, which would consult the group again.
            t->on = false;
            t->UpdateGraphic();
            if (notify) t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(members.begin(), members.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : members)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Set refuses to switch off the last active toggle, so the rule is lifted for the loop and
    // then restored.
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) t->Set(false, notify);
    allowSwitchOff = keep;
}

void ToggleGroup::ApplyFields(const FieldReader& f) { allowSwitchOff = f.Bool("allowSwitchOff", allowSwitchOff); }

}  // namespace engine

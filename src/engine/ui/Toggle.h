#pragma once
// On/off controls. onValueChanged runs whenever the value changes, from a click or from
// code (SetIsOn); SetIsOnWithoutNotify changes it silently. In a group, switching one on
// switches the others off, and unless the group allows it the last one on cannot go off.

#include <vector>

#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    ~Toggle() override;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* value);
    Ref<Graphic> graphic;  // the check mark, enabled while on

    UiEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Toggle"; }

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void UpdateGraphic();
    void InternalToggle();

    bool on = true;
    Ref<ToggleGroup> groupRef;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "ToggleGroup"; }

private:
    friend class Toggle;
    std::vector<Ref<Toggle>> members;
};

}  // namespace engine

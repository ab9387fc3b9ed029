#pragma once
// Value controls moved by the pointer: Slider (a value between minValue and maxValue, shown
// by a fill rectangle and a handle) and Scrollbar (a 0..1 value with a handle of `size`,
// optionally in steps). Both report changes from the pointer and from code.

#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler, public InitializePotentialDragHandler {
public:
    float minValue() const { return minV; }
    float maxValue() const { return maxV; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool value);
    float value() const { return current; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    UiEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Slider"; }

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);

    float minV = 0.0f;
    float maxV = 1.0f;
    bool whole = false;
    float current = 0.0f;
};

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public BeginDragHandler, public DragHandler, public InitializePotentialDragHandler {
public:
    float value() const { return current; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return handleSize; }
    void SetSize(float value);  // the handle's share of the track, 0..1
    int numberOfSteps() const { return steps; }
    void SetNumberOfSteps(int value);  // 0 or 1: continuous
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Ref<RectTransform> handleRect;

    UiEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Scrollbar"; }

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);

    float current = 0.0f;
    float handleSize = 0.2f;
    int steps = 0;
    float dragOffset = 0.0f;  // where on the handle the drag began, fraction of the track
};

}  // namespace engine

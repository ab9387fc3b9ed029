/*
 * Turns pointer positions into values and values into anchor positions, for a slider with a free
 * range and a scrollbar fixed to 0..1. A press or drag is measured as a fraction of a track
 * rectangle, flipped for reversed directions, and passed to the private Set, which limits and
 * rounds it, moves the visuals and then tells listeners. Values set from code or from serialized
 * fields go through the same Set, so they obey the same limits. The visuals are driven by anchors
 * alone, as fractions of the parent rectangle.
 */
#include "engine/ui/Slider.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/FieldHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The result indexes a Vec2: 0 is x and 1 is y. Together with Reversed it reduces four directions
// to one calculation on a chosen component.
int Axis(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
int Axis(ScrollbarDirection d) {
    return d == ScrollbarDirection::LeftToRight || d == ScrollbarDirection::RightToLeft ? 0 : 1;
}
bool Reversed(ScrollbarDirection d) {
    return d == ScrollbarDirection::RightToLeft || d == ScrollbarDirection::TopToBottom;
}

// The rectangle the pointer is measured against: the handle's track, else the control.
RectTransform* Track(RectTransform* handle, RectTransform* fill, Component& self) {
    // The parent is used because the anchors written by UpdateVisuals are fractions of the parent,
    // so pointer and handle share one scale. The cast skips a parent that is a plain Transform.
    for (RectTransform* r : {handle, fill})
        if (r)
            if (auto* p = dynamic_cast<RectTransform*>(r->parent())) return p;
    return dynamic_cast<RectTransform*>(&self.transform());
}

// The pointer along `axis` of `track`, 0..1 from its minimum edge; false when off its plane.
bool PointerFraction(RectTransform& track, const PointerEventData& e, int axis, float& out) {
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, e.pressEventCamera(), local))
        return false;
    // The local point is not counted from the edge, so the minimum is subtracted first: with a
    // rect from -100 to 100, a local 50 gives (50 + 100) / 200 = 0.75. A pointer beyond either end
    // is held at 0 or 1. A track without length returns false before the division and leaves `out`
    // untouched.
    Rect r = track.rect();
    float len = r.size()[axis];
    if (len <= 0) return false;
    out = std::clamp((local[axis] - r.min()[axis]) / len, 0.0f, 1.0f);
    return true;
}

const std::pair<std::string_view, SliderDirection> kSliderDirections[] = {
    {"LeftToRight", SliderDirection::LeftToRight},
    {"RightToLeft", SliderDirection::RightToLeft},
    {"BottomToTop", SliderDirection::BottomToTop},
    {"TopToBottom", SliderDirection::TopToBottom}};
const std::pair<std::string_view, ScrollbarDirection> kScrollbarDirections[] = {
    {"LeftToRight", ScrollbarDirection::LeftToRight},
    {"RightToLeft", ScrollbarDirection::RightToLeft},
    {"BottomToTop", ScrollbarDirection::BottomToTop},
    {"TopToBottom", ScrollbarDirection::TopToBottom}};

}  // namespace

void Slider::SetMinValue(float v) {
    // The current value is put through Set again so it fits the new range. Raising the minimum
    // from 0 to 3 while the value is 1 moves it to 3 and notifies listeners.
    minV = v;
    Set(current, true);
}

void Slider::SetMaxValue(float v) {
    maxV = v;
    Set(current, true);
}

void Slider::SetWholeNumbers(bool v) {
    whole = v;
    Set(current, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it reads as 0. A range with minV above maxV still
    // works: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    if (maxV == minV) return 0.0f;
    return std::clamp((current - minV) / (maxV - minV), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minV + (maxV - minV) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
    // std::clamp requires its lower bound not to exceed the upper one, so the bounds are sorted in
    // case minV is above maxV.
    float lo = std::min(minV, maxV);
    float hi = std::max(minV, maxV);
    float clamped = std::clamp(v, lo, hi);
    if (whole) clamped = std::round(clamped);
    if (clamped == current) {
        // The visuals are refreshed even for an equal value, because a changed range moves the
        // handle while the number stays the same. Listeners are not called here.
        UpdateVisuals();
        return;
    }
    current = clamped;
    // Value and visuals are both updated before the event, so a listener that reads the slider
    // finds it in its new state.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

void Slider::UpdateVisuals() {
    int axis = Axis(direction);
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // The fill spans the whole parent across the axis and grows from the starting edge along
        // it. At n = 0.25 it covers 0..0.25, or 0.75..1 when reversed.
        Vec2 amin(0.0f), amax(1.0f);
        if (Reversed(direction))
            amin[axis] = 1.0f - n;
        else
            amax[axis] = n;
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 amin(0.0f), amax(1.0f);
        // Both anchors meet at one point along the axis, so the handle keeps its own length there
        // and only its position follows the value.
        amin[axis] = amax[axis] = Reversed(direction) ? 1.0f - n : n;
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = Track(handleRect.Get(), fillRect.Get(), *this);
    float f = 0.0f;
    if (!track || !PointerFraction(*track, e, Axis(direction), f)) return;
    // PointerFraction counts from the minimum edge, so a reversed slider takes the complement,
    // mirroring what UpdateVisuals does with n.
    SetNormalizedValue(Reversed(direction) ? 1.0f - f : f);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    // A press moves the value at once, without waiting for a drag.
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

// Without the threshold, small pointer movements already count as dragging, so the handle follows
// from the start.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::ApplyFields(const FieldReader& f) {
    Selectable::ApplyFields(f);
    if (f.Has("fillRect")) fillRect = f.ComponentOf<RectTransform>("fillRect");
    if (f.Has("handleRect")) handleRect = f.ComponentOf<RectTransform>("handleRect");
    fields::ReadEnum(f, "direction", kSliderDirections, direction);
    minV = f.Float("minValue", minV);
    maxV = f.Float("maxValue", maxV);
    whole = f.Bool("wholeNumbers", whole);
    // Read after the range and wholeNumbers, because Set limits the value with them: a value of 50
    // read while maxV was still 1 would end up as 1. Loading does not notify listeners.
    Set(f.Float("value", current), false);
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float v) {
    handleSize = std::clamp(v, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int v) {
    // A negative count becomes 0, which means continuous. The current value is then snapped to the
    // new steps, and listeners hear of it if it moved.
    steps = std::max(0, v);
    Set(current, true);
}

void Scrollbar::Set(float v, bool notify) {
    float clamped = std::clamp(v, 0.0f, 1.0f);
    // N steps leave N - 1 intervals between 0 and 1. With 5 steps, 0.3 * 4 = 1.2 rounds to 1 and
    // gives 0.25. The test for more than one step also prevents a division by zero.
    if (steps > 1) clamped = std::round(clamped * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    if (clamped == current) {
        UpdateVisuals();
        return;
    }
    current = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    int axis = Axis(direction);
    // The handle's leading edge can travel only over the part of the track the handle does not
    // cover. With size 0.2 and value 0.5 it starts at 0.5 * 0.8 = 0.4 and ends at 0.6.
    float travel = 1.0f - handleSize;
    float start = (Reversed(direction) ? 1.0f - current : current) * travel;
    Vec2 amin(0.0f), amax(1.0f);
    amin[axis] = start;
    amax[axis] = start + handleSize;
    handle->SetAnchorMin(amin);
    handle->SetAnchorMax(amax);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = Track(handleRect.Get(), nullptr, *this);
    float f = 0.0f;
    if (!track || !PointerFraction(*track, e, Axis(direction), f)) return;
    float travel = 1.0f - handleSize;
    // A handle that fills the track has nowhere to go, and the division below needs a positive
    // travel. With size 0.2, offset 0.1 and the pointer at 0.5, the value is (0.5 - 0.1) / 0.8 =
    // 0.5.
    if (travel <= 0) return;
    // The grabbed point of the handle follows the pointer.
    float start = std::clamp((f - dragOffset) / travel, 0.0f, 1.0f);
    SetValue(Reversed(direction) ? 1.0f - start : start);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    RectTransform* track = Track(handleRect.Get(), nullptr, *this);
    float f = 0.0f;
    // The press changes no value; it records the offset that UpdateDrag subtracts later. Half the
    // handle is the default, kept when the press misses the handle or cannot be measured. With the
    // handle at 0.4..0.6, a press at 0.45 stores 0.05.
    dragOffset = handleSize * 0.5f;
    if (track && PointerFraction(*track, e, Axis(direction), f)) {
        float travel = 1.0f - handleSize;
        float start = (Reversed(direction) ? 1.0f - current : current) * travel;
        // Pressing on the handle keeps the grab point; pressing beside it centres the handle there.
        if (f >= start && f <= start + handleSize) dragOffset = f - start;
    }
}

// Nothing to do here, since OnPointerDown has already stored the grab point.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::ApplyFields(const FieldReader& f) {
    Selectable::ApplyFields(f);
    if (f.Has("handleRect")) handleRect = f.ComponentOf<RectTransform>("handleRect");
    fields::ReadEnum(f, "direction", kScrollbarDirections, direction);
    // Size and steps are limited as in their setters but without notifying. The steps must be
    // known before Set snaps the value.
    handleSize = std::clamp(f.Float("size", handleSize), 0.0f, 1.0f);
    steps = std::max(0, f.Int("numberOfSteps", steps));
    Set(f.Float("value", current), false);
    UpdateVisuals();
}

}  // namespace engine

#pragma once
// A viewport over a larger content rectangle that the pointer drags. Movement can be
// unrestricted, clamped to the content's edges, or elastic (it may overshoot while dragged
// and springs back after). After a drag the content glides on with inertia. The drag
// handlers are virtual so that a derived scroll view can replace the end-of-drag step.
// Normalized positions run 0..1 (left to right, bottom to top).

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/Rect.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the visible area; the scroll view's own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1.0f;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    UiEvent<Vec2> onValueChanged;

    // Moving a scroll bar scrolls the view; call after changing the bars of an enabled view.
    void RefreshScrollbarLinks();

    Vec2 velocity() const { return velocityValue; }
    void StopMovement() { velocityValue = Vec2(0.0f); }
    bool isDragging() const { return dragging; }

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(const Vec2& value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    RectTransform* viewRect() const;
    // The content's and the view's rectangles in the view's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "ScrollRect"; }

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    // Moves the content (enabled axes only) and reports the change.
    void SetContentAnchoredPosition(Vec2 position);
    // How far the content must move to sit inside the view, after moving it by `delta`.
    Vec2 CalculateOffset(const Vec2& delta) const;

private:
    bool dragging = false;
    bool settling = false;  // moving on its own after a drag or a jump
    Vec2 velocityValue{0.0f};
    Vec2 pointerStartLocal{0.0f};
    Vec2 contentStart{0.0f};
    Vec2 previousPosition{0.0f};
    Vec2 springVelocity{0.0f};
    // Listeners on the scroll bars while enabled, so that moving a bar scrolls the view.
    void Unlink();
    Ref<Scrollbar> linkedHorizontal;
    Ref<Scrollbar> linkedVertical;
    uint32_t horizontalToken = 0;
    uint32_t verticalToken = 0;
};

}  // namespace engine

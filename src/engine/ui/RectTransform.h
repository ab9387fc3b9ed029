#pragma once
// The transform of a UI element: a rectangle placed in its parent's rectangle.
//   anchorMin/anchorMax  corners of the anchor box, fractions of the parent's rectangle
//   pivot                the point of the own rectangle that the position names (0..1)
//   anchoredPosition     the pivot's offset from the anchor box's reference point
//   sizeDelta            the own size minus the anchor box's size
//   offsetMin/offsetMax  the own lower-left / upper-right corner relative to the anchor box's
// The local position stays the source of truth (plain transform code may set it); the
// anchored position is derived from it. When a rectangle changes size, children keep their
// anchored positions, as layout code expects. A parent that is not a rectangle counts as a
// zero-size rectangle at its origin.

#include <vector>

#include "engine/Transform.h"
#include "engine/render/Rect.h"

namespace engine {

class RectTransform : public Transform {
public:
    RectTransform();
    ~RectTransform() override;

    // The own rectangle in local space (its pivot at the local origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }

    const Vec2& anchorMin() const { return anchorMinValue; }
    const Vec2& anchorMax() const { return anchorMaxValue; }
    const Vec2& pivot() const { return pivotValue; }
    const Vec2& sizeDelta() const { return sizeDeltaValue; }
    Vec2 anchoredPosition() const;
    Vec3 anchoredPosition3D() const;
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    void SetAnchorMin(const Vec2& value);
    void SetAnchorMax(const Vec2& value);
    // Changing the pivot keeps the anchored position (the rectangle moves around it).
    void SetPivot(const Vec2& value);
    void SetSizeDelta(const Vec2& value);
    void SetAnchoredPosition(const Vec2& value);
    void SetAnchoredPosition3D(const Vec3& value);
    void SetOffsetMin(const Vec2& value);
    void SetOffsetMax(const Vec2& value);
    // Sets the size along one axis (0 = horizontal, 1 = vertical) from the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The four corners of the rectangle in world space: bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;
    void GetLocalCorners(Vec3 out[4]) const;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "RectTransform"; }

private:
    // The parent's rectangle, or a zero rectangle when the parent is no rectangle.
    Rect ParentRect() const;
    Vec2 AnchorReference(const Rect& parentRect) const;
    // Runs `change` on this rectangle's geometry and keeps the descendants' anchored positions.
    template <class F>
    void ChangeGeometry(F&& change);
    void CollectDependents(std::vector<std::pair<RectTransform*, Vec2>>& out) const;

    Vec2 anchorMinValue{0.5f, 0.5f};
    Vec2 anchorMaxValue{0.5f, 0.5f};
    Vec2 pivotValue{0.5f, 0.5f};
    Vec2 sizeDeltaValue{100.0f, 100.0f};
};

}  // namespace engine

/*
 * Works out a UI rectangle from its parent's rectangle and the stored anchors, pivot and size
 * delta, and converts between the stored local position and the derived anchored position and
 * offsets. Reads climb the parent chain on demand and nothing is cached. Geometry changes go
 * through ChangeGeometry, which records the affected descendants' anchored positions first and
 * writes them back afterwards, because their local positions would otherwise still refer to the
 * old rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Serialization.h"

namespace engine {

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

Rect RectTransform::ParentRect() const {
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return Rect();
}

Rect RectTransform::rect() const {
    // With both anchors in one point the size does not depend on the parent's.
    Vec2 parentSize = anchorMinValue == anchorMaxValue ? Vec2(0.0f) : ParentRect().size();
    // With a parent 200 wide, anchors 0 and 1 and a size delta of -20, the width is 180; a pivot
    // of 0.5 then puts the left edge at -90.
    Vec2 s = parentSize * (anchorMaxValue - anchorMinValue) + sizeDeltaValue;
    return Rect(-pivotValue.x * s.x, -pivotValue.y * s.y, s.x, s.y);
}

// The pivot picks the point inside the anchor box: with anchors 0.25 and 0.75, pivot 0 and a
// parent spanning -100 to 100, the reference is -100 + 200 * 0.25 = -50.
Vec2 RectTransform::AnchorReference(const Rect& pr) const {
    Vec2 anchor = anchorMinValue + (anchorMaxValue - anchorMinValue) * pivotValue;
    return pr.position() + pr.size() * anchor;
}

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(localPosition()) - AnchorReference(ParentRect());
}

Vec3 RectTransform::anchoredPosition3D() const {
    Vec2 a = anchoredPosition();
    return Vec3(a, localPosition().z);
}

void RectTransform::SetAnchoredPosition(const Vec2& value) {
    Vec2 ref = AnchorReference(ParentRect());
    SetLocalPosition(Vec3(ref + value, localPosition().z));
}

void RectTransform::SetAnchoredPosition3D(const Vec3& value) {
    Vec2 ref = AnchorReference(ParentRect());
    SetLocalPosition(Vec3(ref + Vec2(value), value.z));
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDeltaValue * pivotValue; }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDeltaValue * (Vec2(1.0f) - pivotValue); }

void RectTransform::CollectDependents(std::vector<std::pair<RectTransform*, Vec2>>& out) const {
    for (Transform* c : children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        // A non-rectangle child gives its own children a zero-size parent, so nothing below it
        // depends on this size.
        if (!rt) continue;
        out.emplace_back(rt, rt->anchoredPosition());
        // A child whose anchors meet in one point keeps its own size, so its children
        // stay where they are relative to it.
        if (rt->anchorMinValue != rt->anchorMaxValue) rt->CollectDependents(out);
    }
}

template <class F>
void RectTransform::ChangeGeometry(F&& change) {
    std::vector<std::pair<RectTransform*, Vec2>> dependents;
    CollectDependents(dependents);
    change();
    for (auto& [rt, anchored] : dependents) rt->SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(const Vec2& value) {
    if (value == anchorMinValue) return;
    // Moving an anchor shifts the reference point under an unchanged local position, so the
    // anchored position is saved here and put back last.
    Vec2 keep = anchoredPosition();
    ChangeGeometry([&] { anchorMinValue = value; });
    SetAnchoredPosition(keep);
}

void RectTransform::SetAnchorMax(const Vec2& value) {
    if (value == anchorMaxValue) return;
    Vec2 keep = anchoredPosition();
    ChangeGeometry([&] { anchorMaxValue = value; });
    SetAnchoredPosition(keep);
}

void RectTransform::SetPivot(const Vec2& value) {
    if (value == pivotValue) return;
    Vec2 keep = anchoredPosition();
    ChangeGeometry([&] { pivotValue = value; });
    SetAnchoredPosition(keep);
}

void RectTransform::SetSizeDelta(const Vec2& value) {
    if (value == sizeDeltaValue) return;
    // The own reference point does not use the own size, so only descendants need restoring.
    ChangeGeometry([&] { sizeDeltaValue = value; });
}

// Keeps the upper-right corner fixed: with offsets -50 and 50 and pivot 0.5, a new minimum of -70
// gives size 120 and anchored position -10, so the maximum is still 50.
void RectTransform::SetOffsetMin(const Vec2& value) {
    Vec2 max = offsetMax();
    Vec2 newSize = max - value;
    Vec2 newAnchored = value + newSize * pivotValue;
    ChangeGeometry([&] { sizeDeltaValue = newSize; });
    SetAnchoredPosition(newAnchored);
}

void RectTransform::SetOffsetMax(const Vec2& value) {
    Vec2 min = offsetMin();
    Vec2 newSize = value - min;
    Vec2 newAnchored = min + newSize * pivotValue;
    ChangeGeometry([&] { sizeDeltaValue = newSize; });
    SetAnchoredPosition(newAnchored);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
    if (axis != 0 && axis != 1) return;
    Vec2 parentSize = ParentRect().size();
    Vec2 sd = sizeDeltaValue;
    // A width of 150 under a 200-wide parent with anchors 0 and 1 needs a delta of -50.
    sd[axis] = value - parentSize[axis] * (anchorMaxValue[axis] - anchorMinValue[axis]);
    SetSizeDelta(sd);
}

void RectTransform::GetLocalCorners(Vec3 out[4]) const {
    Rect r = rect();
    out[0] = Vec3(r.xMin(), r.yMin(), 0);
    out[1] = Vec3(r.xMin(), r.yMax(), 0);
    out[2] = Vec3(r.xMax(), r.yMax(), 0);
    out[3] = Vec3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    GetLocalCorners(out);
    Mat4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(out[i], 1.0f));
}

void RectTransform::ApplyFields(const FieldReader& f) {
    // Anchors and pivot first: the position and offsets are relative to them.
    if (f.Has("anchorMin")) SetAnchorMin(f.Vector2("anchorMin", anchorMinValue));
    if (f.Has("anchorMax")) SetAnchorMax(f.Vector2("anchorMax", anchorMaxValue));
    if (f.Has("pivot")) SetPivot(f.Vector2("pivot", pivotValue));
    if (f.Has("sizeDelta")) SetSizeDelta(f.Vector2("sizeDelta", sizeDeltaValue));
    if (f.Has("anchoredPosition")) SetAnchoredPosition(f.Vector2("anchoredPosition"));
    // Each offset setter rewrites size and position but keeps the opposite corner, so it overrides
    // the values read above for its own corner.
    if (f.Has("offsetMin")) SetOffsetMin(f.Vector2("offsetMin"));
    if (f.Has("offsetMax")) SetOffsetMax(f.Vector2("offsetMax"));
}

}  // namespace engine

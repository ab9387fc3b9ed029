/*
 * Moves a content rectangle against a view rectangle in response to drags, the wheel, scroll bars
 * and normalized positions. Each source works out a wanted anchored position, and
 * SetContentAnchoredPosition applies it, updates the bars and tells listeners. During a drag
 * LateUpdate only measures speed; afterwards the settling flag lets it glide or spring the content
 * until it rests. CalculateOffset gives the edge correction relative to the content's current
 * position, so callers pass the planned move as its delta.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/render/FieldHelpers.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine {

namespace {

// How far an elastic view gives when dragged `over` units past its edge.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0.0f;
    // The give grows ever more slowly and stays below viewSize: 100 units over with a view of 200
    // gives about 43. The sign follows `over`.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(&transform());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return Rect();
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    // Going through world space lets the content sit at any depth below the view. All four corners
    // are compared because a turned content can have its extremes at any of them.
    Mat4 toView = v->worldToLocalMatrix();
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& w : corners) {
        Vec2 p(toView * Vec4(w, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view counts as view-sized, around its pivot.
    Rect view = ViewBounds();
    Vec2 size = hi - lo;
    Vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float diff = view.size()[a] - size[a];
        // A view 300 high over content 200 high leaves 100 to add; with a pivot y of 1 it all goes
        // below, so the top edge stays where it is.
        if (diff > 0) {
            lo[a] -= diff * pivot[a];
            hi[a] += diff * (1.0f - pivot[a]);
        }
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

Vec2 ScrollRect::CalculateOffset(const Vec2& delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Rect c = ContentBounds();
    Rect v = ViewBounds();
    Vec2 lo = c.min() + delta;
    Vec2 hi = c.max() + delta;
    const bool axes[2] = {horizontal, vertical};
    // ContentBounds is at least view-sized, so only one edge per axis can leave a gap. With a view
    // from -100 to 100 and content moved to -70..430, the offset is -30.
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        if (lo[a] > v.min()[a])
            offset[a] = v.min()[a] - lo[a];
        else if (hi[a] < v.max()[a])
            offset[a] = v.max()[a] - hi[a];
    }
    return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect c = ContentBounds();
    Rect v = ViewBounds();
    Vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        // With nothing hidden the division would fail, so the result is just 0 or 1. Otherwise a
        // view from -100 to 100 over content from -250 to 250 gives 150 / 300 = 0.5.
        if (hidden <= 1e-4f)
            out[a] = v.min()[a] > c.min()[a] + 1e-4f ? 1.0f : 0.0f;
        else
            out[a] = (v.min()[a] - c.min()[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vec2& value) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect cb = ContentBounds();
    Rect v = ViewBounds();
    Vec2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float hidden = cb.size()[a] - v.size()[a];
        // The inverse of normalizedPosition: 0.5 with 300 hidden and a view starting at -100 wants
        // the content to start at -250. Values outside 0..1 are not clamped.
        float wantMin = v.min()[a] - value[a] * hidden;
        pos[a] += wantMin - cb.min()[a];
    }
    StopMovement();
    SetContentAnchoredPosition(pos);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    Vec2 n = normalizedPosition();
    n.x = value;
    SetNormalizedPosition(n);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Vec2 n = normalizedPosition();
    n.y = value;
    SetNormalizedPosition(n);
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    c->SetAnchoredPosition(position);
    Vec2 n = normalizedPosition();
    // The bars are set without notifying, since their linked listeners call SetNormalizedPosition,
    // which would stop a glide in progress.
    if (Scrollbar* h = horizontalScrollbar.Get()) h->SetValueWithoutNotify(n.x);
    if (Scrollbar* vb = verticalScrollbar.Get()) vb->SetValueWithoutNotify(n.y);
    onValueChanged.Invoke(n);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    velocityValue = Vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !v || !c) return;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera(), pointerStartLocal))
        return;
    // Pointer travel is measured in the view's space, which does not shift with the content.
    // Setting previousPosition too keeps the first velocity sample free of older movement.
    contentStart = c->anchoredPosition();
    previousPosition = contentStart;
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!dragging || e.button != PointerButton::Left || !isActiveAndEnabled() || !v || !c) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera(), local)) return;
    // Built from the drag's start instead of adding up steps, so errors do not accumulate.
    Vec2 position = contentStart + (local - pointerStartLocal);
    Vec2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Vec2 view = ViewBounds().size();
        // The offset has already pulled the content back to the edge; subtracting the rubber part
        // lets it out again. An offset of -100 with a view of 200 leaves it about 43 past the
        // edge.
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], view[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    dragging = false;
    settling = true;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!isActiveAndEnabled() || !c) return;
    Vec2 delta = e.scrollDelta;
    delta.y *= -1.0f;  // wheel up shows what is above
    if (vertical && !horizontal) {
        // A view that scrolls one way takes the stronger wheel axis, so a sideways wheel also
        // moves a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = c->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
    settling = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    if (dragging) {
        Vec2 pos = c->anchoredPosition();
        if (dt > 0 && inertia) {
            Vec2 now = (pos - previousPosition) / dt;
            // Smooths the speed over frames: at dt 0.02 it goes a fifth of the way to the new
            // sample, from 0 to 100 for a sample of 500. Holding still bleeds the speed off before
            // release.
            velocityValue = velocityValue + (now - velocityValue) * std::min(1.0f, dt * 10.0f);
        }
        previousPosition = pos;
        return;
    }
    if (!settling || dt <= 0) return;  // at rest: nothing to do this frame
    Vec2 offset = CalculateOffset(Vec2(0.0f));
    Vec2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        // Past an edge the spring takes over and the glide is dropped, so the two do not push the
        // same axis. Within half a unit it snaps to the target so that settling can end.
        if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
            float target = pos[a] + offset[a];
            pos[a] = SmoothDamp(pos[a], target, springVelocity[a], elasticity, dt);
            if (std::abs(pos[a] - target) < 0.5f) {
                pos[a] = target;
                springVelocity[a] = 0.0f;
            }
            velocityValue[a] = 0.0f;
        } else if (inertia) {
            // Raising to dt makes the decay independent of frame rate: at 0.135, half a second
            // keeps about 37%. The cutoff below 1 unit per second lets the glide end.
            velocityValue[a] *= std::pow(decelerationRate, dt);
            if (std::abs(velocityValue[a]) < 1.0f) velocityValue[a] = 0.0f;
            pos[a] += velocityValue[a] * dt;
        } else {
            velocityValue[a] = 0.0f;
        }
    }
    if (movementType == MovementType::Clamped) {
        Vec2 clampOffset = CalculateOffset(pos - c->anchoredPosition());
        pos += clampOffset;
        for (int a = 0; a < 2; ++a)
            if (clampOffset[a] != 0.0f) velocityValue[a] = 0.0f;
    }
    SetContentAnchoredPosition(pos);
    // Measured again after the move; once nothing remains to do, later frames return early until a
    // drag or wheel event sets settling.
    Vec2 rest = CalculateOffset(Vec2(0.0f));
    bool stillSpringing = movementType == MovementType::Elastic && (rest.x != 0.0f || rest.y != 0.0f);
    settling = stillSpringing || velocityValue != Vec2(0.0f);
}

void ScrollRect::OnEnable() { RefreshScrollbarLinks(); }

void ScrollRect::RefreshScrollbarLinks() {
    // Dropping old links first keeps repeated calls from adding a second listener, and leaves a
    // disabled view unlinked.
    Unlink();
    if (!isActiveAndEnabled()) return;
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // Remembers the bar actually listened to, so Unlink can still reach it after
        // horizontalScrollbar is changed.
        linkedHorizontal = h;
        horizontalToken = h->onValueChanged.AddListener([this](float v) { SetHorizontalNormalizedPosition(v); });
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        linkedVertical = v;
        verticalToken = v->onValueChanged.AddListener([this](float value) { SetVerticalNormalizedPosition(value); });
    }
}

void ScrollRect::Unlink() {
    if (Scrollbar* h = linkedHorizontal.Get()) h->onValueChanged.RemoveListener(horizontalToken);
    if (Scrollbar* v = linkedVertical.Get()) v->onValueChanged.RemoveListener(verticalToken);
    linkedHorizontal = nullptr;
    linkedVertical = nullptr;
}

// Clearing the motion state keeps an old drag or glide from resuming when the view is enabled
// again.
void ScrollRect::OnDisable() {
    Unlink();
    dragging = false;
    settling = false;
    velocityValue = Vec2(0.0f);
}

void ScrollRect::ApplyFields(const FieldReader& f) {
    if (f.Has("content")) content = f.ComponentOf<RectTransform>("content");
    if (f.Has("viewport")) viewport = f.ComponentOf<RectTransform>("viewport");
    horizontal = f.Bool("horizontal", horizontal);
    vertical = f.Bool("vertical", vertical);
    static const std::pair<std::string_view, MovementType> types[] = {{"Unrestricted", MovementType::Unrestricted},
                                                                      {"Elastic", MovementType::Elastic},
                                                                      {"Clamped", MovementType::Clamped}};
    fields::ReadEnum(f, "movementType", types, movementType);
    elasticity = f.Float("elasticity", elasticity);
    inertia = f.Bool("inertia", inertia);
    decelerationRate = f.Float("decelerationRate", decelerationRate);
    scrollSensitivity = f.Float("scrollSensitivity", scrollSensitivity);
    // Assigning a bar here does not link it; OnEnable or RefreshScrollbarLinks does that.
    if (f.Has("horizontalScrollbar")) horizontalScrollbar = f.ComponentOf<Scrollbar>("horizontalScrollbar");
    if (f.Has("verticalScrollbar")) verticalScrollbar = f.ComponentOf<Scrollbar>("verticalScrollbar");
    fields::ReadEnabled(f, *this);
}

}  // namespace engine

/*
 * Registers drawable rectangles with the event system while they are enabled, decides whether a
 * screen point hits one, and reads the described fields of Graphic and Image. A hit test checks
 * the graphic's own state first, then its rectangle, then the filters on its object and on the
 * objects above. Image adds only data to this: a sprite, and fill settings whose fraction
 * SetFillAmount holds to 0..1. Raycast does not look at raycastTarget, so its answer does not
 * depend on that flag.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/render/Camera.h"
#include "engine/render/FieldHelpers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

namespace engine {

Graphic::Graphic() = default;

// Covers a graphic destroyed while still registered; after OnDisable the pointer is null, so
// nothing is unregistered twice.
Graphic::~Graphic() {
    if (registeredWith) registeredWith->UnregisterGraphic(*this);
}

void Graphic::OnEnable() {
    registeredWith = &Engine::Get().Service<EventSystem>();
    registeredWith->RegisterGraphic(*this);
}

void Graphic::OnDisable() {
    if (registeredWith) registeredWith->UnregisterGraphic(*this);
    registeredWith = nullptr;
}

RectTransform* Graphic::rectTransform() const {
    // rectLooked is kept apart from rectCache so that a plain transform, whose cast gives null, is
    // also looked up only once.
    if (!rectLooked) {
        rectCache = dynamic_cast<RectTransform*>(&transform());
        rectLooked = true;
    }
    return rectCache;
}

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

bool Graphic::Raycast(const Vec2& screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled() || IsDestroyRequested() || gameObject().IsDestroyRequested()) return false;
    const RectTransform* rt = rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera)) return false;
    // Filters on this object and its parents; a group that ignores its parents ends the
    // groups' say, but other filters above (masks) still apply.
    bool groupsDone = false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // Takes effect once all components of this object are done, so ignoreParentGroups silences
        // groups on the parents but not a second group beside it. A disabled group is skipped
        // before its flag is read.
        bool stopGroups = false;
        for (const auto& c : t->gameObject().components()) {
            if (c->IsDestroyRequested()) continue;
            const auto* filter = dynamic_cast<const CanvasRaycastFilter*>(c.get());
            if (!filter) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get())) {
                if (!group->enabled() || groupsDone) continue;
                if (group->ignoreParentGroups) stopGroups = true;
            } else if (!c->enabled()) {
                continue;
            }
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        if (stopGroups) groupsDone = true;
    }
    return true;
}

float Graphic::EffectiveAlpha() const { return colorValue.a * CanvasGroup::GroupAlpha(gameObject()); }

void Graphic::ApplyFields(const FieldReader& f) {
    SetColor(fields::ReadColor(f, "color", colorValue));
    raycastTarget = f.Bool("raycastTarget", raycastTarget);
    fields::ReadEnabled(f, *this);
}

std::string Image::spriteName() const { return spriteValue ? spriteValue->name : std::string(); }

void Image::SetFillAmount(float value) { fillValue = std::clamp(value, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!spriteValue || !rt) return;
    // With both anchors at one point the size delta is the whole size; between stretched anchors
    // it would be added to the span they cover.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(spriteValue->size);
}


void Image::ApplyFields(const FieldReader& f) {
    Graphic::ApplyFields(f);
    // An absent key keeps the present sprite and an empty path clears it; a path that does not
    // load clears it too, with a warning.
    if (f.Has("sprite")) {
        std::string path = f.String("sprite");
        spriteValue = path.empty() ? nullptr : Resources::LoadSprite(path);
        if (!path.empty() && !spriteValue) Debug::LogWarning(f.Context() + ": no sprite \"" + path + "\"");
    }
    static const std::pair<std::string_view, ImageType> types[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}};
    static const std::pair<std::string_view, FillMethod> methods[] = {{"Horizontal", FillMethod::Horizontal},
                                                                      {"Vertical", FillMethod::Vertical},
                                                                      {"Radial90", FillMethod::Radial90},
                                                                      {"Radial180", FillMethod::Radial180},
                                                                      {"Radial360", FillMethod::Radial360}};
    // "type" names the component itself in descriptions.
    fields::ReadEnum(f, "imageType", types, type);
    fields::ReadEnum(f, "fillMethod", methods, fillMethod);
    fillOrigin = f.Int("fillOrigin", fillOrigin);
    fillClockwise = f.Bool("fillClockwise", fillClockwise);
    preserveAspect = f.Bool("preserveAspect", preserveAspect);
    // Goes through the setter so that a described 1.5 ends as 1.
    if (f.Has("fillAmount")) SetFillAmount(f.Float("fillAmount", 1.0f));
}

}  // namespace engine

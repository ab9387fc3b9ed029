/*
 * Accepts or rejects a pointer position by testing it against the object's own rectangle, and
 * reads the one serialized flag.
 */
#include "engine/ui/Mask.h"

#include "engine/Serialization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool Mask::IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const {
    const auto* rt = dynamic_cast<const RectTransform*>(&transform());
    // Without a rectangle there is nothing to clip against, so every point passes.
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

void Mask::ApplyFields(const FieldReader& f) { showMaskGraphic = f.Bool("showMaskGraphic", showMaskGraphic); }

}  // namespace engine

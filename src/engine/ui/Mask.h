#pragma once
// Clips a subtree to this object's rectangle: pointers hit nothing of it outside the
// rectangle (a scrolled-away list row cannot be pressed). RectMask2D is the same clip
// without a mask picture.

#include "engine/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class Mask : public Component, public CanvasRaycastFilter {
public:
    bool showMaskGraphic = true;
    bool IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const override;
    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Mask"; }
};

class RectMask2D : public Mask {
public:
    std::string_view TypeName() const override { return "RectMask2D"; }
};

}  // namespace engine

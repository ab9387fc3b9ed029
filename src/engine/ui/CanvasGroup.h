#pragma once
// Settings shared by a UI subtree: an alpha that multiplies the subtree's colours, whether
// its controls take input (interactable) and whether its graphics are hit by pointers at all
// (blocksRaycasts). Groups combine with the groups above them unless ignoreParentGroups.
// Also the interface of anything that can veto a pointer hit on the graphics below it.

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Camera;

// Asked for every graphic under the pointer, on its own object and each parent.
class CanvasRaycastFilter {
public:
    virtual ~CanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const = 0;
};

class CanvasGroup : public Component, public CanvasRaycastFilter {
public:
    float alpha() const { return alphaValue; }
    void SetAlpha(float value);  // clamped to 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool IsRaycastLocationValid(const Vec2& screenPoint, const Camera* eventCamera) const override;

    // The combined effect of the groups on `object` and above it (enabled groups only).
    static float GroupAlpha(const GameObject& object);
    static bool GroupsAllowInteraction(const GameObject& object);

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "CanvasGroup"; }

private:
    float alphaValue = 1.0f;  // 0..1
};

}  // namespace engine

#pragma once
// Screen points and UI rectangles. `camera` is the event camera of the rectangle's canvas:
// null for an overlay canvas, whose world units are screen pixels.

#include "engine/Transform.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    static Ray ScreenPointToRay(const Camera* camera, const Vec2& screenPoint);
    static Vec2 WorldToScreenPoint(const Camera* camera, const Vec3& world);
    // The point where the screen point's ray meets the rectangle's plane; false when the
    // ray runs parallel to it or the plane lies behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   const Camera* camera, Vec3& worldPoint);
    // The same point in the rectangle's local space (its pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   const Camera* camera, Vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint, const Camera* camera);
};

}  // namespace engine

#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Overlay rays start far behind the screen plane so every canvas z lies in front of them.
constexpr float kOverlayRayStart = -100000.0f;
}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, const Vec2& screenPoint) {
    if (camera) return camera->ScreenPointToRay(Vec3(screenPoint, 0.0f));
    return Ray(Vec3(screenPoint, kOverlayRayStart), Vec3(0, 0, 1));
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vec3& world) {
    if (camera) return Vec2(camera->WorldToScreenPoint(world));
    return Vec2(world);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const Camera* camera, Vec3& worldPoint) {
    Ray ray = ScreenPointToRay(camera, screenPoint);
    Vec3 normal = rect.rotation() * Vec3(0, 0, -1);
    Vec3 origin = rect.position();
    float denom = glm::dot(normal, ray.direction);
    if (std::abs(denom) < 1e-6f) return false;  // edge-on: no single point
    float distance = glm::dot(origin - ray.origin, normal) / denom;
    if (distance < 0.0f) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const Camera* camera, Vec2& localPoint) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vec2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                                        const Camera* camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.rect().Contains(local);
}

}  // namespace engine

#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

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

namespace {

constexpr int kMaxDepth = 64;

// The ray met with the rectangle's plane (local z = 0), in the rectangle's local space. The
// ray is carried down the hierarchy level by level (translation, rotation, scale undone),
// which is much cheaper than building and inverting the world matrix, since hit tests run
// this for every graphic under a pointer.
bool LocalHit(const RectTransform& rect, const Vec2& screenPoint, const Camera* camera, Vec3& local) {
    Ray ray = RectTransformUtility::ScreenPointToRay(camera, screenPoint);
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* t = &rect; t; t = t->parent()) {
        if (depth == kMaxDepth) {  // absurdly deep: take the general route
            Mat4 toLocal = rect.worldToLocalMatrix();
            ray.origin = Vec3(toLocal * Vec4(ray.origin, 1.0f));
            ray.direction = Vec3(toLocal * Vec4(ray.direction, 0.0f));
            depth = 0;
            break;
        }
        chain[depth++] = t;
    }
    Vec3 o = ray.origin;
    Vec3 d = ray.direction;
    for (int i = depth - 1; i >= 0; --i) {
        const Transform* t = chain[i];
        o -= t->localPosition();
        // Most UI levels are neither turned nor scaled: skip the work for those.
        const Quat& r = t->localRotation();
        if (r != kQuatIdentity) {
            Quat inv = glm::conjugate(r);
            o = inv * o;
            d = inv * d;
        }
        const Vec3& s = t->localScale();
        if (s != Vec3(1.0f)) {
            if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return false;  // flattened: nothing to hit
            o /= s;
            d /= s;
        }
    }
    float len = glm::length(d);
    if (len < 1e-12f || std::abs(d.z) < 1e-6f * len) return false;  // edge-on: no single point
    float along = -o.z / d.z;
    if (along < 0.0f) return false;  // the plane lies behind the ray's start
    local = o + d * along;
    local.z = 0.0f;
    return true;
}

}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const Camera* camera, Vec3& worldPoint) {
    Vec3 local;
    if (!LocalHit(rect, screenPoint, camera, local)) return false;
    worldPoint = rect.TransformPoint(local);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const Camera* camera, Vec2& localPoint) {
    Vec3 local;
    if (!LocalHit(rect, screenPoint, camera, local)) return false;
    localPoint = Vec2(local);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                                        const Camera* camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.rect().Contains(local);
}

}  // namespace engine

/*
 * Lists enabled cameras with the current RenderState and maps points between world, viewport and
 * screen. A world point goes through camera space: Placement undoes the transform, then HalfTan or
 * orthographicSize, widened by the aspect, scales the view to -1..1, which is shifted to 0..1 and
 * stretched over pixelRect. The reverse path runs those steps backwards. Const methods refresh the
 * mutable view cache, so projecting through one camera from two threads at once is a data race.
 */
#include "engine/render/Camera.h"

#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/render/RenderState.h"

#include <algorithm>
#include <cmath>

namespace engine {

Camera::Camera() = default;

// Does something only if the camera dies while still listed, since OnDisable clears
// registeredWith. Without it the list would keep a dangling pointer.
Camera::~Camera() {
    if (registeredWith) std::erase(registeredWith->cameras, this);
}

Camera* Camera::main() {
    RenderState* s = RenderState::Current();
    if (!s) return nullptr;
    for (Camera* c : s->cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

// Returns the live list, so enabling or disabling a camera while looping over it can invalidate
// the iterators. The static empty vector keeps the reference valid when there is no current state.
const std::vector<Camera*>& Camera::allCameras() {
    static const std::vector<Camera*> none;
    RenderState* s = RenderState::Current();
    return s ? s->cameras : none;
}

void Camera::OnEnable() {
    // Remembered because Current() may differ by the time the camera is disabled, and removal must
    // hit the list that was joined. The search stops a repeated enable from listing the camera
    // twice.
    registeredWith = RenderState::Current();
    if (registeredWith && std::find(registeredWith->cameras.begin(), registeredWith->cameras.end(), this) ==
                              registeredWith->cameras.end())
        registeredWith->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (registeredWith) std::erase(registeredWith->cameras, this);
    registeredWith = nullptr;
}

const Camera::View& Camera::Placement() const {
    const Transform& t = transform();
    if (!view.placed || t.ChangedSince(view.placedAt)) {
        view.placed = true;
        view.placedAt = Transform::LastChangeStamp();
        view.position = t.position();
        view.rotation = t.rotation();
        view.toCamera = glm::inverse(view.rotation);
    }
    return view;
}

const Camera::View& Camera::Viewport() const {
    const int w = Screen::width();
    const int h = Screen::height();
    // screenW and screenH start at -1, which forces the first computation. On an 800x600 screen, a
    // rect running from x 0.5 to 1.5 at full height is cut to pixels 400..800, giving an aspect of
    // 400 / 600, about 0.67.
    if (w != view.screenW || h != view.screenH || !(rect == view.rectOf)) {
        view.screenW = w;
        view.screenH = h;
        view.rectOf = rect;
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f) * fw;
        float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f) * fh;
        float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f) * fw;
        float y1 = std::clamp(rect.yMax(), 0.0f, 1.0f) * fh;
        view.pixels = Rect::MinMax(x0, y0, x1, y1);
        // A viewport with no height falls back to 1 instead of dividing by zero.
        view.aspect = view.pixels.height > 0 ? view.pixels.width / view.pixels.height : 1.0f;
    }
    return view;
}

// At 90 degrees this is tan(45) = 1, so 10 units ahead the view reaches 10 units up and down.
float Camera::HalfTan() const {
    // A NaN field of view never compares equal, so it is never kept.
    if (!view.tanKnown || !(fieldOfView == view.fovOf)) {
        view.tanKnown = true;
        view.fovOf = fieldOfView;
        view.halfTan = std::tan(glm::radians(fieldOfView) * 0.5f);
    }
    return view.halfTan;
}

Rect Camera::pixelRect() const {
    return Viewport().pixels;
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    return Viewport().aspect;
}

Vec3 Camera::ToCameraSpace(const Vec3& world) const {
    const View& v = Placement();
    return v.toCamera * (world - v.position);
}

Vec3 Camera::FromCameraSpace(const Vec3& local) const {
    const View& v = Placement();
    return v.position + v.rotation * local;
}

// With a 90 degree view and aspect 1, camera-space (5, 0, 10) has halfW 10, so nx is 0.5 and the
// result is (0.75, 0.5, 10). A point behind a perspective camera comes out mirrored, (5, 0, -10)
// landing at x 0.25, so callers must check the sign of z before trusting x and y.
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 c = ToCameraSpace(world);
    float halfH = orthographic ? orthographicSize : HalfTan();
    float halfW = halfH * aspect();
    if (!orthographic) {
        // Points on the camera plane have no projection; keep them finite.
        float z = std::abs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
        halfH *= z;
        halfW *= z;
    }
    float nx = halfW != 0 ? c.x / halfW : 0.0f;
    float ny = halfH != 0 ? c.y / halfH : 0.0f;
    // Returns the real depth, not the nudged one used for the division.
    return Vec3(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, c.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    float nx = v.x * 2.0f - 1.0f;
    float ny = v.y * 2.0f - 1.0f;
    // The view grows with depth in perspective, so v.z must hold the wanted distance; at 0 each
    // viewport point collapses onto the camera's position.
    float halfH = orthographic ? orthographicSize : HalfTan() * v.z;
    float halfW = halfH * aspect();
    return FromCameraSpace(Vec3(nx * halfW, ny * halfH, v.z));
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    Rect p = pixelRect();
    return Vec3(p.x + v.x * p.width, p.y + v.y * p.height, v.z);
}

// A viewport clipped to zero width or height yields 0 on that axis rather than an infinity.
Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    Rect p = pixelRect();
    return Vec3(p.width != 0 ? (s.x - p.x) / p.width : 0.0f, p.height != 0 ? (s.y - p.y) / p.height : 0.0f, s.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vec3& v) const {
    Vec3 nearPoint = ViewportToWorldPoint(Vec3(v.x, v.y, nearClipPlane));
    // Orthographic rays are parallel, all along the camera's forward; perspective rays fan out
    // from its position through the near-plane point.
    if (orthographic) return Ray(nearPoint, Placement().rotation * Vec3(0, 0, 1));
    return Ray(nearPoint, nearPoint - Placement().position);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// Current values serve as the fallbacks, so a template overrides just what it names. The cache
// needs no reset here, because its readers compare the fields on their next call.
void Camera::ApplyFields(const FieldReader& f) {
    orthographic = f.Bool("orthographic", orthographic);
    orthographicSize = f.Float("orthographicSize", orthographicSize);
    fieldOfView = f.Float("fieldOfView", fieldOfView);
    nearClipPlane = f.Float("nearClipPlane", nearClipPlane);
    farClipPlane = f.Float("farClipPlane", farClipPlane);
    if (f.Has("rect")) {
        Vec4 r = f.Vector4("rect", Vec4(0, 0, 1, 1));
        rect = Rect(r.x, r.y, r.z, r.w);
    }
    cullingMask = f.Int("cullingMask", cullingMask);
    depth = f.Float("depth", depth);
}

}  // namespace engine

#pragma once
// A camera: what a renderer would draw from, and the projections between the world, the
// viewport (0..1 over the camera's part of the screen) and the screen (pixels from the
// bottom-left corner). The camera looks along its transform's forward (+z), y up. A screen
// point's z is the distance in front of the camera along its forward axis.

#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

namespace engine {

class RenderState;

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};          // viewport, fractions of the screen
    int cullingMask = -1;           // layers drawn (bit per layer)
    float depth = 0.0f;             // cameras with a higher depth draw later (on top)

    Rect pixelRect() const;  // the viewport in pixels, clipped to the screen
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;    // width over height of the viewport

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Camera"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What every projection reads, worked out once and kept until an input changes: the
    // transform (its change stamp and its parents'), the field of view, the viewport rect
    // and the screen size. The fields are public, so they are compared, not stamped.
    struct View {
        bool placed = false;
        uint64_t placedAt = 0;  // Transform change stamp the placement was taken at
        Vec3 position{0.0f};
        Quat rotation = kQuatIdentity;
        Quat toCamera = kQuatIdentity;  // inverse of rotation
        float fovOf = 0.0f;             // the field of view halfTan belongs to
        float halfTan = 0.0f;           // tan of half the vertical field of view
        bool tanKnown = false;
        int screenW = -1;
        int screenH = -1;
        Rect rectOf;  // the viewport fractions pixels belongs to
        Rect pixels;
        float aspect = 1.0f;
    };
    const View& Placement() const;  // position and rotations up to date
    const View& Viewport() const;   // pixel rect and aspect up to date
    float HalfTan() const;          // tan of half the field of view, up to date

    Vec3 ToCameraSpace(const Vec3& world) const;
    Vec3 FromCameraSpace(const Vec3& local) const;

    RenderState* registeredWith = nullptr;  // outlives every object of its engine
    mutable View view;
};

}  // namespace engine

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
    Vec3 ToCameraSpace(const Vec3& world) const;
    Vec3 FromCameraSpace(const Vec3& local) const;

    RenderState* registeredWith = nullptr;  // outlives every object of its engine
};

}  // namespace engine

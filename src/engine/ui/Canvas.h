#pragma once
// Canvases hold UI trees. A root canvas places its rectangle over the screen (overlay),
// in front of a camera (camera mode) or leaves it in the world (world space). A nested
// canvas draws with its parent unless it overrides the sorting order. Graphics belong to
// their nearest enabled canvas and are hit by pointers only while that canvas has an
// enabled GraphicRaycaster. In overlay mode canvas world units are screen pixels divided by
// nothing: a root canvas of scale factor s is 1/s of the screen in canvas units and s in scale.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {

class Camera;
class EventSystem;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;     // camera mode and world space: the camera that shows it
    float planeDistance = 100.0f;  // camera mode: distance in front of the camera
    bool overrideSorting = false;  // nested canvases: sort by own sortingOrder
    int sortingOrder = 0;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;
    // Root canvases: the scale set here or by a CanvasScaler. Nested: the root's.
    float scaleFactor() const;
    void SetScaleFactor(float value);
    // The order the canvas draws in: its own when root or overriding, else its parent's.
    int EffectiveSortingOrder() const;
    // The camera pointer positions are measured with; null for overlays.
    Camera* EventCamera() const;

    // Root canvases: fits the rectangle to the screen or camera now (done on enable, on
    // screen changes and each frame for camera mode).
    void RefreshLayout();
    static void ForceUpdateCanvases();

    // The nearest enabled canvas on `object` or above it.
    static Canvas* Of(const GameObject& object);

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Canvas"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float ownScaleFactor = 1.0f;
    EventSystem* registeredWith = nullptr;  // outlives every object of its engine
};

// Sets the root canvas's scale factor from the screen size.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                  // ConstantPixelSize
    Vec2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
    float matchWidthOrHeight = 0.0f;           // 0 matches width, 1 height, between blends

    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "CanvasScaler"; }

protected:
    void OnEnable() override;
};

// Lets pointers hit the graphics of the canvas on the same object.
class GraphicRaycaster : public Component {
public:
    Canvas* canvas() const;
    Camera* eventCamera() const;
    std::string_view TypeName() const override { return "GraphicRaycaster"; }

protected:
    void Awake() override;
};

}  // namespace engine

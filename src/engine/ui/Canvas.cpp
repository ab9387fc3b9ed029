/*
 * Finds the canvas that governs an object and fits root canvases to the screen or a camera. Most
 * questions are answered by walking up the parents through Of, since scale factor and event camera
 * belong to the root. RefreshLayout first takes the scale factor from an enabled CanvasScaler on
 * the same object, then derives the rectangle's size, scale and position from it. A canvas is
 * registered with the event system from OnEnable until OnDisable or destruction.
 */
#include "engine/ui/Canvas.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

Canvas::Canvas() = default;

// Covers a canvas destroyed while still registered; OnDisable clears the pointer, so it is not
// unregistered twice.
Canvas::~Canvas() {
    if (registeredWith) registeredWith->UnregisterCanvas(*this);
}

// The search starts at `object` itself, so callers looking for an enclosing canvas pass the
// parent's object. Canvases that are disabled or about to be destroyed are skipped and the walk
// goes on above them.
Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()))
                if (canvas->isActiveAndEnabled() && !canvas->IsDestroyRequested()) return canvas;
    return nullptr;
}

// A canvas whose canvases above are all disabled counts as root.
bool Canvas::isRootCanvas() const {
    const Transform* p = transform().parent();
    return !p || Of(p->gameObject()) == nullptr;
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    // Each round jumps to the next enabled canvas above: with A over B over C, starting at C gives
    // B, then A, then stops.
    while (const Transform* p = c->transform().parent()) {
        Canvas* up = Of(p->gameObject());
        if (!up) break;
        c = up;
    }
    return c;
}

const Canvas* Canvas::rootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas(); }

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? ownScaleFactor : root->scaleFactor();
}

void Canvas::SetScaleFactor(float value) {
    // Written as a negation so that NaN is refused along with zero and negatives; RefreshLayout
    // divides by this value.
    if (!(value > 0.0f)) return;
    ownScaleFactor = value;
    // An enabled CanvasScaler on this object replaces the value again during this layout. On a
    // nested canvas the value is stored but scaleFactor() keeps returning the root's.
    if (isRootCanvas()) RefreshLayout();
}

// Climbs until a canvas overrides or is root: under a root of order 5, a child overriding with 10
// gives 10 to the canvases nested in it that don't override.
int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    const Transform* p = transform().parent();
    const Canvas* up = p ? Of(p->gameObject()) : nullptr;
    return up ? up->EffectiveSortingOrder() : sortingOrder;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = rootCanvas();
    // The root's mode decides, whatever a nested canvas has set. Only world space falls back to
    // the main camera; camera mode without a camera gives null, as an overlay does.
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->worldCamera.Get();
        case RenderMode::WorldSpace: {
            Camera* c = root->worldCamera.Get();
            return c ? c : Camera::main();
        }
    }
    return nullptr;
}

void Canvas::RefreshLayout() {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) return;
    // Done before the world space exit below, so the scale factor is updated there too although
    // the rectangle stays untouched.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        ownScaleFactor = scaler->ComputeScaleFactor(Screen::width(), Screen::height());
    float s = ownScaleFactor;
    // Camera mode with no camera set leaves this null and is laid out like an overlay.
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    if (renderMode == RenderMode::WorldSpace) return;  // placed by the scene
    float w = static_cast<float>(cam ? cam->pixelWidth() : Screen::width());
    float h = static_cast<float>(cam ? cam->pixelHeight() : Screen::height());
    rt->SetAnchorMin(Vec2(0.0f));
    rt->SetAnchorMax(Vec2(0.0f));
    rt->SetPivot(Vec2(0.5f));
    // Size times scale covers the view: 1920x1080 pixels at s = 2 give 960x540 units.
    rt->SetSizeDelta(Vec2(w / s, h / s));
    if (!cam) {
        // Overlay: one canvas unit times the scale factor is one pixel.
        rt->SetLocalRotation(kQuatIdentity);
        rt->SetLocalScale(Vec3(s));
        rt->SetPosition(Vec3(w * 0.5f, h * 0.5f, 0.0f));
        return;
    }
    float d = planeDistance;
    // The height the camera sees at distance d: twice the half-height when orthographic, else from
    // the vertical field of view.
    float worldHeight =
        cam->orthographic ? 2.0f * cam->orthographicSize : 2.0f * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // World height of one canvas unit: orthographicSize 5, h = 1080 and s = 2 give 10 / 540, about
    // 0.0185.
    float unit = h > 0 ? worldHeight / (h / s) : 1.0f;
    rt->SetRotation(cam->transform().rotation());
    rt->SetLocalScale(Vec3(unit));
    rt->SetPosition(cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, d)));
}

void Canvas::ForceUpdateCanvases() {
    if (Engine* e = Engine::Current()) e->Service<EventSystem>().RefreshCanvases(true);
}

void Canvas::OnEnable() {
    registeredWith = &Engine::Get().Service<EventSystem>();
    registeredWith->RegisterCanvas(*this);
    RefreshLayout();
}

void Canvas::OnDisable() {
    if (registeredWith) registeredWith->UnregisterCanvas(*this);
    registeredWith = nullptr;
}

void Canvas::ApplyFields(const FieldReader& f) {
    // A missing mode keeps the current one silently; an unknown one keeps it and logs. Nothing
    // here redoes the layout, so new values show at the next RefreshLayout.
    std::string mode = f.String("renderMode", "");
    if (mode == "ScreenSpaceOverlay")
        renderMode = RenderMode::ScreenSpaceOverlay;
    else if (mode == "ScreenSpaceCamera")
        renderMode = RenderMode::ScreenSpaceCamera;
    else if (mode == "WorldSpace")
        renderMode = RenderMode::WorldSpace;
    else if (!mode.empty())
        Debug::LogError(f.Context() + ": unknown renderMode \"" + mode + "\"");
    if (f.Has("worldCamera")) worldCamera = f.ComponentOf<Camera>("worldCamera");
    planeDistance = f.Float("planeDistance", planeDistance);
    overrideSorting = f.Bool("overrideSorting", overrideSorting);
    sortingOrder = f.Int("sortingOrder", sortingOrder);
    if (f.Has("scaleFactor")) ownScaleFactor = std::max(1e-3f, f.Float("scaleFactor", 1.0f));
}

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps zero and negative sizes out of the logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    // Blend in log space so that doubling one side and halving the other cancel out.
    float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Reference 800x600 on a 1600x300 screen gives lw = 1 and lh = -1: a match of 0 yields 2, a
    // match of 1 yields 0.5, and 0.5 yields 1.
    return std::pow(2.0f, lw + (lh - lw) * m);
}

void CanvasScaler::OnEnable() {
    // If the canvas is not enabled yet, RefreshLayout returns early and the canvas's own OnEnable
    // does the layout.
    if (auto* c = GetComponent<Canvas>()) c->RefreshLayout();
}

void CanvasScaler::ApplyFields(const FieldReader& f) {
    std::string mode = f.String("uiScaleMode", "");
    if (mode == "ConstantPixelSize")
        uiScaleMode = ScaleMode::ConstantPixelSize;
    else if (mode == "ScaleWithScreenSize")
        uiScaleMode = ScaleMode::ScaleWithScreenSize;
    else if (!mode.empty())
        Debug::LogError(f.Context() + ": unknown uiScaleMode \"" + mode + "\"");
    scaleFactor = f.Float("scaleFactor", scaleFactor);
    referenceResolution = f.Vector2("referenceResolution", referenceResolution);
    matchWidthOrHeight = f.Float("matchWidthOrHeight", matchWidthOrHeight);
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

// Null means either an overlay or no canvas on this object.
Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->EventCamera() : nullptr;
}

void GraphicRaycaster::Awake() {
    // The event system must exist to turn input into pointer events for this canvas.
    Engine::Get().Service<EventSystem>();
}

}  // namespace engine

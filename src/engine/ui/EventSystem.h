#pragma once
// Turns pointer input into UI events, once per frame (after the components' updates):
//   press    enter (touches), down on the first handler upwards, selection change
//   move     exit/enter as the pointer crosses objects (the mouse always, a touch while held)
//   drag     begin-drag once the pointer moved pixelDragThreshold from the press, then drag
//            on every move; a drag taken by another object than the press cancels the click
//   release  up on the pressed object, click when released over it, drop, end-drag,
//            exit (touches)
// Hits are sorted top-most first: overlay canvases above camera canvases, then the camera's
// depth, then the canvas sorting order, then the draw order in the hierarchy.
// Also the registries of enabled graphics and canvases that the hit test walks.

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/ui/EventData.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class GraphicRaycaster;

class EventSystem : public EngineSystem {
public:
    static constexpr int kPriority = -200;

    // The live engine's event system (made on first use); null when no engine exists.
    static EventSystem* current();

    bool enabled = true;          // false: input makes no UI events
    int pixelDragThreshold = 10;  // pixels a press must move before a drag begins

    GameObject* currentSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* object);

    // Every UI hit under the pointer's position, top-most first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    std::vector<RaycastResult> RaycastAll(const Vec2& screenPoint);
    // Whether the given pointer was over a UI object when events were last processed.
    bool IsPointerOverGameObject(int pointerId = PointerId::MouseLeft) const;
    bool IsAnyPointerOverGameObject() const;
    // A fresh hit test: is any UI object under this screen point.
    bool IsScreenPointOverUI(const Vec2& screenPoint);
    // The pointer's state while it is known (a touch from press to release; the mouse once seen).
    PointerEventData* GetPointerData(int pointerId);

    // Registries kept by Graphic and Canvas.
    void RegisterGraphic(Graphic& graphic);
    void UnregisterGraphic(Graphic& graphic);
    size_t GraphicCount() const { return graphics.size(); }
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    // Fits root canvases to the screen: all of them when forced or the screen changed,
    // else only those that follow a camera.
    void RefreshCanvases(bool force);

    void Update() override;
    void LateUpdate() override;

private:
    // RefreshCanvases' refresh, once it found one due; apart, since most frames need none.
    [[gnu::noinline]] void RefreshCanvasList(bool force, bool screenChanged);
    // The selected object's UpdateSelected event (out of line: most frames select nothing).
    [[gnu::noinline]] void SendUpdateSelected(GameObject* sel);
    PointerEventData& PointerData(int pointerId, bool& created);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessPress(PointerEventData& data, bool isTouch);
    void ProcessRelease(PointerEventData& data, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void Raycast(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data);

    std::vector<std::unique_ptr<PointerEventData>> pointers;
    std::vector<Graphic*> graphics;    // enabled graphics; each knows its slot
    std::vector<Canvas*> canvases;     // enabled canvases
    std::vector<Canvas*> refreshList;  // RefreshCanvases' copy of `canvases`
    bool refreshing = false;           // RefreshCanvases is running
    std::vector<RaycastResult> scratch;
    struct CanvasInfo {
        const GameObject* owner;
        Canvas* canvas;
        GraphicRaycaster* raycaster;  // null: its graphics take no hits
        Camera* camera;
        int sortingOrder;
    };
    std::vector<CanvasInfo> canvasTable;  // rebuilt per hit test, kept for its memory
    Ref<GameObject> selected;
    bool selecting = false;
    uint64_t seenScreenSerial = 0;
    Vec2 lastMousePosition{0.0f};
    bool mouseKnown = false;
};

}  // namespace engine

#pragma once
// What the UI event system hands to event handlers: the pointer's state (position, press,
// drag) and the ray-cast hits under it. Objects are held by handle: a handler may destroy
// what it was given.

#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Camera;
class EventSystem;
class GameObject;
class GraphicRaycaster;

enum class PointerButton { Left, Right, Middle };

// The pointer ids: touches use their finger id (0 and up); the mouse buttons these.
namespace PointerId {
inline constexpr int MouseLeft = -1;
inline constexpr int MouseRight = -2;
inline constexpr int MouseMiddle = -3;
}  // namespace PointerId

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;  // the ray-caster that found it
    float distance = 0.0f;         // from the event camera (0 for overlays)
    int sortingOrder = 0;          // of the graphic's canvas
    int depth = 0;                 // draw rank among the hits (higher is drawn later)
    int index = 0;                 // position in the sorted hit list (0 is top-most)
    Vec3 worldPosition{0.0f};
    Vec2 screenPosition{0.0f};

    bool isValid() const { return static_cast<bool>(gameObject); }
    Camera* eventCamera() const;
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;

    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
    GameObject* selectedObject() const;
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = PointerId::MouseLeft;
    PointerButton button = PointerButton::Left;
    Vec2 position{0.0f};       // screen pixels
    Vec2 delta{0.0f};          // since the previous frame
    Vec2 pressPosition{0.0f};
    Vec2 scrollDelta{0.0f};
    float clickTime = 0.0f;    // unscaled time of the last press
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;     // what the pointer is over (the hit object)
    Ref<GameObject> pointerPress;     // what took the press (or would take the click)
    Ref<GameObject> rawPointerPress;  // the hit object at the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;      // what takes the drag
    std::vector<Ref<GameObject>> hovered;  // every object the pointer entered, innermost first

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera(); }
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera(); }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace engine

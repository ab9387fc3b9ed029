/*
 * Hit-tests the registered graphics, then turns each pointer's state and its top-most hit into
 * events sent through ExecuteEvents. Update runs the touches, or the mouse when there are none,
 * and each pointer goes through ray-cast, press, release, move and drag in an order the steps rely
 * on. What must last between frames, such as the pressed, dragged and hovered objects, lives in
 * one PointerEventData per pointer. Handlers run in the middle of these steps and may destroy
 * objects, so several steps read their handles again after sending an event.
 */
#include "engine/ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

namespace engine {

namespace {

// Measured from press to press, and a gap of exactly this length no longer counts.
constexpr float kDoubleClickSeconds = 0.3f;

// A hit together with the sort keys that RaycastResult doesn't carry; needed only while RaycastAll
// sorts.
struct Candidate {
    RaycastResult result;
    bool overlay;
    float cameraDepth;
    std::vector<int> path;  // sibling indexes from the top of the hierarchy
};

// Collects the indexes from the object up to its root, then reverses them, so that comparing two
// paths starts at the root, where the first difference decides the draw order.
void SiblingPath(const Transform& t, std::vector<int>& out) {
    out.clear();
    for (const Transform* p = &t; p; p = p->parent()) out.push_back(p->GetSiblingIndex());
    std::reverse(out.begin(), out.end());
}

// True when `a` lies above `b`.
bool Above(const Candidate& a, const Candidate& b) {
    // The keys run from the strongest to the weakest, and each is looked at only when all before
    // it tie. Overlay hits share camera depth 0 and skip the distance test, so among them the
    // sorting order and then the path decide.
    if (a.overlay != b.overlay) return a.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (!a.overlay && a.result.distance != b.result.distance) {
        // Different world planes: nearer is on top; one plane keeps the draw order.
        float diff = a.result.distance - b.result.distance;
        // Within 1e-4 two hits count as one plane: 5.0 and 5.00005 go on to the path comparison,
        // while 5.0 and 5.1 are decided here for the nearer.
        if (diff < -1e-4f || diff > 1e-4f) return diff < 0;
    }
    // The arguments are swapped because the later path is drawn later and so lies on top: {0,2} is
    // above {0,1,5}. A parent's path is a prefix of its child's and compares as less, so the child
    // {0,1,0} is above its parent {0,1}.
    return std::lexicographical_compare(b.path.begin(), b.path.end(), a.path.begin(), a.path.end());
}

}  // namespace

// Null has two meanings here: the ray-caster has no event camera, or it is gone.
Camera* RaycastResult::eventCamera() const {
    GraphicRaycaster* m = module.Get();
    return m ? m->eventCamera() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    return e ? &e->Service<EventSystem>() : nullptr;
}

// A registryIndex of 0 or more marks a graphic as registered, so a second call does nothing.
void EventSystem::RegisterGraphic(Graphic& g) {
    if (g.registryIndex >= 0) return;
    g.registryIndex = static_cast<int>(graphics.size());
    graphics.push_back(&g);
}

// Removes in constant time by moving the last graphic into the freed slot: taking A out of [A, B,
// C] leaves [C, B] with C's index now 0. The list's order therefore means nothing; RaycastAll
// sorts by hierarchy instead. The test that the slot really holds `g` makes a repeated call
// harmless to the other entries.
void EventSystem::UnregisterGraphic(Graphic& g) {
    int i = g.registryIndex;
    if (i < 0 || i >= static_cast<int>(graphics.size()) || graphics[static_cast<size_t>(i)] != &g) return;
    Graphic* last = graphics.back();
    graphics[static_cast<size_t>(i)] = last;
    last->registryIndex = i;
    graphics.pop_back();
    // Has to come last: when `g` is itself the last entry, the lines above have just written `i`
    // back into it.
    g.registryIndex = -1;
}

// The search keeps a canvas from being listed twice; canvases store no slot, unlike graphics.
void EventSystem::RegisterCanvas(Canvas& c) {
    if (std::find(canvases.begin(), canvases.end(), &c) == canvases.end()) canvases.push_back(&c);
}

void EventSystem::UnregisterCanvas(Canvas& c) {
    std::erase(canvases, &c);
}

void EventSystem::RefreshCanvases(bool force) {
    uint64_t serial = Screen::ChangeCount();
    bool screenChanged = serial != seenScreenSerial;
    // Stored before any layout runs, so a nested call during the refresh doesn't take the same
    // screen change for a new one.
    seenScreenSerial = serial;
    // Most frames nothing moved the screen and no canvas follows a camera: then none needs a
    // refresh, and the list is not copied.
    if (!force && !screenChanged && std::none_of(canvases.begin(), canvases.end(), [](const Canvas* c) {
            return c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera && c->isRootCanvas();
        }))
        return;
    RefreshCanvasList(force, screenChanged);
}

void EventSystem::RefreshCanvasList(bool force, bool screenChanged) {
    // A refresh may enable or disable canvases, so walk a copy; the outermost call keeps
    // its copy's memory from frame to frame.
    std::vector<Canvas*> nested;
    // A nested call must not refill refreshList, which the outer loop is still walking, so it uses
    // its own local list.
    std::vector<Canvas*>& list = refreshing ? nested : refreshList;
    list.assign(canvases.begin(), canvases.end());
    const bool outer = !refreshing;
    refreshing = true;
    for (Canvas* c : list) {
        if (!c->isRootCanvas()) continue;
        bool followsCamera = c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera;
        if (force || screenChanged || followsCamera) c->RefreshLayout();
    }
    // Only the outermost call clears the flag; a nested one would otherwise let a further call
    // overwrite the list still in use.
    if (outer) refreshing = false;
}

void EventSystem::LateUpdate() {
    RefreshCanvases(false);
}

// Works in three passes: tabulate the usable canvases, test each graphic against its nearest one,
// then sort the hits and number them. The refresh comes first so that the test sees canvases
// fitted to the current screen and camera.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    RefreshCanvases(false);
    std::vector<Candidate> found;
    const Vec2 point = data.position;
    // What each enabled canvas contributes, worked out once for all its graphics.
    canvasTable.clear();
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled() || c->IsDestroyRequested() || c->gameObject().IsDestroyRequested())
            continue;
        auto* rc = c->GetComponent<GraphicRaycaster>();
        // A canvas without an enabled ray-caster still gets an entry, with null. It has to be
        // found by the walk below so that its graphics are left out, rather than credited to a
        // canvas further up.
        canvasTable.push_back({&c->gameObject(), c, rc && rc->isActiveAndEnabled() ? rc : nullptr,
                               c->EventCamera(), c->EffectiveSortingOrder()});
    }
    for (size_t i = 0; i < graphics.size(); ++i) {
        Graphic* g = graphics[i];
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const CanvasInfo* info = nullptr;
        // Climbs from the graphic's own object to the nearest one in the table. A disabled canvas
        // has no entry, so the climb passes it and may end at an outer canvas.
        for (const Transform* t = &g->transform(); t && !info; t = t->parent()) {
            const GameObject* owner = &t->gameObject();
            for (const CanvasInfo& ci : canvasTable)
                if (ci.owner == owner) {
                    info = &ci;
                    break;
                }
        }
        if (!info || !info->raycaster) continue;
        Camera* cam = info->camera;
        if (!g->Raycast(point, cam)) continue;
        const RectTransform* rt = g->rectTransform();
        Candidate c;
        // The screen point stands in as the world position for a graphic that has no
        // RectTransform.
        Vec3 world(point, 0.0f);
        if (rt) RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, point, cam, world);
        c.overlay = cam == nullptr;
        c.cameraDepth = cam ? cam->depth : 0.0f;
        c.result.gameObject = &g->gameObject();
        c.result.module = info->raycaster;
        c.result.worldPosition = world;
        c.result.screenPosition = point;
        // Depth along the camera's view direction, not the straight-line distance: with the camera
        // at the origin looking along +z, a hit at (3, 4, 10) gets 10.
        c.result.distance =
            cam ? glm::dot(world - cam->transform().position(), cam->transform().forward()) : 0.0f;
        if (cam && c.result.distance < 0.0f) continue;  // behind the camera
        c.result.sortingOrder = info->sortingOrder;
        SiblingPath(g->transform(), c.path);
        found.push_back(std::move(c));
    }
    std::stable_sort(found.begin(), found.end(), Above);
    results.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        RaycastResult r = found[i].result;
        r.index = static_cast<int>(i);
        // Runs opposite to index: of three hits, the top-most has index 0 and depth 3, the lowest
        // index 2 and depth 1.
        r.depth = static_cast<int>(found.size() - i);
        results.push_back(std::move(r));
    }
}

// Uses a temporary pointer that is never added to `pointers`, so asking about a point leaves the
// tracked pointers and their hover state alone.
std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screenPoint) {
    PointerEventData data(this);
    data.position = screenPoint;
    std::vector<RaycastResult> out;
    RaycastAll(data, out);
    return out;
}

bool EventSystem::IsScreenPointOverUI(const Vec2& screenPoint) {
    return !RaycastAll(screenPoint).empty();
}

// Reads the hover state left by earlier event processing and casts no ray; an unknown id gives
// false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& p : pointers)
        if (p->pointerId == pointerId) return static_cast<bool>(p->pointerEnter);
    return false;
}

bool EventSystem::IsAnyPointerOverGameObject() const {
    return std::any_of(pointers.begin(), pointers.end(),
                       [](const auto& p) { return static_cast<bool>(p->pointerEnter); });
}

PointerEventData* EventSystem::GetPointerData(int pointerId) {
    for (auto& p : pointers)
        if (p->pointerId == pointerId) return p.get();
    return nullptr;
}

// Finds the pointer's record or makes one. The records are held by unique_ptr, so the returned
// reference stays valid when the vector grows, until the record itself is erased. `created` tells
// ProcessTouches that it sees a finger for the first time.
PointerEventData& EventSystem::PointerData(int pointerId, bool& created) {
    created = false;
    if (PointerEventData* p = GetPointerData(pointerId)) return *p;
    auto p = std::make_unique<PointerEventData>(this);
    p->pointerId = pointerId;
    p->button = pointerId == PointerId::MouseRight    ? PointerButton::Right
                : pointerId == PointerId::MouseMiddle ? PointerButton::Middle
                                                      : PointerButton::Left;
    pointers.push_back(std::move(p));
    created = true;
    return *pointers.back();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // The flag is set while Deselect and Select handlers run; a handler that selects something
    // else is refused here, which keeps the two events from nesting.
    if (selecting) {
        Debug::LogError("A selection was changed while the selection was being changed; ignored");
        return;
    }
    if (object == selected.Get()) return;
    selecting = true;
    BaseEventData data(this);
    if (GameObject* old = selected.Get()) ExecuteEvents::Execute(old, data, EventTriggerType::Deselect);
    // Changed between the two events: Deselect handlers still see the old object as selected,
    // Select handlers already see the new one.
    selected = object;
    if (object) ExecuteEvents::Execute(object, data, EventTriggerType::Select);
    selecting = false;
}

// Only ever clears the selection; selecting the pressed object is left to its handlers. A press on
// a child of the selected object keeps it, provided the nearest Select handler upwards is that
// object. A press on nothing finds no handler and so clears it.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& /*data*/) {
    GameObject* handler = ExecuteEvents::GetEventHandler(currentOver, EventTriggerType::Select);
    if (handler != selected.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Raycast(PointerEventData& data) {
    RaycastAll(data, scratch);
    // With no hit an empty result is stored, so the previous hit doesn't linger.
    data.pointerCurrentRaycast = scratch.empty() ? RaycastResult() : scratch.front();
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* oldEnter = data.pointerEnter.Get();
    // With nothing on one side there is no common parent to look for, so everything still hovered
    // gets its exit. This also covers a hovered object that was destroyed: its handle reads null,
    // yet its parents may still be waiting for their exit.
    if (!newEnter || !oldEnter) {
        std::vector<Ref<GameObject>> was;
        // Swapped out first, so the loop walks a list that handlers can't reach through `data`,
        // and they see `hovered` already empty.
        was.swap(data.hovered);
        for (const Ref<GameObject>& h : was)
            if (GameObject* go = h.Get()) ExecuteEvents::Execute(go, data, EventTriggerType::PointerExit);
        data.pointerEnter = nullptr;
        if (!newEnter) return;
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;
    // The nearest object both lie under keeps its enter; the others change.
    GameObject* common = nullptr;
    // Example: moving from Panel/Button/Label to Panel/Icon finds Panel as common. Label and
    // Button then get exits, Icon gets an enter, and Panel gets neither. With separate hierarchies
    // it stays null and both walks run up to their roots.
    for (GameObject* a = oldEnter; a && !common; a = a->ParentObject())
        for (GameObject* b = newEnter; b; b = b->ParentObject())
            if (a == b) {
                common = a;
                break;
            }
    for (GameObject* t = oldEnter; t && t != common; t = t->ParentObject()) {
        Ref<GameObject> ref(t);
        std::erase(data.hovered, ref);
        ExecuteEvents::Execute(t, data, EventTriggerType::PointerExit);
    }
    data.pointerEnter = newEnter;
    std::vector<GameObject*> entering;
    // Gathered before any enter is sent, so a handler that moves objects in the hierarchy doesn't
    // change which ones are entered.
    for (GameObject* t = newEnter; t && t != common; t = t->ParentObject()) entering.push_back(t);
    for (GameObject* t : entering) {
        data.hovered.emplace_back(t);
        ExecuteEvents::Execute(t, data, EventTriggerType::PointerEnter);
    }
}

void EventSystem::ProcessPress(PointerEventData& data, bool isTouch) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    data.eligibleForClick = true;
    data.delta = Vec2(0.0f);
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Before the down event, so that a selection made by a down handler isn't cleared again by
    // this same press.
    DeselectIfSelectionChanged(over, data);
    // A finger has no hover before it lands, so its enter is sent here, ahead of the down event.
    if (isTouch && data.pointerEnter.Get() != over) {
        HandleEnterExit(data, over);
        data.pointerEnter = over;
    }
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, data, EventTriggerType::PointerDown);
    // When no object takes the down event, the nearest click handler is recorded as pressed, so
    // ProcessRelease can still click it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler(over, EventTriggerType::PointerClick);
    float now = Time::unscaledTime();
    // Counts repeated presses on one object: presses at 1.0 s and 1.2 s give clickCount 2, and
    // another at 1.6 s starts again at 1. clickTime moves with each press, so the gap is taken
    // from the previous press, not the first.
    if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.lastPress = pressed;
    // Only notes who would take a drag; BeginDrag waits until ProcessDrag sees enough movement.
    data.pointerDrag = ExecuteEvents::GetEventHandler(over, EventTriggerType::Drag);
    if (GameObject* drag = data.pointerDrag.Get())
        ExecuteEvents::Execute(drag, data, EventTriggerType::InitializePotentialDrag);
}

void EventSystem::ProcessRelease(PointerEventData& data, bool isTouch) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (GameObject* pressed = data.pointerPress.Get())
        ExecuteEvents::Execute(pressed, data, EventTriggerType::PointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler(over, EventTriggerType::PointerClick);
    // Read again, since the up handler may have destroyed the object or changed the press.
    GameObject* pressed = data.pointerPress.Get();
    // A click needs the object found under the release point to be the one pressed. Drop is the
    // alternative, not an addition: a release that clicks sends no Drop, even when a drag was
    // running.
    if (pressed && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(pressed, data, EventTriggerType::PointerClick);
    } else if (data.pointerDrag && data.dragging) {
        ExecuteEvents::ExecuteHierarchy(over, data, EventTriggerType::Drop);
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // Comes after Drop and before the drag fields are cleared, so handlers of both events can
    // still read pointerDrag and see `dragging` set.
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        ExecuteEvents::Execute(drag, data, EventTriggerType::EndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
    // A lifted finger is over nothing, so everything it hovered gets its exit.
    if (isTouch) {
        HandleEnterExit(data, nullptr);
    } else if (over != data.pointerEnter.Get()) {
        // The mouse stays: what it is over now gets its enter.
        HandleEnterExit(data, over);
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    // A pointer that holds still sends no drag events, even in the middle of a drag.
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        Vec2 moved = data.position - data.pressPosition;
        float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares, which spares the root. With the default of 10 pixels, a move of (6, 7)
        // gives 85 and waits; (6, 8) gives exactly 100 and begins the drag. The distance counts
        // from the press point, so slow movement adds up over frames.
        if (data.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
        ExecuteEvents::Execute(drag, data, EventTriggerType::BeginDrag);
        data.dragging = true;
        drag = data.pointerDrag.Get();  // begin-drag may have destroyed it
        if (!drag) return;
    }
    // Happens when, say, a button inside a scroll area is pressed and the area takes the drag. If
    // one object takes both, it keeps its press and stays eligible for the click.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        // The press goes to the dragged object instead: the pressed one is released unclicked.
        ExecuteEvents::Execute(pressed, data, EventTriggerType::PointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(drag, data, EventTriggerType::Drag);
}

void EventSystem::ProcessTouches() {
    // A copy: handlers may inject input.
    std::vector<Touch> list = Input::touches();
    for (const Touch& t : list) {
        bool created = false;
        PointerEventData& data = PointerData(t.fingerId, created);
        // A finger first seen after its Began phase has no earlier position; starting it at the
        // current one gives a delta of 0 instead of a jump from the origin.
        if (t.phase == TouchPhase::Began || created) data.position = t.position;
        data.delta = t.phase == TouchPhase::Began ? Vec2(0.0f) : t.position - data.position;
        data.position = t.position;
        data.button = PointerButton::Left;
        Raycast(data);
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A touch that began and ended between two frames is pressed, then released.
        if (released && created) pressed = true;
        if (pressed) ProcessPress(data, true);
        if (released) {
            ProcessRelease(data, true);
            // Ends the record's life, so `data` dangles from here on and the move and drag steps
            // have to be skipped.
            std::erase_if(pointers, [&](const auto& p) { return p.get() == &data; });
            continue;
        }
        ProcessMove(data);
        ProcessDrag(data);
    }
}

void EventSystem::ProcessMouse() {
    InputSystem& in = Input::System();
    if (!in.mousePresent()) return;
    Vec2 pos = in.MousePosition(false);
    // The first reading has nothing to compare with, so it counts as no movement.
    Vec2 delta = mouseKnown ? pos - lastMousePosition : Vec2(0.0f);
    lastMousePosition = pos;
    mouseKnown = true;
    // In the order of the button numbers passed to the input system, so ids[b] and button b belong
    // together.
    const int ids[3] = {PointerId::MouseLeft, PointerId::MouseRight, PointerId::MouseMiddle};
    for (int b = 0; b < 3; ++b) {
        bool down = in.MouseButtonDown(b, false);
        bool up = in.MouseButtonUp(b, false);
        bool created = false;
        // Right and middle buttons only matter while they are pressed.
        if (b > 0 && !down && !up && !GetPointerData(ids[b])) continue;
        PointerEventData& data = PointerData(ids[b], created);
        data.position = pos;
        data.delta = delta;
        data.scrollDelta = b == 0 ? in.ScrollDelta() : Vec2(0.0f);
        // The left record is tested every frame because it carries the hover; an idle right or
        // middle one keeps its old hit and saves the work.
        if (b == 0 || down || up || data.pointerPress || data.pointerDrag) Raycast(data);
        // Press before release, so a button that went down and up within one frame still makes a
        // whole click.
        if (down) ProcessPress(data, false);
        if (up) ProcessRelease(data, false);
        // Scrolling belongs to the left record alone, so one turn of the wheel sends a single
        // Scroll event and not one per button.
        if (b == 0) {
            ProcessMove(data);
            if (data.scrollDelta != Vec2(0.0f))
                ExecuteEvents::ExecuteHierarchy(data.pointerCurrentRaycast.gameObject.Get(), data,
                                                EventTriggerType::Scroll);
        }
        if (in.MouseButton(b, false)) ProcessDrag(data);
    }
}

// The selected object hears first, before this frame's pointer events can change the selection.
// While any touch is listed the mouse is not processed.
void EventSystem::Update() {
    if (!enabled) return;
    if (GameObject* sel = selected.Get()) SendUpdateSelected(sel);
    const InputSystem& in = Input::System();
    if (!in.touches().empty())
        ProcessTouches();
    else if (in.mousePresent())  // (ProcessMouse has nothing to do for an absent mouse)
        ProcessMouse();
}

void EventSystem::SendUpdateSelected(GameObject* sel) {
    BaseEventData data(this);
    ExecuteEvents::Execute(sel, data, EventTriggerType::UpdateSelected);
}

}  // namespace engine

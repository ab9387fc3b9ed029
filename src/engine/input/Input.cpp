/*
 * Turns injected device events into the state a game polls each frame. The key, button, mouse move
 * and scroll calls update held state and per-frame values and set frameEdges; touch calls edit
 * touchStates and then rebuild touchList, the copy that readers get. EndOfFrame clears the edges
 * and deltas, drops finished touches and keeps what is still held, so it must run after the game
 * has read its input. The static Input functions forward to the running engine's InputSystem, and
 * with simulateMouseWithTouches on, mouse queries also look at touches.
 */
#include "engine/input/Input.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMouseAxisScale = 0.1f;  // pixels to axis units

// A direction is pressed when either of its two keys is. Unused places hold KeyCode::None, which
// Key() reports as not held, so the loops need no special case.
struct KeyAxis {
    std::string_view name;
    KeyCode negative[2];
    KeyCode positive[2];
};

constexpr KeyAxis kKeyAxes[] = {
    {"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
    {"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
    {"Fire1", {KeyCode::None, KeyCode::None}, {KeyCode::LeftControl, KeyCode::Mouse0}},
    {"Submit", {KeyCode::None, KeyCode::None}, {KeyCode::Return, KeyCode::Space}},
    {"Cancel", {KeyCode::None, KeyCode::None}, {KeyCode::Escape, KeyCode::None}},
};

const KeyAxis* FindKeyAxis(std::string_view name) {
    for (const KeyAxis& a : kKeyAxes)
        if (a.name == name) return &a;
    return nullptr;
}

bool IsMouseAxis(std::string_view name) {
    return name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel";
}

size_t K(KeyCode k) { return static_cast<size_t>(k); }

// Keeps None, Count and out-of-range values away from the key arrays, which are indexed by the raw
// enum value.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }

}  // namespace

// Matches live touches only: a finger lifted or canceled this frame stays in touchStates until the
// frame ends, and skipping it lets the same id go down again as a new entry. The pointer is into
// the vector, so it does not survive a push_back.
InputSystem::TouchState* InputSystem::FindTouch(int fingerId) {
    for (TouchState& t : touchStates)
        if (t.touch.fingerId == fingerId && !t.ended && !t.canceled) return &t;
    return nullptr;
}

void InputSystem::RebuildTouchList() {
    touchList.clear();
    for (const TouchState& s : touchStates) {
        Touch t = s.touch;
        // The order matters when several flags are set in one frame: a touch that began, moved and
        // ended between two frame ends reads as Ended, and one that began and moved reads as
        // Began.
        t.phase = s.ended      ? TouchPhase::Ended
                  : s.canceled ? TouchPhase::Canceled
                  : s.began    ? TouchPhase::Began
                  : s.moved    ? TouchPhase::Moved
                               : TouchPhase::Stationary;
        touchList.push_back(t);
    }
}

void InputSystem::BeginTouch(int fingerId, const Vec2& position) {
    if (FindTouch(fingerId)) {
        Debug::LogWarning("Input: finger " + std::to_string(fingerId) + " is already down; the new touch moves it");
        MoveTouch(fingerId, position);
        return;
    }
    TouchState s;
    s.touch.fingerId = fingerId;
    s.touch.position = position;
    s.touch.rawPosition = position;
    s.began = true;
    touchStates.push_back(s);
    RebuildTouchList();
}

void InputSystem::MoveTouch(int fingerId, const Vec2& position) {
    TouchState* s = FindTouch(fingerId);
    if (!s) {
        Debug::LogWarning("Input: finger " + std::to_string(fingerId) + " moved without touching; ignored");
        return;
    }
    // Moves within a frame add up: going from x 10 to 13 and then to 18 leaves a delta of 3 + 5 =
    // 8. The moved flag stays set for the frame even if a later move brings the delta back to
    // zero.
    s->touch.deltaPosition += position - s->touch.position;
    s->touch.position = position;
    if (s->touch.deltaPosition != Vec2(0.0f)) s->moved = true;
    RebuildTouchList();
}

void InputSystem::EndTouch(int fingerId) {
    TouchState* s = FindTouch(fingerId);
    if (!s) {
        Debug::LogWarning("Input: finger " + std::to_string(fingerId) + " lifted without touching; ignored");
        return;
    }
    s->ended = true;
    RebuildTouchList();
}

void InputSystem::CancelTouch(int fingerId) {
    TouchState* s = FindTouch(fingerId);
    if (!s) return;
    s->canceled = true;
    RebuildTouchList();
}

void InputSystem::SetMousePosition(const Vec2& position) {
    // The first position has no earlier one to measure from, so it gives no delta.
    if (mouseSeen) mouseDeltaValue += position - mousePos;
    frameEdges = true;
    mousePos = position;
    mouseSeen = true;
}

void InputSystem::PressMouseButton(int button) {
    if (button < 0 || button > 2) return;
    mouseSeen = true;
    if (mouse[static_cast<size_t>(button)]) return;
    mouse[static_cast<size_t>(button)] = true;
    mouseDown[static_cast<size_t>(button)] = true;
    frameEdges = true;
    // Buttons are mirrored into the key table, button 1 as KeyCode::Mouse1, so key queries and the
    // Fire1 axis see them.
    PressKey(static_cast<KeyCode>(K(KeyCode::Mouse0) + static_cast<size_t>(button)));
}

void InputSystem::ReleaseMouseButton(int button) {
    if (button < 0 || button > 2 || !mouse[static_cast<size_t>(button)]) return;
    mouse[static_cast<size_t>(button)] = false;
    mouseUp[static_cast<size_t>(button)] = true;
    frameEdges = true;
    ReleaseKey(static_cast<KeyCode>(K(KeyCode::Mouse0) + static_cast<size_t>(button)));
}

void InputSystem::ScrollMouse(const Vec2& delta) {
    scroll += delta;
    frameEdges = true;
}

void InputSystem::PressKey(KeyCode k) {
    // A key already held raises no second down edge. A press and a release inside one frame leave
    // both edges set while keys reads false, so a short tap is still seen.
    if (!ValidKey(k) || keys[K(k)]) return;
    keys[K(k)] = true;
    keysDown[K(k)] = true;
    frameEdges = true;
}

void InputSystem::ReleaseKey(KeyCode k) {
    if (!ValidKey(k) || !keys[K(k)]) return;
    keys[K(k)] = false;
    keysUp[K(k)] = true;
    frameEdges = true;
}

void InputSystem::SetAxis(std::string_view name, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    for (AxisOverride& o : overrides)
        if (o.name == name) {
            o.value = value;
            return;
        }
    overrides.push_back({std::string(name), value, false});
}

void InputSystem::ClearAxis(std::string_view name) {
    // Kept at 0 until the frame ends, so the release edge is seen.
    for (AxisOverride& o : overrides)
        if (o.name == name) o.value = 0.0f;
}

void InputSystem::SetFocused(bool value) {
    if (hasFocus == value) return;
    hasFocus = value;
    if (value) return;
    // Going through the release calls raises the up edges, so the game sees everything let go. The
    // mouse keys are released by this loop as well; ReleaseMouseButton then finds the key up
    // already and just settles the button's own state.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) ReleaseKey(static_cast<KeyCode>(i));
    for (int b = 0; b < 3; ++b) ReleaseMouseButton(b);
    for (TouchState& s : touchStates)
        if (!s.ended) s.canceled = true;
    RebuildTouchList();
}

bool InputSystem::MouseButton(int button, bool includeTouch) const {
    if (button < 0 || button > 2) return false;
    if (mouse[static_cast<size_t>(button)]) return true;
    if (!includeTouch || !simulateMouseWithTouches || button != 0) return false;
    return std::any_of(touchStates.begin(), touchStates.end(), [](const TouchState& s) { return !s.ended && !s.canceled; });
}

bool InputSystem::MouseButtonDown(int button, bool includeTouch) const {
    if (button < 0 || button > 2) return false;
    if (mouseDown[static_cast<size_t>(button)]) return true;
    if (!includeTouch || !simulateMouseWithTouches || button != 0 || touchStates.empty()) return false;
    // Only the first touch in the list counts, so a second finger landing while the first is down
    // makes no new press.
    return touchStates.front().began;
}

bool InputSystem::MouseButtonUp(int button, bool includeTouch) const {
    if (button < 0 || button > 2) return false;
    if (mouseUp[static_cast<size_t>(button)]) return true;
    if (!includeTouch || !simulateMouseWithTouches || button != 0 || touchStates.empty()) return false;
    bool anyHeld = std::any_of(touchStates.begin(), touchStates.end(), [](const TouchState& s) { return !s.ended && !s.canceled; });
    bool anyLifted = std::any_of(touchStates.begin(), touchStates.end(), [](const TouchState& s) { return s.ended || s.canceled; });
    // The simulated button goes up when the last finger leaves: with two down, lifting one gives
    // no up edge.
    return anyLifted && !anyHeld;
}

Vec2 InputSystem::MousePosition(bool includeTouch) const {
    // A lifted finger is still in the list on its last frame, so the position on the up frame is
    // the finger's.
    if (includeTouch && simulateMouseWithTouches && !touchStates.empty()) return touchStates.front().touch.position;
    return mousePos;
}

Vec2 InputSystem::MouseDelta() const {
    if (simulateMouseWithTouches && !touchStates.empty()) return touchStates.front().touch.deltaPosition;
    return mouseDeltaValue;
}

bool InputSystem::Key(KeyCode k) const { return ValidKey(k) && keys[K(k)]; }
bool InputSystem::KeyDown(KeyCode k) const { return ValidKey(k) && keysDown[K(k)]; }
bool InputSystem::KeyUp(KeyCode k) const { return ValidKey(k) && keysUp[K(k)]; }
bool InputSystem::AnyKey() const { return std::any_of(keys.begin(), keys.end(), [](bool b) { return b; }); }
bool InputSystem::AnyKeyDown() const { return std::any_of(keysDown.begin(), keysDown.end(), [](bool b) { return b; }); }

const InputSystem::AxisOverride* InputSystem::FindOverride(std::string_view name) const {
    for (const AxisOverride& o : overrides)
        if (o.name == name) return &o;
    return nullptr;
}

// Looks for an override first, then a keyboard axis, then a mouse axis; the first match gives the
// value. An unknown name yields 0 and false, and is logged once because reportedAxes remembers it;
// that list is mutable as this method is const.
bool InputSystem::Axis(std::string_view name, float& value) const {
    if (const AxisOverride* o = FindOverride(name)) {
        value = o->value;
        return true;
    }
    if (const KeyAxis* a = FindKeyAxis(name)) {
        float v = 0.0f;
        // The break keeps both keys of one direction from counting twice: RightArrow with D gives
        // 1, and LeftArrow with D gives 1 - 1 = 0.
        for (KeyCode k : a->positive)
            if (Key(k)) {
                v += 1.0f;
                break;
            }
        for (KeyCode k : a->negative)
            if (Key(k)) {
                v -= 1.0f;
                break;
            }
        value = v;
        return true;
    }
    if (IsMouseAxis(name)) {
        Vec2 d = MouseDelta();
        value = name == "Mouse X" ? d.x * kMouseAxisScale : name == "Mouse Y" ? d.y * kMouseAxisScale : scroll.y * kMouseAxisScale;
        return true;
    }
    if (std::find(reportedAxes.begin(), reportedAxes.end(), name) == reportedAxes.end()) {
        reportedAxes.emplace_back(name);
        Debug::LogError("Input axis \"" + std::string(name) + "\" is not set up");
    }
    value = 0.0f;
    return false;
}

bool InputSystem::AxisButton(std::string_view name, int edge) const {
    bool held = false;
    bool heldBefore = false;
    bool keyDown = false;
    bool keyUp = false;
    if (const AxisOverride* o = FindOverride(name)) {
        held = o->value != 0.0f;
        heldBefore = o->heldBefore;
    }
    if (const KeyAxis* a = FindKeyAxis(name)) {
        // Keys on the negative and the positive side both count as the axis's button, and an
        // override with a non-zero value counts as held too.
        for (const KeyCode* set : {a->negative, a->positive})
            for (int i = 0; i < 2; ++i) {
                held = held || Key(set[i]);
                keyDown = keyDown || KeyDown(set[i]);
                keyUp = keyUp || KeyUp(set[i]);
            }
    } else if (!FindOverride(name)) {
        float ignored;
        Axis(name, ignored);  // reports an unknown name
        return false;
    }
    if (edge == 0) return held;
    if (edge == 1) return keyDown || (held && !heldBefore);
    return keyUp || (!held && heldBefore);
}

void InputSystem::EndOfFrame() {
    // A frame without input (no edge, move or scroll, no finger, no axis set) leaves nothing
    // to clear: the per-frame values are already at rest.
    if (!frameEdges && touchStates.empty() && touchList.empty() && overrides.empty()) return;
    ClearFrame();
}

void InputSystem::ClearFrame() {
    frameEdges = false;
    keysDown.fill(false);
    keysUp.fill(false);
    mouseDown.fill(false);
    mouseUp.fill(false);
    mouseDeltaValue = Vec2(0.0f);
    scroll = Vec2(0.0f);
    // Finished touches go first; the survivors then lose their flags, so a finger that began this
    // frame and rests reads as Stationary after the rebuild below.
    std::erase_if(touchStates, [](const TouchState& s) { return s.ended || s.canceled; });
    for (TouchState& s : touchStates) {
        s.began = false;
        s.moved = false;
        s.touch.deltaPosition = Vec2(0.0f);
    }
    // Remembers this frame's state for the next one. After ClearAxis the value is 0 while
    // heldBefore is still true, which is what reads as the release; this line ends it, and the
    // next one drops the override.
    for (AxisOverride& o : overrides) o.heldBefore = o.value != 0.0f;
    std::erase_if(overrides, [](const AxisOverride& o) { return o.value == 0.0f && !o.heldBefore; });
    RebuildTouchList();
}

InputSystem& Input::System() { return Engine::Get().Service<InputSystem>(); }

int Input::touchCount() { return static_cast<int>(System().touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& list = System().touches();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Debug::LogError("Input.GetTouch: no touch " + std::to_string(index) + " of " + std::to_string(list.size()));
        Touch none;
        // Phase Ended keeps a caller that ignores the logged error from taking the empty touch for
        // a live one.
        none.phase = TouchPhase::Ended;
        return none;
    }
    return list[static_cast<size_t>(index)];
}

// The list behind this reference is refilled by touch injection and at the end of a frame, so copy
// what must outlast that.
const std::vector<Touch>& Input::touches() { return System().touches(); }
bool Input::GetMouseButton(int b) { return System().MouseButton(b, true); }
bool Input::GetMouseButtonDown(int b) { return System().MouseButtonDown(b, true); }
bool Input::GetMouseButtonUp(int b) { return System().MouseButtonUp(b, true); }
Vec3 Input::mousePosition() { return Vec3(System().MousePosition(true), 0.0f); }
Vec2 Input::mouseScrollDelta() { return System().ScrollDelta(); }
bool Input::mousePresent() { return System().mousePresent(); }
bool Input::GetKey(KeyCode k) { return System().Key(k); }
bool Input::GetKeyDown(KeyCode k) { return System().KeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return System().KeyUp(k); }
bool Input::anyKey() { return System().AnyKey(); }
bool Input::anyKeyDown() { return System().AnyKeyDown(); }

float Input::GetAxis(std::string_view name) {
    float v = 0.0f;
    System().Axis(name, v);
    return v;
}

// Headless axes have no smoothing, so the raw value is the value.
float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }

bool Input::GetButton(std::string_view name) { return System().AxisButton(name, 0); }
bool Input::GetButtonDown(std::string_view name) { return System().AxisButton(name, 1); }
bool Input::GetButtonUp(std::string_view name) { return System().AxisButton(name, 2); }

}  // namespace engine

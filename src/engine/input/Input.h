#pragma once
// Device input as the game reads it, and the injection side a test or the desktop
// front-end feeds. State lives in the engine's InputSystem, so each engine starts clean.
//
// Timing: what is injected between two frames (or during one) is visible at once; the
// "this frame" edges (key down, button up, touch began/ended) last until the end of the
// frame that saw them. Touches: Began on their first frame, then Moved while they move or
// Stationary, Ended or Canceled on their last frame, and gone after it. With touch mouse
// simulation on (the phone's behaviour), the first touch also acts as the left mouse
// button and the mouse position.
//
// Axes: "Horizontal" (Left/A to Right/D), "Vertical" (Down/S to Up/W), "Mouse X" and
// "Mouse Y" (pointer movement this frame, in pixels times 0.1), "Mouse ScrollWheel".
// Headless axes are raw, without the keyboard smoothing; SetAxis overrides an axis.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace, Tab, Return, Escape, Space, Delete,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};       // pixels from the bottom-left corner
    Vec2 deltaPosition{0.0f};  // since the previous frame
    Vec2 rawPosition{0.0f};    // where the touch began
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class InputSystem : public EngineSystem {
public:
    static constexpr int kPriority = -300;

    // Injection.
    void BeginTouch(int fingerId, const Vec2& position);
    void MoveTouch(int fingerId, const Vec2& position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    void SetMousePosition(const Vec2& position);
    void PressMouseButton(int button);    // 0 left, 1 right, 2 middle
    void ReleaseMouseButton(int button);
    void ScrollMouse(const Vec2& delta);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Holds an axis at `value` (-1..1) until ClearAxis; its buttons count as held while it is not 0.
    void SetAxis(std::string_view name, float value);
    void ClearAxis(std::string_view name);
    // Losing focus releases every key, button and touch, as a device does.
    void SetFocused(bool focused);
    void OnApplicationFocus(bool focused) override { SetFocused(focused); }
    bool simulateMouseWithTouches = true;

    // Reading.
    const std::vector<Touch>& touches() const { return touchList; }
    bool MouseButton(int button, bool includeTouch) const;
    bool MouseButtonDown(int button, bool includeTouch) const;
    bool MouseButtonUp(int button, bool includeTouch) const;
    Vec2 MousePosition(bool includeTouch) const;
    Vec2 MouseDelta() const;
    Vec2 ScrollDelta() const { return scroll; }
    bool mousePresent() const { return mouseSeen; }
    bool Key(KeyCode k) const;
    bool KeyDown(KeyCode k) const;
    bool KeyUp(KeyCode k) const;
    bool AnyKey() const;
    bool AnyKeyDown() const;
    // Unknown axes return nothing and are reported once each.
    bool Axis(std::string_view name, float& value) const;
    bool AxisButton(std::string_view name, int edge) const;  // 0 held, 1 down this frame, 2 up
    bool focused() const { return hasFocus; }

    void EndOfFrame() override;

private:
    // EndOfFrame's clearing of the frame's values, apart from its check (most frames of a
    // headless game have no input at all).
    [[gnu::noinline]] void ClearFrame();
    struct TouchState {
        Touch touch;
        bool began = false;  // began since the last frame end
        bool ended = false;
        bool canceled = false;
        bool moved = false;
    };
    struct AxisOverride {
        std::string name;
        float value;
        bool heldBefore;  // held at the previous frame end (for the button edges)
    };
    TouchState* FindTouch(int fingerId);
    void RebuildTouchList();
    const AxisOverride* FindOverride(std::string_view name) const;

    std::vector<TouchState> touchStates;
    std::vector<Touch> touchList;  // what the game reads, in the order fingers went down
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysDown{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keysUp{};
    std::array<bool, 3> mouse{};
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseUp{};
    Vec2 mousePos{0.0f};
    Vec2 mouseDeltaValue{0.0f};
    Vec2 scroll{0.0f};
    bool mouseSeen = false;
    bool frameEdges = false;  // a key or button edge, a mouse move or a scroll since the last frame end
    bool hasFocus = true;
    std::vector<AxisOverride> overrides;
    std::vector<std::pair<std::string, bool>> axisHeldBefore;  // per keyboard axis, for edges
    mutable std::vector<std::string> reportedAxes;
};

// The phone engine's static input calls over the live engine's InputSystem.
class Input {
public:
    static InputSystem& System();

    static int touchCount();
    static Touch GetTouch(int index);  // an index out of range gives an empty Ended touch
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec3 mousePosition();
    static Vec2 mouseScrollDelta();
    static bool mousePresent();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

}  // namespace engine

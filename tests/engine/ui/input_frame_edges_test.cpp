// Every kind of one-frame input (a button or key going down or up, a pointer move, a
// scroll) reads for the frame it came in and is gone at the next, also when nothing else
// (no finger, no axis set) is held: a frame end with no input at all has nothing to clear,
// but one with any of these must clear it.

#include "UiFixture.h"

#include <functional>
#include <string>

using namespace engine;
using uitest::UiTest;

namespace {

class InputFrameEdges : public UiTest {};

TEST_F(InputFrameEdges, EachOneFrameInputLastsOneFrameWithNothingElseHeld) {
    struct Case {
        std::string what;
        std::function<void(InputSystem&)> make;
        std::function<bool()> reads;  // whether the edge reads now
    };
    const Case cases[] = {
        {"mouse down", [](InputSystem& in) { in.PressMouseButton(1); },
         [] { return Input::GetMouseButtonDown(1); }},
        {"mouse up", [](InputSystem& in) { in.ReleaseMouseButton(1); },
         [] { return Input::GetMouseButtonUp(1); }},
        {"key down", [](InputSystem& in) { in.PressKey(KeyCode::Space); },
         [] { return Input::GetKeyDown(KeyCode::Space); }},
        {"key up", [](InputSystem& in) { in.ReleaseKey(KeyCode::Space); },
         [] { return Input::GetKeyUp(KeyCode::Space); }},
        {"scroll", [](InputSystem& in) { in.ScrollMouse(Vec2(0, 2)); },
         [] { return Input::mouseScrollDelta().y != 0.0f; }},
        {"pointer move", [](InputSystem& in) { in.SetMousePosition(Vec2(40, 25)); },
         [] { return Input::GetAxis("Mouse X") != 0.0f; }},
    };
    In().SetMousePosition(Vec2(10, 10));
    Frames(2);
    for (const Case& c : cases) {
        Frames(2);  // quiet frames first: nothing held, nothing to clear
        c.make(In());
        EXPECT_TRUE(c.reads()) << c.what;
        Frames(1);
        EXPECT_FALSE(c.reads()) << c.what << " still reads a frame later";
    }
}

}  // namespace

// Injected device input as the game reads it across frames.

#include "UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Injects touches, keys, mouse moves and axis values into the InputSystem and reads them back
// through the static Input calls. Injected input is readable at once, before a frame is stepped.
// Down and up edges and movement last until that frame ends, while held state stays until it is
// released, cleared or lost with the focus. The tests therefore depend on whether a read comes
// before or after Frames(1).
class InputTest : public UiTest {};

TEST_F(InputTest, TouchPhasesAdvanceWithTheFrames) {
    // A component reading the touch during the frame's updates.
    struct Reader : Component {
        std::vector<TouchPhase> phases;
        std::vector<Vec2> deltas;
        // The touch has to be sampled inside the frame: once Frames(1) returns, the frame's end
        // has already moved the phase on.
        void Update() override {
            if (Input::touchCount() > 0) {
                phases.push_back(Input::GetTouch(0).phase);
                deltas.push_back(Input::GetTouch(0).deltaPosition);
            }
        }
    };
    auto* r = GameObject::Create("Reader")->AddComponent<Reader>();
    Frames(1);  // let it start
    // The finger id 7 differs from the index 0 that the reader uses, so touches are looked up by
    // position in the list, not by id.
    In().BeginTouch(7, {10, 10});
    Frames(1);
    Frames(1);
    // The two moves add (5, 0) and (5, 2), which gives the frame's delta of (10, 2).
    In().MoveTouch(7, {15, 10});
    In().MoveTouch(7, {20, 12});
    Frames(1);
    In().EndTouch(7);
    Frames(1);
    Frames(1);
    // Five frames pass after the touch begins but only four phases are recorded, because the touch
    // is gone in the frame after Ended.
    EXPECT_EQ(r->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                                  TouchPhase::Ended}));
    EXPECT_EQ(r->deltas[2], Vec2(10, 2));  // both moves of the frame add up
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchMistakesAreReportedAndIgnored) {
    // Finger 3 never went down, so the move and the end each log one warning and create no touch.
    In().MoveTouch(3, {1, 1});
    In().EndTouch(3);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(log->Count(LogLevel::Warning), 2u);
    // An index out of range logs an error and yields a touch in phase Ended, so a caller gets a
    // value that reads as finished.
    Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.phase, TouchPhase::Ended);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no touch 0"));
}

TEST_F(InputTest, FirstTouchActsAsTheLeftMouseButton) {
    In().BeginTouch(0, {30, 40});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(30, 40, 0));
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    In().EndTouch(0);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The flag is consulted when the button is read, so switching it off hides an up edge that was
    // visible two lines earlier.
    In().simulateMouseWithTouches = false;
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysHaveOneFrameEdges) {
    In().PressKey(KeyCode::Escape);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    In().ReleaseKey(KeyCode::Escape);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, AxesComeFromKeysOverridesAndPointerMovement) {
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    In().PressKey(KeyCode::D);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Input::GetButton("Horizontal"));
    EXPECT_TRUE(Input::GetButtonDown("Horizontal"));
    // Right gives +1 and left gives -1, so the sum is 0 even though the keys have different names
    // for the same axis.
    In().PressKey(KeyCode::LeftArrow);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);  // both ways held cancel out
    In().ReleaseKey(KeyCode::D);
    In().ReleaseKey(KeyCode::LeftArrow);

    // An axis set from outside also acts as a button: leaving zero makes a down edge, and clearing
    // it makes an up edge.
    In().SetAxis("Vertical", 0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.5f);
    EXPECT_TRUE(Input::GetButtonDown("Vertical"));
    Frames(1);
    EXPECT_TRUE(Input::GetButton("Vertical"));
    EXPECT_FALSE(Input::GetButtonDown("Vertical"));
    In().ClearAxis("Vertical");
    EXPECT_TRUE(Input::GetButtonUp("Vertical"));
    Frames(1);
    EXPECT_FALSE(Input::GetButtonUp("Vertical"));

    In().SetMousePosition({100, 100});
    // This frame uses up the jump to (100, 100), so the next move is measured from there.
    Frames(1);
    In().SetMousePosition({130, 90});
    // Pointer axes are a tenth of the pixels moved: 30 to the right reads 3.0 and 10 down reads
    // -1.0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, UnknownAxesAreReportedOnce) {
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    // Three reads through two different calls share a single report for the name.
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
    In().PressKey(KeyCode::W);
    In().PressMouseButton(0);
    In().BeginTouch(0, {5, 5});
    Frames(1);
    // The release shows without a frame step: the key gives an up edge, and the touch stays listed
    // as Canceled until the frame ends.
    In().SetFocused(false);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, GoingToTheBackgroundReleasesHeldInput) {
    In().PressKey(KeyCode::W);
    Frames(1);
    E().SimulateBackground(10.0);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, EachEngineStartsWithNoInput) {
    In().PressKey(KeyCode::A);
    // The old engine is destroyed first, since assigning directly would construct the new one
    // while the old one still exists.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace

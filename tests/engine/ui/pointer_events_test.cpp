// Pointer event sequences from injected touches and mouse input: press, click, drag,
// enter and exit, selection, and events executed directly on a chosen object.

#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"

using namespace engine;
using uitest::EventProbe;
using uitest::UiTest;

namespace {

// Every test here works on one canvas. Probes write to two places: their own event list, and the
// journal shared by all of them, which keeps the order of events between objects.
class PointerEvents : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    // Without a parent the probe goes directly under the canvas. Where probes overlap, the one
    // made later lies on top and is hit first; the pass-through test below depends on that.
    EventProbe* Probe(const std::string& name, float x, float y, float w = 100, float h = 100,
                      Transform* parent = nullptr) {
        GameObject* go = MakeRect(name, parent ? parent : &canvas->transform(), x, y, w, h);
        return go->AddComponent<EventProbe>(&journal, name);
    }
    GameObject* canvas = nullptr;
    // Entries have the form "Outer.Enter", the probe's name before the event.
    std::vector<std::string> journal;
};

TEST_F(PointerEvents, TapGivesEnterDownUpClickExitInOrder) {
    EventProbe* p = Probe("A", 0, 0);
    Tap({50, 50});
    // InitDrag comes with the press, before any movement. Exit comes last because a lifted finger
    // no longer points at anything, while a mouse stays over the object after its click.
    EXPECT_EQ(p->events, (std::vector<std::string>{"Enter", "Down", "InitDrag", "Up", "Click", "Exit"}));
}

TEST_F(PointerEvents, ReleasingOutsideCancelsTheClick) {
    EventProbe* p = Probe("A", 0, 0);
    Press({50, 50});
    In().MoveTouch(0, {400, 400});  // also far enough to start a drag
    Frames(1);
    Release();
    EXPECT_EQ(std::count(p->events.begin(), p->events.end(), "Click"), 0);
    EXPECT_EQ(std::count(p->events.begin(), p->events.end(), "Up"), 1);
    // EndDrag is last and no Exit follows it: the finger had already left the 100 x 100 probe when
    // it moved to (400, 400).
    EXPECT_EQ(p->events.back(), "EndDrag");
}

TEST_F(PointerEvents, DragBeginsOnlyPastTheThresholdAndEndsOnRelease) {
    EventProbe* p = Probe("Stick", 0, 0, 300, 300);
    Press({100, 100});
    MoveTo({105, 100});  // under the 10 pixel threshold
    EXPECT_EQ(std::count(p->events.begin(), p->events.end(), "BeginDrag"), 0);
    // Now 15 pixels from the press, which is where the distance is measured from. This one move
    // gives both BeginDrag and the first Drag; the next move gives the second Drag.
    MoveTo({115, 100});
    MoveTo({140, 120});
    MoveTo({140, 120});  // no movement: no drag event
    Release();
    // Skips Enter, Down and InitDrag, which came with the press. Click is still in the rest, since
    // the same object took the press and the drag and the finger was lifted over it.
    std::vector<std::string> dragPart(p->events.begin() + 3, p->events.end());
    EXPECT_EQ(dragPart, (std::vector<std::string>{"BeginDrag", "Drag", "Drag", "Up", "Click", "EndDrag", "Exit"}));
    // The last drag event carried the pointer's screen position.
    EXPECT_EQ(p->lastPosition, Vec2(140, 120));
}

TEST_F(PointerEvents, DragEndsOverAnotherObjectWithADrop) {
    EventProbe* source = Probe("Source", 0, 0);
    EventProbe* target = Probe("Target", 300, 0);
    Press({50, 50});
    MoveTo({100, 50});
    // The target covers x from 300 to 400, so the finger is now over it. On release the Drop goes
    // to the object under the finger, while EndDrag goes to the one that was being dragged.
    MoveTo({350, 50});
    Release();
    EXPECT_EQ(std::count(target->events.begin(), target->events.end(), "Drop"), 1);
    EXPECT_EQ(std::count(source->events.begin(), source->events.end(), "Click"), 0);
    EXPECT_EQ(source->events.back(), "EndDrag");
}

// A button inside something that drags (a scroll list): the drag takes the press away.
class ClickOnly : public Component, public PointerDownHandler, public PointerClickHandler, public PointerUpHandler {
public:
    int clicks = 0, ups = 0;
    // Empty, but needed: by implementing the handler the row takes the press, so the list above it
    // gets no Down.
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(PointerEvents, DragHandledAboveAButtonCancelsItsClick) {
    EventProbe* list = Probe("List", 0, 0, 400, 400);
    GameObject* row = MakeRect("Row", &list->transform(), 0, 0, 400, 100);
    auto* button = row->AddComponent<ClickOnly>();

    Tap({50, 50});
    EXPECT_EQ(button->clicks, 1);
    EXPECT_EQ(std::count(list->events.begin(), list->events.end(), "Down"), 0);  // the row took it

    Press({50, 50});
    // 30 pixels is past the threshold. The row has no drag handler, so the drag goes to the list,
    // its parent. The press and the drag now belong to different objects, and the row loses its
    // press.
    MoveTo({50, 80});
    // One release comes from the tap above and one from the start of this drag, before the finger
    // is lifted.
    EXPECT_EQ(button->ups, 2);  // released unclicked when the list began to drag
    Release();
    // The finger was still over the row when it was lifted, at y = 80 of 100, yet no click was
    // added: the press had already been taken away.
    EXPECT_EQ(button->clicks, 1);
    EXPECT_EQ(std::count(list->events.begin(), list->events.end(), "BeginDrag"), 1);
}

TEST_F(PointerEvents, EventsBubbleToTheFirstParentThatTakesThem) {
    EventProbe* parent = Probe("Parent", 0, 0, 200, 200);
    // The child is the object hit at (25, 25). Having no handler, it passes the event up to its
    // parent.
    MakeRect("Child", &parent->transform(), 0, 0, 50, 50);  // an image without handlers
    Tap({25, 25});
    EXPECT_EQ(std::count(parent->events.begin(), parent->events.end(), "Click"), 1);
}

TEST_F(PointerEvents, MouseEntersAndExitsAsItMovesAcrossNestedObjects) {
    EventProbe* outer = Probe("Outer", 0, 0, 300, 300);
    EventProbe* inner = Probe("Inner", 0, 0, 100, 100, &outer->transform());
    // The path runs over the outer object only, then the inner one, then the outer one again, then
    // neither. A frame is run after each step so that the event system sees every position.
    In().SetMousePosition({200, 200});
    Frames(1);
    In().SetMousePosition({50, 50});
    Frames(1);
    In().SetMousePosition({200, 200});
    Frames(1);
    In().SetMousePosition({900, 900});
    Frames(1);
    // The outer object gets no Exit while the pointer is over the inner one, since the inner is
    // its child, and so no second Enter when the pointer comes back.
    EXPECT_EQ(journal, (std::vector<std::string>{"Outer.Enter", "Inner.Enter", "Inner.Exit", "Outer.Exit"}));
    EXPECT_TRUE(inner->events.size() == 2);
}

TEST_F(PointerEvents, MouseClickWithTheLeftButton) {
    EventProbe* p = Probe("A", 0, 0);
    In().SetMousePosition({50, 50});
    // This frame lets the mouse hover first, which gives Enter before the press.
    Frames(1);
    In().PressMouseButton(0);
    Frames(1);
    In().ReleaseMouseButton(0);
    Frames(1);
    // The same order as a tap but without Exit, because the mouse is still over the object after
    // the release.
    EXPECT_EQ(p->events, (std::vector<std::string>{"Enter", "Down", "InitDrag", "Up", "Click"}));
}

TEST_F(PointerEvents, ButtonsSelectThemselvesAndGetUpdateSelectedEachFrame) {
    GameObject* go = MakeRect("Button", &canvas->transform(), 0, 0, 100, 100);
    go->AddComponent<Button>();
    // The trigger sits on the button's own object, so it receives the selection events that the
    // button causes by selecting itself.
    auto* trigger = go->AddComponent<EventTrigger>();
    int selects = 0, updates = 0, deselects = 0;
    trigger->AddEntry(EventTriggerType::Select, [&](BaseEventData&) { ++selects; });
    trigger->AddEntry(EventTriggerType::UpdateSelected, [&](BaseEventData&) { ++updates; });
    trigger->AddEntry(EventTriggerType::Deselect, [&](BaseEventData&) { ++deselects; });
    Tap({50, 50});
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(Events().currentSelectedGameObject(), go);
    Frames(3);
    // At least three, not exactly three: frames run inside the tap may have sent updates as well.
    EXPECT_GE(updates, 3);
    Tap({500, 500});  // pressing nothing clears the selection
    EXPECT_EQ(deselects, 1);
    EXPECT_EQ(Events().currentSelectedGameObject(), nullptr);
}

TEST_F(PointerEvents, NonInteractableGroupsSilenceButtonsButStillBlock) {
    GameObject* below = MakeRect("Below", &canvas->transform(), 0, 0, 100, 100);
    auto* belowButton = below->AddComponent<Button>();
    GameObject* go = MakeRect("Button", &canvas->transform(), 0, 0, 100, 100);
    auto* button = go->AddComponent<Button>();
    int clicks = 0, belowClicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    belowButton->onClick.AddListener([&] { ++belowClicks; });
    // The group is on the canvas, so its flag reaches both buttons.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowClicks, 0);
    // The flag is all that has to change: the next tap clicks again, with nothing rebuilt or
    // re-enabled.
    group->interactable = true;
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, EventsCanBeExecutedOnAChosenObjectWithoutBubbling) {
    // A pass-through: every hit under the pointer except the top one gets the click.
    EventProbe* bottom = Probe("Bottom", 0, 0);
    EventProbe* middle = Probe("Middle", 0, 0);
    Probe("Top", 0, 0);
    // A child of Middle, so it is drawn above Middle but below Top, which was made after it. At
    // (5, 5) it lies inside its own 10 x 10 area.
    GameObject* plain = MakeRect("PlainChild", &middle->transform(), 0, 0, 10, 10);

    std::vector<RaycastResult> hits = Events().RaycastAll(Vec2(5, 5));
    // Topmost first: Top, PlainChild, Middle, Bottom. The loop starts at 1 to leave out Top.
    ASSERT_EQ(hits.size(), 4u);
    PointerEventData data(&Events());
    data.position = {5, 5};
    std::vector<std::string> order;
    for (size_t i = 1; i < hits.size(); ++i) {
        // Execute tries only the object it is given. PlainChild has no handler, so the call
        // returns false and Middle is not clicked on its behalf; Middle's one click comes from its
        // own turn.
        bool handled = ExecuteEvents::Execute(hits[i].gameObject.Get(), data, EventTriggerType::PointerClick);
        order.push_back(hits[i].gameObject->name() + (handled ? "+" : "-"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"PlainChild-", "Middle+", "Bottom+"}));
    EXPECT_EQ(middle->events, (std::vector<std::string>{"Click"}));
    EXPECT_EQ(bottom->events, (std::vector<std::string>{"Click"}));
    // Starting from the same child, ExecuteHierarchy climbs to Middle and returns the object that
    // took the event. It comes after the checks on the event lists because it clicks Middle once
    // more.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(plain, data, EventTriggerType::PointerClick), &middle->gameObject());
}

// A handler that destroys its own object at the press: the rest of the sequence must not
// touch it.
class SelfDestroyer : public Component, public PointerDownHandler, public DragHandler {
public:
    // Runs while the press is still being sent, so the event system may hold this object as both
    // its press target and its drag target.
    void OnPointerDown(PointerEventData&) override { Destroy(&gameObject()); }
    void OnDrag(PointerEventData&) override { ++drags; }
    int drags = 0;
};

TEST_F(PointerEvents, AnObjectDestroyedMidGestureIsDroppedSafely) {
    GameObject* go = MakeRect("Doomed", &canvas->transform(), 0, 0, 100, 100);
    go->AddComponent<SelfDestroyer>();
    Press({50, 50});
    // Past the drag threshold and still over the spot where the object was; the next move leaves
    // that spot. The drag, exit and release steps all run after the object was destroyed.
    MoveTo({90, 90});
    MoveTo({200, 200});
    Release();
    EXPECT_EQ(log->Count(LogLevel::Exception), 0u);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    EXPECT_TRUE(HitNames({50, 50}).empty());
}

TEST_F(PointerEvents, TouchesThatBeginAndEndBetweenFramesStillClick) {
    EventProbe* p = Probe("A", 0, 0);
    In().BeginTouch(0, {50, 50});
    In().EndTouch(0);
    // The only frame of the test: the beginning and the end of the touch both have to be handled
    // in it, in that order.
    Frames(1);
    EXPECT_EQ(std::count(p->events.begin(), p->events.end(), "Click"), 1);
}

TEST_F(PointerEvents, TwoFingersAreTwoPointers) {
    EventProbe* left = Probe("Left", 0, 0);
    EventProbe* right = Probe("Right", 500, 0);
    In().BeginTouch(0, {50, 50});
    In().BeginTouch(1, {550, 50});
    Frames(1);
    // The second finger is lifted first. Its click must go to the object that it pressed, and the
    // first finger's press must outlast it.
    In().EndTouch(1);
    Frames(1);
    EXPECT_EQ(std::count(right->events.begin(), right->events.end(), "Click"), 1);
    EXPECT_EQ(std::count(left->events.begin(), left->events.end(), "Click"), 0);
    Release(0);
    EXPECT_EQ(std::count(left->events.begin(), left->events.end(), "Click"), 1);
}

TEST_F(PointerEvents, ADisabledEventSystemSendsNothing) {
    EventProbe* p = Probe("A", 0, 0);
    Events().enabled = false;
    Tap({50, 50});
    EXPECT_TRUE(p->events.empty());
}

}  // namespace

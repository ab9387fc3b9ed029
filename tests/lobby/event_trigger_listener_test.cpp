/*
 * Exercises the listener that turns touches on a UI object into callbacks, first by calling Click,
 * Down and Up directly, then by sending a simulated touch through a canvas raycaster. Handlers are
 * attached through core::CommonFunction or set on the listener's own fields, and they write to the
 * fixture's journal. Comparing the whole journal checks at once which handlers ran, how often and
 * in what order.
 */
#include "lobby/EventTriggerListener.h"

#include "support/EngineFixture.h"

#include <string>
#include <vector>

#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

class EventTriggerListenerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lobby::EventTriggerListener::Register();
    }
    std::vector<std::string> journal;
};

TEST_F(EventTriggerListenerTest, SetButtonClickAddsTheListenerAndReplacesTheHandler) {
    auto* button = engine::GameObject::Create("Button");
    core::CommonFunction::SetButtonClick(
        button, [&](engine::GameObject* go) { journal.push_back("first " + go->name()); });
    auto* listener = button->GetComponent<lobby::EventTriggerListener>();
    ASSERT_NE(listener, nullptr);
    // Setting the click again overwrites the stored handler instead of adding one, so the single
    // Click below logs only "second Button".
    core::CommonFunction::SetButtonClick(
        button, [&](engine::GameObject* go) { journal.push_back("second " + go->name()); });
    core::CommonFunction::SetButtonOnTouch(button, [&](engine::GameObject*) { journal.push_back("down"); });
    EXPECT_EQ(button->GetComponents<lobby::EventTriggerListener>().size(), 1u);
    listener->Click();
    listener->Down();
    listener->Up();  // no handler: nothing
    EXPECT_EQ(journal, (std::vector<std::string>{"second Button", "down"}));
    EXPECT_EQ(lobby::EventTriggerListener::Get(button), listener);
    EXPECT_EQ(lobby::EventTriggerListener::Get(nullptr), nullptr);
    // With no object there is nothing to hold the handler, so this call just has to return.
    core::CommonFunction::SetButtonClick(nullptr, [&](engine::GameObject*) { journal.push_back("never"); });
}

TEST_F(EventTriggerListenerTest, ATapOnTheControlRunsDownUpAndClick) {
    engine::Screen::SetResolution(800, 600);
    auto* canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* button = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Battle",
                                                  &canvas->transform());
    auto& rt = static_cast<engine::RectTransform&>(button->transform());
    // Zero anchors and pivot measure the button from the canvas corner: it spans x 10 to 110 and y
    // 10 to 60, so the touch at 40, 30 lands inside.
    rt.SetAnchorMin(engine::Vec2(0.0f));
    rt.SetAnchorMax(engine::Vec2(0.0f));
    rt.SetPivot(engine::Vec2(0.0f));
    rt.SetSizeDelta({100, 50});
    rt.SetAnchoredPosition({10, 10});
    button->AddComponent<engine::Image>();
    // The button has no listener yet; Get adds one, and SetButtonClick below reuses it without
    // disturbing onDown and onUp.
    auto* listener = lobby::EventTriggerListener::Get(button);
    listener->onDown = [&](engine::GameObject*) { journal.push_back("down"); };
    listener->onUp = [&](engine::GameObject*) { journal.push_back("up"); };
    core::CommonFunction::SetButtonClick(
        button, [&](engine::GameObject* go) { journal.push_back("click " + go->name()); });
    Frames(1);

    engine::Input::System().BeginTouch(0, {40, 30});
    // Press and release need separate frames, so that the input system sees the touch held before
    // it ends.
    Frames(1);
    engine::Input::System().EndTouch(0);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click Battle"}));
}

}  // namespace

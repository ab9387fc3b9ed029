#include "lobby/EventTriggerListener.h"

#include "support/EngineFixture.h"

#include <string>
#include <vector>

#include "core/util/CommonFunction.h"
#include "engine/GameObject.h"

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
    core::CommonFunction::SetButtonClick(button, [&](engine::GameObject* go) { journal.push_back("first " + go->name()); });
    auto* listener = button->GetComponent<lobby::EventTriggerListener>();
    ASSERT_NE(listener, nullptr);
    core::CommonFunction::SetButtonClick(button, [&](engine::GameObject* go) { journal.push_back("second " + go->name()); });
    core::CommonFunction::SetButtonOnTouch(button, [&](engine::GameObject*) { journal.push_back("down"); });
    EXPECT_EQ(button->GetComponents<lobby::EventTriggerListener>().size(), 1u);
    listener->Click();
    listener->Down();
    listener->Up();  // no handler: nothing
    EXPECT_EQ(journal, (std::vector<std::string>{"second Button", "down"}));
    EXPECT_EQ(lobby::EventTriggerListener::Get(button), listener);
    EXPECT_EQ(lobby::EventTriggerListener::Get(nullptr), nullptr);
    core::CommonFunction::SetButtonClick(nullptr, [&](engine::GameObject*) { journal.push_back("never"); });
}

}  // namespace

/*
 * Checks the lobby's small message windows: the timed toast, three confirmation dialogs, the wait
 * overlays and the quit prompt. The fixture supplies a text source that answers "text" and the id,
 * so a label's content reveals which id the window asked for. Buttons are found by their path in
 * the layout and pressed through their listener, without going through touch input. Time moves
 * only when a test advances it with Seconds or Frames.
 */
#include "lobby/windows/WndNewHint.h"

#include "LobbyFixture.h"

#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Preferences.h"
#include "lobby/EventTriggerListener.h"
#include "lobby/DataAccess.h"
#include "lobby/windows/HintInstanceMono.h"
#include "lobby/windows/WndNewConfirmation.h"
#include "lobby/windows/WndNewWait.h"

namespace {

class HintWindowsTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        lobby::SetDataSources(
            {[](int id) { return "text " + std::to_string(id); }, [] { return true; }, nullptr});
    }
    void TearDown() override {
        // Takes the fixture's text source away again, so that it does not carry over into other
        // tests.
        lobby::SetDataSources({});
        LobbyTest::TearDown();
    }
    // Click is called on the listener directly, so a button inside a closed window can still be
    // pressed.
    static void Press(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        lobby::EventTriggerListener::Get(button)->Click();
    }
};

TEST_F(HintWindowsTest, AToastShowsItsTextForOneSecondAfterTheLatestShow) {
    auto& hint = lobby::WndNewHint::Instance();
    hint.Show(1010);
    EXPECT_TRUE(hint.isOpen);
    EXPECT_EQ(hint.Message(), "text 1010");
    Seconds(0.5);
    hint.Show("second");  // replaces the text and restarts the one close timer
    EXPECT_EQ(hint.Message(), "second");
    // 1.1 seconds after the first show and 0.6 after the second: a timer left from the first would
    // have fired at 1.0. The next wait reaches 1.05 seconds after the second show, just past its
    // close.
    Seconds(0.6);
    EXPECT_TRUE(hint.isOpen) << "the first show's timer must not close the second text early";
    Seconds(0.45);
    EXPECT_FALSE(hint.isOpen);
    EXPECT_EQ(core::TimerSystem::Inst()->list().size(), 0u);

    hint.Show("third");
    hint.OnClose();  // closing early drops the timer: nothing fires later
    EXPECT_EQ(core::TimerSystem::Inst()->list().size(), 0u);
    // Shown at once after the early close, so a timer surviving from "third" would be due at the
    // same moment as this one's own; the empty list above is what rules it out.
    hint.Show("fourth");
    Seconds(0.9);
    EXPECT_TRUE(hint.isOpen);
    EXPECT_EQ(Ui().wndList.size(), 1u) << "a toast is a popup";
}

// What two OK presses do to each dialog: how often the callback ran and whether it is open.
TEST_F(HintWindowsTest, EachConfirmationTreatsItsCallbackItsOwnWay) {
    struct Case {
        const char* window;
        std::function<void(std::function<void()>)> show;
        const char* okButton;
        const char* okLabel;
        std::string okText;
        int runs;
        bool openAfter;
    };
    int runs = 0;
    // The three dialogs differ on purpose in these expectations. The first uses up its callback on
    // the first press but stays open, the second runs it on every press and stays open, and the
    // third runs it once and closes.
    const std::vector<Case> cases = {
        {"WndNewConfirmation", [](auto ok) { lobby::WndNewConfirmation::Instance().Show("sell?", ok); },
         "panel/btnOK", "panel/btnOK/txtOK_Language", "text 100501", 1, true},
        {"WndNewConfirmation2", [](auto ok) { lobby::WndNewConfirmation2::Instance().Show("sell?", ok); },
         "panel/btnOK", "panel/btnOK/txtOK_Language", "text 200202", 2, true},
        {"WndNewConfirmation3", [](auto ok) { lobby::WndNewConfirmation3::Instance().Show("sell?", ok); },
         "panel/btnYes", "panel/btnYes/txtYes_Language", "text 101301", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        runs = 0;
        c.show([&] { ++runs; });
        const std::string base = std::string("Canvas/Ui_Offline/") + c.window + "/";
        auto* label = engine::GameObject::Find(base + c.okLabel);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<engine::Text>()->text(), c.okText);
        EXPECT_EQ(engine::GameObject::Find(base + "panel/txtMessage")->GetComponent<engine::Text>()->text(),
                  "sell?");
        auto* ok = engine::GameObject::Find(base + c.okButton);
        Press(ok);
        // The second press tells a callback that is used up from one that is kept; for the third
        // dialog it reaches a window that has already closed.
        Press(ok);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(Shown(c.window), c.openAfter);
    }
}

TEST_F(HintWindowsTest, CloseButtonsCloseAndTheWaitOverlayShowsItsText) {
    for (const char* window : {"WndNewConfirmation", "WndNewConfirmation2"}) {
        for (const char* closer : {"panel/btnClose", "objCloseBg"}) {
            SCOPED_TRACE(std::string(window) + " " + closer);
            // Opened without Show, since closing needs neither a message nor a callback.
            Ui().Window(window)->OnOpen();
            Press(engine::GameObject::Find(std::string("Canvas/Ui_Offline/") + window + "/" + closer));
            EXPECT_FALSE(Shown(window));
        }
    }
    int runs = 0;
    lobby::WndNewConfirmation3::Instance().Show("quit?", [&] { ++runs; });
    EXPECT_EQ(
        engine::GameObject::Find("Canvas/Ui_Offline/WndNewConfirmation3/panel/btnCancel/txtCancel_Language")
            ->GetComponent<engine::Text>()
            ->text(),
        "text 101302");
    Press(engine::GameObject::Find("Canvas/Ui_Offline/WndNewConfirmation3/panel/btnCancel"));
    EXPECT_FALSE(Shown("WndNewConfirmation3"));
    EXPECT_EQ(runs, 0);
    // OnOpen alone, without Show, brings the dialog back with whatever callback it still holds.
    lobby::WndNewConfirmation3::Instance().OnOpen();
    lobby::WndNewConfirmation3::Instance().OnClickOK();  // the cancelled callback is still stored
    EXPECT_EQ(runs, 1);

    lobby::WndNewWait4::Instance().OnOpen();
    EXPECT_EQ(engine::GameObject::Find("Canvas/Ui_Offline/WndNewWait4/txtWait_Language")
                  ->GetComponent<engine::Text>()
                  ->text(),
              "text 1079");
    lobby::WndNewWait3::Instance().OnOpen();
    EXPECT_TRUE(Shown("WndNewWait3"));
    EXPECT_FALSE(Shown("WndNewWait2"));
}

TEST_F(HintWindowsTest, TheQuitPromptClosesItselfOrStoresTheLeavingTimeAndQuits) {
    for (const char* closer : {"Canvas_Hint/objCloseBg", "Canvas_Hint/panel/btnClose"}) {
        SCOPED_TRACE(closer);
        ASSERT_NE(engine::UiLayout::Instantiate("Canvas_Hint"), nullptr);
        Press(engine::GameObject::Find(closer));
        // The prompt is destroyed rather than hidden, and the object is gone only once a frame has
        // passed.
        Frames(1);
        EXPECT_EQ(engine::GameObject::Find("Canvas_Hint"), nullptr);
    }
    ASSERT_NE(engine::UiLayout::Instantiate("Canvas_Hint"), nullptr);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    // The key is still absent after two dismissed prompts, so the leaving time is stored by the OK
    // button alone.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("OutGameTime"));
    Press(engine::GameObject::Find("Canvas_Hint/panel/btnOK"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("OutGameTime"));
    EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace

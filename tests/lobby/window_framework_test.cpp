/*
 * Checks how the lobby's window manager binds windows to view objects, keeps the stack of
 * full-screen windows and blocks touches when the root view appears. The tests start from a lobby
 * that is already built and rebuild it with BuildLobby where they need a clean one. Window objects
 * outlive the views: destroying the root empties their view references, and the next build binds
 * the same windows again. Opening and closing goes through the windows themselves, and the
 * manager's wndList shows the effect on the stack.
 */
#include "lobby/ui/MgrNewUI.h"

#include "LobbyFixture.h"

#include <string>
#include <vector>

#include "core/util/BaseClasses.h"
#include "engine/input/Input.h"
#include "lobby/EventTriggerListener.h"
#include "lobby/ui/BaseSubWndItem.h"
#include "lobby/ui/LobbyView.h"
#include "lobby/ui/PendingWnd.h"
#include "lobby/ui/WndSlots.h"

namespace {

using lobbytest::LobbyTest;

class WindowFrameworkTest : public LobbyTest {
protected:
    // Only for names the manager knows: Window returns null for others, and the result is
    // dereferenced here without a check.
    lobby::BaseWnd& W(std::string_view name) { return *Ui().Window(name); }
    // Names from the bottom of the stack to the top, so the main screen comes first.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (auto* w : Ui().wndList) names.push_back(w->WndName());
        return names;
    }
};

TEST_F(WindowFrameworkTest, EveryWindowIsBoundToItsOwnCompleteView) {
    EXPECT_TRUE(Ui().InitDown);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    // The count above only tells that something went wrong; this loop puts the text of each error
    // into the test output.
    for (const auto& line : log->Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
    // Views met so far. A slot with a wrong view field would quietly share another window's
    // object, and the count below would find it here.
    std::vector<engine::GameObject*> seen;
    for (const auto& slot : lobby::kLobbyWndSlots) {
        SCOPED_TRACE(std::string(slot.window));
        lobby::BaseWnd* window = Ui().Window(slot.window);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->WndName(), slot.window);
        engine::GameObject* view = rootView->View(slot.viewField);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(window->wnd.Get(), view);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), view), 0) << "two windows share one view object";
        seen.push_back(view);
        auto* mono = view->GetComponent<core::BaseMono>();
        ASSERT_NE(mono, nullptr);
        EXPECT_EQ(mono->TypeName(), lobby::ViewClassOf(std::string(slot.window).c_str()));
        if (auto* lobbyView = dynamic_cast<lobby::LobbyView*>(mono)) {
            // Binding comes before the question about missing controls, since the answer depends
            // on the lookup having been done.
            lobbyView->EnsureBound();
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(lobbyView->MissingControls().empty()) << lobbyView->MissingControls().front();
        }
    }
    EXPECT_EQ(Stack(), (std::vector<std::string>{"WndNewMain"}));
}

// Each scenario: steps ("+X" opens X, "-X" closes X), then the stack and who is shown.
// M the main screen, A and B full-screen windows, P a popup.
struct StackCase {
    const char* name;
    std::vector<std::string> steps;
    // Bottom first and compared in order, while the windows in shown are compared as a set.
    std::vector<std::string> stack;
    std::vector<std::string> shown;
};

TEST_F(WindowFrameworkTest, FullScreenStackHidesAndReshowsTheWindowsBelow) {
    const std::string M = "WndNewMain", A = "WndNewSelect", B = "WndNewWingsSelect", P = "WndNewConfirmation";
    // In "+A, +B, -A" the close takes A out of the middle, leaving M and B with B still shown. In
    // "+A, +B, +A" the last step does nothing, because A counts as open even while B hides it: it
    // is neither pushed again nor brought to the front.
    const std::vector<StackCase> cases = {
        {"a full-screen window hides the lobby", {"+" + A}, {M, A}, {A}},
        {"closing it shows the lobby again", {"+" + A, "-" + A}, {M}, {M}},
        {"B hides A", {"+" + A, "+" + B}, {M, A, B}, {B}},
        {"closing B shows A", {"+" + A, "+" + B, "-" + B}, {M, A}, {A}},
        {"then closing A shows the lobby", {"+" + A, "+" + B, "-" + B, "-" + A}, {M}, {M}},
        {"closing a window not on the stack reshows the top", {"-" + A}, {M}, {M}},
        {"closing from the middle keeps the top", {"+" + A, "+" + B, "-" + A}, {M, B}, {B}},
        {"a popup touches neither stack nor others", {"+" + P}, {M}, {M, P}},
        {"a later full-screen window leaves the popup", {"+" + P, "+" + A}, {M, A}, {A, P}},
        {"opening an open window again pushes nothing", {"+" + A, "+" + B, "+" + A}, {M, A, B}, {B}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildLobby();  // a fresh lobby: every window closed, only the lobby on the stack
        for (const auto& step : c.steps) {
            // The first character is the sign and the rest is the window's name.
            auto& w = W(step.substr(1));
            if (step[0] == '+')
                w.OnOpen();
            else
                w.OnClose();
        }
        EXPECT_EQ(Stack(), c.stack);
        std::vector<std::string> shown;
        for (const auto& name : {M, A, B, P})
            if (Shown(name)) shown.push_back(name);
        // Both lists are sorted, so the table may name windows in any order: {M, P} becomes
        // WndNewConfirmation, WndNewMain on both sides.
        std::sort(shown.begin(), shown.end());
        auto expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(WindowFrameworkTest, UnboundWindowsOnlyWarnAndInitWithoutRootViewKeepsTheBindings) {
    engine::Destroy(root);
    // Destruction takes effect with the frame; only after it does the window's view reference read
    // as empty.
    Frames(1);
    auto& select = W("WndNewSelect");
    EXPECT_FALSE(select.wnd);
    // Without a view the window logs a warning and stays off the stack, as the check further down
    // shows.
    select.OnOpen();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "未初始化WndNewSelect"));
    select.OnClose();  // silent
    EXPECT_EQ(Stack(), (std::vector<std::string>{"WndNewMain"}));

    BuildLobby();
    auto* view = W("WndNewSelect").wnd.Get();
    // Init without a root view must not wipe what an earlier Init has bound.
    Ui().Init(nullptr);
    EXPECT_EQ(W("WndNewSelect").wnd.Get(), view);
    EXPECT_TRUE(Ui().InitDown);
}

TEST_F(WindowFrameworkTest, LobbyRestartRebindsTheSameWindowsClosed) {
    auto& select = W("WndNewSelect");
    // Left open on purpose: the restart has to drop both the stack entry and the window's own open
    // state.
    select.OnOpen();
    engine::Destroy(root);
    Frames(1);
    BuildLobby();
    // The same address means that references to a window held across a restart stay usable.
    EXPECT_EQ(&W("WndNewSelect"), &select);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"WndNewMain"}));
    select.OnOpen();  // closed after rebinding, so it opens and pushes again
    EXPECT_EQ(Stack(), (std::vector<std::string>{"WndNewMain", "WndNewSelect"}));
}

TEST_F(WindowFrameworkTest, TouchesAreBlockedForHalfASecondAfterTheRootViewShows) {
    EXPECT_FALSE(raycaster->enabled());
    // The checks at 0.45 s and 0.55 s leave 0.05 s on either side of the half second, about three
    // frames.
    Seconds(0.45);
    EXPECT_FALSE(raycaster->enabled());
    Seconds(0.1);
    EXPECT_TRUE(raycaster->enabled());
    // Showing the root view again starts a new block, even though the first one has run out.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(raycaster->enabled());
    Seconds(0.55);
    EXPECT_TRUE(raycaster->enabled());
}

TEST_F(WindowFrameworkTest, ATapDuringTheBlockReachesNoButton) {
    W("WndNewConfirmation").OnOpen();
    auto* button = engine::GameObject::Find("Canvas/Ui_Offline/WndNewConfirmation/panel/btnOK");
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    lobby::EventTriggerListener::Get(button)->onClick = [&](engine::GameObject*) { ++clicks; };
    // The same tap is used inside and after the block. Since the second one counts, the first
    // missed because of the block and not because of its position.
    auto tap = [&] {
        engine::Input::System().BeginTouch(0, {540, 960 - 200});
        Frames(1);
        engine::Input::System().EndTouch(0);
        Frames(1);
    };
    tap();
    EXPECT_EQ(clicks, 0);
    Seconds(0.5);
    tap();
    EXPECT_EQ(clicks, 1);
}

// A window of another library, registered under its slot name, replaces the stand-in.
class TestShopView : public core::BaseMono {};
// Does only what binding needs: it keeps the view it is given and counts the calls, so the test
// can tell that the manager chose this object and bound it.
class TestShop : public lobby::BaseWnd {
public:
    void OnInit(engine::GameObject* obj) override {
        wnd = obj;
        ++inits;
    }
    void OnOpen() override {}
    void OnClose() override {}
    void OnMidOpen() override {}
    void OnMidClose() override {}
    std::string WndName() const override { return "WndNewShop"; }
    int inits = 0;
};

TEST_F(WindowFrameworkTest, StandInsOpenCloseAndLogUntilTheirLibraryRegisters) {
    auto* standIn = dynamic_cast<lobby::PendingWnd*>(Ui().Window("WndNewEnergy"));
    ASSERT_NE(standIn, nullptr);
    standIn->Hand("energy 3 of 40");
    EXPECT_TRUE(Shown("WndNewEnergy"));
    EXPECT_TRUE(log->Contains("WndNewEnergy handed energy 3 of 40"));
    lobby::EventTriggerListener::Get(engine::GameObject::Find("Canvas/Ui_Offline/WndNewEnergy/btnClose"))
        ->Click();
    EXPECT_FALSE(Shown("WndNewEnergy"));
    EXPECT_EQ(Ui().Window("NoSuchWindow"), nullptr);

    // Static because the registered function returns a reference to it and can be called by later
    // builds. A static also needs no capture in the lambda.
    static TestShop shop;
    // Registered before the build, because windows are chosen and bound while the lobby is built.
    lobby::MgrNewUI::RegisterWindow("WndNewShop", []() -> lobby::BaseWnd& { return shop; });
    BuildLobby();
    EXPECT_EQ(Ui().Window("WndNewShop"), &shop);
    EXPECT_EQ(shop.inits, 1);
    EXPECT_EQ(shop.wnd.Get(), ViewOf("WndNewShop"));
}

class RowView : public core::BaseMono {};
class Row : public lobby::BaseSubWndItem<RowView> {};

TEST_F(WindowFrameworkTest, ListRowsBindShowHideAndDiscard) {
    auto* withView = engine::GameObject::Create("Row");
    withView->AddComponent<RowView>();
    auto* bare = engine::GameObject::Create("Bare");
    Row row, bareRow;
    row.Init(withView);
    // An object without the view component still binds as a row; only mono stays empty.
    bareRow.Init(bare);
    EXPECT_TRUE(row.mono);
    EXPECT_FALSE(bareRow.mono);
    row.Hide();
    EXPECT_FALSE(withView->activeSelf());
    row.Show();
    EXPECT_TRUE(withView->activeSelf());
    // The object is gone after the next frame, and from then on the row's reference reads as
    // empty.
    row.Discard();
    Frames(1);
    EXPECT_FALSE(row.baseWnd);
    row.Show();  // gone: nothing
}

}  // namespace

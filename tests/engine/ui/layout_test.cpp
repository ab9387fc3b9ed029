// Window layouts from assets/ui and the views that bind to their controls.

#include "UiFixture.h"

#include "engine/render/RenderState.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LoopGridView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Each test gets a canvas on a screen of fixed size and a cleared layout cache, so no test leans
// on a layout that an earlier one loaded.
class Layouts : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiLayout::ClearCache();
        // Set before the canvas is made, because the positions expected below, such as (1270,
        // 710), are measured from the corner of a 1280 x 720 screen.
        Screen::SetResolution(1280, 720);
        canvas = MakeCanvas("Canvas");
    }
    GameObject* canvas = nullptr;
};

// A window view the way game code writes one: slots bound by control name.
class ExampleView : public LayoutView {
public:
    Button* btnClose = nullptr;
    Text* txtTitle = nullptr;
    // A Ref slot among raw pointers: Bind has to fill both kinds.
    Ref<Toggle> toggleMusic;
    InputField* inputName = nullptr;
    LoopGridView* grid = nullptr;
    GameObject* objMissing = nullptr;
    std::string_view TypeName() const override { return "ExampleView"; }

protected:
    void BindControls(ViewBinder& b) override {
        b.Bind("btnClose", btnClose);
        b.Bind("txtTitle", txtTitle);
        b.Bind("toggleMusic", toggleMusic);
        b.Bind("inputName", inputName);
        // The slot and the control need not share a name: the grid component is looked up on the
        // control "objScroll".
        b.Bind("objScroll", grid);
        b.Bind("objMissing", objMissing);
    }
};

TEST_F(Layouts, AViewBindsItsControlsAndNamesTheMissingOne) {
    GameObject* root = UiLayout::Instantiate("ExampleWindow", &canvas->transform());
    ASSERT_NE(root, nullptr);
    // The binding has run by the time AddComponent returns, so the slots can be read on the next
    // line. One missing control does not make the view unbound: it leaves its slot null, is listed
    // by MissingControls and is logged.
    auto* view = root->AddComponent<ExampleView>();
    ASSERT_TRUE(view->IsBound());
    EXPECT_NE(view->btnClose, nullptr);
    EXPECT_EQ(view->txtTitle->text(), "Settings");
    EXPECT_TRUE(view->toggleMusic->isOn());
    EXPECT_EQ(view->inputName->characterLimit(), 12);
    EXPECT_NE(view->grid, nullptr);
    EXPECT_EQ(view->objMissing, nullptr);
    EXPECT_EQ(view->MissingControls(), (std::vector<std::string>{"objMissing"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "View 'ExampleView': control 'objMissing' is missing in 'WndExample'"));
}

TEST_F(Layouts, AControlWithoutTheNeededComponentIsReported) {
    GameObject* root = UiLayout::Instantiate("ExampleWindow", &canvas->transform());
    // A binder also works without a view. Its second argument is the name that its messages print
    // after "View".
    ViewBinder binder(*root, "WndNewShopMono");
    Button* wrong = nullptr;
    EXPECT_FALSE(binder.Bind("txtTitle", wrong));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "View 'WndNewShopMono': control 'txtTitle' has no Button"));
    // Paths reach into the tree; names find the first match depth first, active or not.
    EXPECT_NE(binder.Find("toggleMusic/Checkmark"), nullptr);
    EXPECT_NE(binder.Find("txtName"), nullptr);  // inside the inactive row template
    // Only the failed Bind is listed. The control itself exists, but a wrong component type counts
    // as missing too.
    EXPECT_EQ(binder.missing(), (std::vector<std::string>{"txtTitle"}));
}

TEST_F(Layouts, LayoutIsPlacedByItsRectTransformsAndTakesPointers) {
    GameObject* root = UiLayout::Instantiate("ExampleWindow", &canvas->transform());
    ViewBinder binder(*root, "Test");
    Button* close = binder.Control<Button>("btnClose");
    ASSERT_NE(close, nullptr);
    // Anchored 10 units in from the top-right corner of the 1280 x 720 screen, 96 wide.
    EXPECT_EQ(Vec2(close->transform().position()), Vec2(1270, 710));
    int clicks = 0;
    close->onClick.AddListener([&] { ++clicks; });
    // This is 50 units left of and 50 below the button's position at its top-right corner, and so
    // inside its width, which runs from x = 1174 to 1270.
    Tap({1220, 660});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(root->layer(), 5);
}

TEST_F(Layouts, RowTemplatesOfALayoutAreCopiedWithTheirChildren) {
    GameObject* root = UiLayout::Instantiate("ExampleWindow", &canvas->transform());
    auto* grid = ViewBinder(*root, "Test").Control<LoopGridView>("objScroll");
    ASSERT_NE(grid, nullptr);
    // One name more than the view shows: "Ed" at index 4 gets no item. Row 3 starts exactly at the
    // lower edge (3 x 80 = 240) and still counts as shown.
    std::vector<std::string> names = {"Ann", "<b>Bo</b>", "Cy", "Di", "Ed"};
    grid->InitGridView(static_cast<int>(names.size()), [&](LoopGridView& g, int i, int, int) {
        // No template is registered in this test, so "Subitem" has to come from the layout itself.
        LoopGridViewItem* item = g.NewListViewItem("Subitem");
        if (Transform* t = item->transform().Find("txtName")) t->gameObject().GetComponent<Text>()->SetText(names[i]);
        return item;
    });
    // 240 units of view over 80 unit rows: rows 0 to 3 have items.
    ASSERT_EQ(grid->ShownItemCount(), 4);
    LoopGridViewItem* second = grid->GetShownItemByItemIndex(1);
    ASSERT_NE(second, nullptr);
    // The template in the layout is inactive, so the copy must have been switched on when it was
    // handed out.
    EXPECT_TRUE(second->gameObject().activeSelf());
    auto* label = second->transform().Find("txtName")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->visibleText(), "<b>Bo</b>");  // the row's label shows names literally
    EXPECT_NE(second->transform().Find("btnGet"), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(Layouts, MissingAndUnsafeLayoutsAreRefused) {
    // An unknown name and a refused name both give null; only the logged message tells them apart.
    // The two refused names would lead out of the layout folder, one by climbing up and the other
    // by being absolute.
    EXPECT_EQ(UiLayout::Instantiate("NoSuchWindow", &canvas->transform()), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "No UI layout \"NoSuchWindow\""));
    EXPECT_EQ(UiLayout::Instantiate("../scenes/build", &canvas->transform()), nullptr);
    EXPECT_EQ(UiLayout::Instantiate("/etc/passwd", &canvas->transform()), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Refused UI layout name"));
}

}  // namespace

// The widgets' own behaviour: buttons, toggles, sliders, scroll bars, input fields, scroll
// views, the recycling grid and text labels.

#include "UiFixture.h"

#include "engine/ui/InputField.h"
#include "engine/ui/LoopGridView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using uitest::UiTest;

namespace {

// The base of the widget tests. Taps and frames go through the event system, so widgets are driven
// the way a player's finger would drive them.
class Widgets : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    // Puts one component of type T on a new rectangle directly under the canvas. At the default
    // size and the position (0, 0), a tap at (50, 50) lands in its middle.
    template <class T>
    T* Widget(const std::string& name, float x, float y, float w = 100, float h = 100) {
        return MakeRect(name, &canvas->transform(), x, y, w, h)->AddComponent<T>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(Widgets, ButtonClickListenersCanBeReplaced) {
    auto* b = Widget<Button>("Button", 0, 0);
    std::vector<int> calls;
    b->onClick.AddListener([&] { calls.push_back(1); });
    Tap({50, 50});
    // Drops the listeners added before: the second tap records 2 and no further 1.
    b->onClick.SetListener([&] { calls.push_back(2); });
    Tap({50, 50});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    b->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(Widgets, ListenersMayRemoveListenersWhileRunningAndAThrowDoesNotStopTheRest) {
    auto* b = Widget<Button>("Button", 0, 0);
    int second = 0, third = 0;
    // Declared ahead of the listeners because the first one captures it by reference. Its value is
    // set on adding the second listener and read only when the button is pressed.
    uint32_t secondToken = 0;
    // Takes the second listener away while the list is being called. It must not run even in the
    // current round, though it was there when the round began.
    b->onClick.AddListener([&] { b->onClick.RemoveListener(secondToken); });
    secondToken = b->onClick.AddListener([&] { ++second; });
    // The exception is logged and does not leave Press(), so the listener after it still runs.
    b->onClick.AddListener([&] { throw std::runtime_error("listener fault"); });
    b->onClick.AddListener([&] { ++third; });
    b->Press();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "listener fault"));
}

TEST_F(Widgets, ToggleReportsChangesFromClicksAndFromCode) {
    auto* t = Widget<Toggle>("Toggle", 0, 0);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // The toggle starts switched on, so the first tap reports false.
    Tap({50, 50});
    t->SetIsOn(true);
    t->SetIsOn(true);  // no change, no report
    // Changes the state without a report, which is why the toggle ends up off although the last
    // value reported is true.
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(t->isOn());
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        auto* t = Widget<Toggle>("T" + std::to_string(i), 150.0f * i, 0);
        // Set without notice, and before the toggle joins the group and gets its listener, so that
        // the setup leaves no entries in events.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        // The index is captured by value, since the loop variable is gone by the time a tap calls
        // the listener.
        t->onValueChanged.AddListener([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(t);
    }
    Tap({200, 50});
    // The second toggle covers x from 150 to 250. The one that was on reports its change before
    // the new one does.
    EXPECT_EQ(events, (std::vector<std::string>{"0off", "1on"}));
    Tap({200, 50});  // the last one on cannot switch off
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    Tap({200, 50});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, SliderFollowsThePointerAndClampsValuesFromCode) {
    auto* s = Widget<Slider>("Slider", 0, 0, 200, 20);
    s->SetMaxValue(10);
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Press({50, 10});
    // The slider is 200 wide and runs from 0 to 10, so x = 50 gives 50 / 200 x 10 = 2.5, and x =
    // 150 gives 7.5.
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    MoveTo({150, 10});  // drags from the first pixel: no threshold for sliders
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
    // Beyond the right end: the drag goes on outside the slider, with the value held at its
    // maximum.
    MoveTo({400, 10});
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
    Release();
    s->SetWholeNumbers(true);
    // Rounded to the nearest whole number. Switching to whole numbers reported nothing itself,
    // since 10 is already whole.
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
    s->SetValue(-5);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.0f);
    // One report for each change, holding the value after clamping and rounding and not the one
    // asked for.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10.0f, 3.0f, 0.0f}));
}

TEST_F(Widgets, ScrollbarSnapsToItsSteps) {
    auto* bar = Widget<Scrollbar>("Bar", 0, 0, 20, 300);
    bar->direction = ScrollbarDirection::BottomToTop;
    bar->SetNumberOfSteps(4);
    struct Case {
        float in, out;
    };
    // Four steps give the stops 0, 1/3, 2/3 and 1. The input times 3 is rounded: 0.1 gives 0.3 and
    // so stop 0, 0.2 gives 0.6 and so stop 1, 0.6 gives 1.8 and so stop 2. The input 1.4 is first
    // clamped to 1.
    for (Case c : {Case{0.1f, 0.0f}, Case{0.2f, 1.0f / 3}, Case{0.6f, 2.0f / 3}, Case{1.4f, 1.0f}}) {
        bar->SetValue(c.in);
        EXPECT_NEAR(bar->value(), c.out, 1e-6f) << c.in;
    }
}

TEST_F(Widgets, InputFieldNeverHoldsMoreThanItsLimitInCharacters) {
    auto* field = Widget<InputField>("Name", 0, 0, 300, 40);
    GameObject* label = MakeRect("Label", &field->transform(), 0, 0, 300, 40, false);
    // The field shows its text through this label, which is assigned by hand here.
    field->textComponent = label->AddComponent<Text>();
    field->SetCharacterLimit(5);
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    // Typing needs focus, which a click gives.
    field->AppendText("x");
    EXPECT_EQ(field->text(), "");
    Tap({50, 20});
    ASSERT_TRUE(field->isFocused());
    // Four characters but eight bytes in UTF-8, so a limit of 5 that counted bytes would have cut
    // it already.
    field->AppendText("名字ab");
    field->AppendText("cdef");  // only one more fits
    EXPECT_EQ(field->text(), "名字abc");
    field->Backspace();
    EXPECT_EQ(field->text(), "名字ab");
    // The line break is not added to the text: it takes the focus away and reports the end of the
    // edit once, with the final text.
    field->AppendText("\n");  // Return ends a one-line edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"名字ab"}));

    // Code is held to the same limit, and a name with tags is shown as typed.
    field->SetText("<color=red>Evil</color>");
    // The first five characters. SetText needs no focus, unlike AppendText, and what it reports is
    // the text after the cut.
    EXPECT_EQ(field->text(), "<colo");
    EXPECT_EQ(label->GetComponent<Text>()->visibleText(), "<colo");
    EXPECT_EQ(changes.back(), "<colo");
    // A cut never splits a character.
    field->SetCharacterLimit(1);
    // Each of these characters takes three bytes, so a cut after one byte would leave a broken
    // character.
    field->SetText("名字");
    EXPECT_EQ(field->text(), "名");
}

TEST_F(Widgets, NumberFieldsDropOtherCharacters) {
    auto* field = Widget<InputField>("Number", 0, 0);
    field->contentType = InputField::ContentType::IntegerNumber;
    // Gives the field its focus without a click; AppendText has no effect otherwise.
    field->ActivateInputField();
    field->AppendText("-1a2.3-");
    // The minus sign is kept only at the front. The letter, the dot and the second minus are
    // dropped, and the digits around them close up.
    EXPECT_EQ(field->text(), "-123");
}

// Adds a vertical scroll view to the widget fixture. The content's anchored y is 0 at the top and
// grows as the list scrolls down, to 1000 - 200 = 800 at the end.
class ScrollViews : public Widgets {
protected:
    // A 200 x 200 view over a 200 x 1000 content hanging from its top.
    void SetUp() override {
        Widgets::SetUp();
        view = MakeRect("View", &canvas->transform(), 0, 0, 200, 200);
        scroll = view->AddComponent<ScrollRect>();
        GameObject* c = MakeRect("Content", &view->transform(), 0, 0, 200, 1000, false);
        content = &Rect(*c);
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        // The width is stretched between the anchors, so 0 here means the view's full 200. Only
        // the height is a size of its own.
        content->SetSizeDelta({0, 1000});
        // Comes after the anchors and the pivot, because the anchored position is measured from
        // them.
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
    }
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollViews, ClampedDragMovesTheContentWithinItsBounds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stays where the drag puts it, so exact positions can be checked.
    scroll->inertia = false;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);  // at the top
    Press({100, 50});
    MoveTo({100, 60});   // the drag begins here, at the threshold
    MoveTo({100, 150});
    // Movement counts from where the drag began, at y = 60, and not from the press at 50: 150 - 60
    // = 90.
    EXPECT_NEAR(content->anchoredPosition().y, 90.0f, 1e-3f);
    MoveTo({100, 50});
    MoveTo({100, 0});  // past the top: held at the edge
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    Release();
    scroll->SetVerticalNormalizedPosition(0.0f);
    // A normalized position of 0 is the bottom and 1 is the top, so this is the far end of the
    // content.
    EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-3f);
}

TEST_F(ScrollViews, ElasticViewsSpringBackAfterTheDrag) {
    // No movement type is set here: the test relies on elastic being the default.
    Press({100, 100});
    MoveTo({100, 50});
    MoveTo({100, 0});  // pulls the top edge down past the view
    EXPECT_LT(content->anchoredPosition().y, 0.0f);
    EXPECT_GT(content->anchoredPosition().y, -100.0f);  // gives less than the pointer moved
    Release();
    // The spring back takes time, so the content is checked after a second of frames and not
    // straight after the release.
    Seconds(1.0);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_FALSE(scroll->isDragging());
}

// A scroll view whose end of drag announces itself instead of settling.
class AnnouncingScroll : public ScrollRect {
public:
    int announcements = 0;
    void OnEndDrag(PointerEventData&) override { ++announcements; }
};

// Built on the plain widget fixture, since the view in ScrollViews already carries an ordinary
// ScrollRect.
TEST_F(Widgets, DerivedScrollViewsCanReplaceTheEndOfDrag) {
    GameObject* v = MakeRect("View", &canvas->transform(), 0, 0, 200, 200);
    auto* s = v->AddComponent<AnnouncingScroll>();
    GameObject* c = MakeRect("Content", &v->transform(), 0, 0, 200, 600, false);
    s->content = &Rect(*c);
    Press({100, 100});
    MoveTo({100, 150});
    Release();
    EXPECT_EQ(s->announcements, 1);
    EXPECT_TRUE(s->isDragging());  // the base step, which ends the drag, did not run
}

TEST_F(ScrollViews, RecyclingGridMakesItemsOnlyForVisibleRows) {
    // Added to the object that has the scroll view, whose content the grid sizes and fills with
    // items.
    auto* grid = view->AddComponent<LoopGridView>();
    grid->columnCount = 2;
    grid->itemSize = {100, 50};
    int made = 0;
    grid->SetItemTemplate("Subitem", [&](Transform& parent) {
        // Counts the objects really created. A recycled one does not come through here.
        ++made;
        return MakeRect("Subitem", &parent, 0, 0, 10, 10);
    });
    std::vector<std::string> calls;
    grid->InitGridView(25, [&](LoopGridView& g, int index, int row, int column) {
        calls.push_back(std::to_string(index) + "@" + std::to_string(row) + "," + std::to_string(column));
        LoopGridViewItem* item = g.NewListViewItem("Subitem");
        // Set again each time an item is handed out, because a recycled object may still carry the
        // index it had before.
        item->userData = std::make_shared<int>(index);
        return item;
    });
    // 200 units of view show rows 0 to 4 (the fifth only at its edge).
    EXPECT_EQ(grid->ShownItemCount(), 10);
    EXPECT_EQ(calls.front(), "0@0,0");
    EXPECT_EQ(calls[3], "3@1,1");
    // 25 items in 2 columns need 13 rows, the last one half filled, at 50 units each.
    EXPECT_FLOAT_EQ(content->rect().height, 13 * 50);
    LoopGridViewItem* third = grid->GetShownItemByItemIndex(3);
    ASSERT_NE(third, nullptr);
    // Item 3 is in row 1 and column 1: 100 from the left, and 50 below the view's top at y = 200.
    EXPECT_EQ(Vec2(third->transform().position()), Vec2(100, 150));  // its top-left corner

    // Scrolling down four rows recycles the top rows' objects for the new ones.
    content->SetAnchoredPosition({0, 200});
    // The content was moved directly, without a drag, and the grid catches up during this frame.
    // Rows 4 to 8 are now shown, that is, items 8 to 17.
    Frames(1);
    EXPECT_EQ(grid->GetShownItemByItemIndex(0), nullptr);
    EXPECT_NE(grid->GetShownItemByItemIndex(17), nullptr);
    EXPECT_EQ(*std::static_pointer_cast<int>(grid->GetShownItemByItemIndex(17)->userData), 17);
    // Items 10 to 17 are new to the view, so without recycling 18 objects would have been made.
    // The bound leaves room for one spare row of two.
    EXPECT_LE(made, 12);

    calls.clear();
    grid->RefreshAllShownItem();
    EXPECT_EQ(static_cast<int>(calls.size()), grid->ShownItemCount());

    grid->MovePanelToItemByIndex(24);  // the last row, as far as the content goes
    EXPECT_NE(grid->GetShownItemByItemIndex(24), nullptr);
    // Row 12 starts at 600, but the content can only move up until its end meets the bottom of the
    // view, at 450.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 650 - 200);

    grid->SetListItemCount(0);
    EXPECT_EQ(grid->ShownItemCount(), 0);
}

TEST_F(ScrollViews, GridReportsUnknownTemplatesAndForeignItems) {
    auto* grid = view->AddComponent<LoopGridView>();
    grid->InitGridView(3, [&](LoopGridView& g, int index, int, int) -> LoopGridViewItem* {
        // No template was registered under this name, so there is no item to return for index 0.
        if (index == 0) return g.NewListViewItem("Missing");
        // The items for indexes 1 and 2 are real ones but were created outside the grid, so it
        // refuses to show them.
        return MakeRect("Stray", &canvas->transform(), 0, 0, 1, 1)->AddComponent<LoopGridViewItem>();
    });
    EXPECT_EQ(grid->ShownItemCount(), 0);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no item template 'Missing'"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "not made by NewListViewItem"));
}

// These labels need no canvas, since only the parsed runs and the visible text are read.
class TextLabels : public UiTest {};

TEST_F(TextLabels, RichTextSplitsIntoColouredRuns) {
    auto* t = GameObject::Create("Label")->AddComponent<Text>();
    t->SetColor(Color::White());
    t->SetText("Press <color=#45F7FF>move</color>, <b>release</b> to <Color=red>attack</Color>");
    const auto& runs = t->runs();
    // "Press ", "move", ", ", "release", " to " and "attack": the text between two tags is a run
    // of its own.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[1].text, "move");
    EXPECT_TRUE(NearlyEqual(runs[1].color, Color::FromBytes(0x45, 0xF7, 0xFF), 1e-3f));
    EXPECT_TRUE(runs[3].bold);
    // Tag names are matched without regard to case, so <Color=red> works like <color=red>.
    EXPECT_EQ(runs[5].color, Color::Red());
    EXPECT_EQ(t->visibleText(), "Press move, release to attack");
}

TEST_F(TextLabels, MalformedTagsShowAsWritten) {
    struct Case {
        const char* in;
        const char* shown;
    };
    // A tag that cannot be used stays in the text. With the unknown colour, the opening tag is not
    // accepted, so its closing tag has nothing to close and is shown as well. In the misnested
    // case </i> arrives while <b> is the innermost open tag, so it is shown, and </b> then closes
    // the bold.
    const Case cases[] = {
        {"a</color>b", "a</color>b"},                 // closes nothing
        {"<color=nocolour>x</color>", "<color=nocolour>x</color>"},
        {"<b>bold", "bold"},                          // open to the end
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<size=12>big</size>", "big"},
        {"<i><b>x</i></b>", "x</i>"},                 // misnested: the inner close comes first
        {"<noparse><b>x</b></noparse>", "<b>x</b>"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Strip(c.in), c.shown) << c.in;
}

TEST_F(TextLabels, OutsideNamesCanBeShownLiterally) {
    // Each part tries to affect the text around it: a complete colour tag, an end tag for literal
    // text that was never opened, and a bold tag left open.
    const std::string name = "<color=red>Boss</color></noparse><b>";
    auto* t = GameObject::Create("Label")->AddComponent<Text>();
    t->SetText("Load " + RichText::Escape(name) + "'s <color=yellow>progress</color>?");
    EXPECT_EQ(t->visibleText(), "Load " + name + "'s progress?");
    // The yellow tag after the name still worked, which leaves the question mark as a run of its
    // own.
    EXPECT_EQ(t->runs().back().text, "?");

    // With rich text off the name needs no escaping: the whole string becomes one run, tags
    // included.
    t->SetSupportRichText(false);
    t->SetText(name);
    ASSERT_EQ(t->runs().size(), 1u);
    EXPECT_EQ(t->visibleText(), name);
}

}  // namespace

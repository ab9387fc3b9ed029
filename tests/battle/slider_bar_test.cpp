// HUD slider bars: the combined key of key and type, what an update writes by type, reuse of
// recycled widgets, a taken key refused, and the capture button following the local hero's
// crystals until its manager goes.

#include "hud/SliderBar.h"

#include "characters/life/HeroFixture.h"
#include "engine/GameObject.h"
#include "core/util/ObjectSeams.h"

namespace {

using hud::SliderBarManager;

// The click target the common functions add to a button object, reduced to its click.
class ClickTarget : public engine::Component, public core::PointerHandlerTarget {
public:
    // Answers with the interface's component name, so a lookup by that name finds this class.
    std::string_view TypeName() const override { return kComponentType; }
    void SetClickHandler(Handler handler) override { onClick = std::move(handler); }
    void SetDownHandler(Handler) override {}
    void Click() {
        if (onClick) onClick(&gameObject());
    }
    Handler onClick;
};
using hud::SliderBarType;

class SliderBarTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // Registered before any bar exists, because a button bar needs a class behind this name
        // when its widget is wired for clicks.
        engine::ComponentRegistry::Register<ClickTarget>(core::PointerHandlerTarget::kComponentType);
        bars = engine::GameObject::Create("SliderBars")->AddComponent<SliderBarManager>();
        target = engine::GameObject::Create("Pad");
    }
    SliderBarManager* bars = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(SliderBarTest, AnUpdateMakesTheWidgetOfItsTypeAndWritesWhatThatTypeShows) {
    struct Case {
        SliderBarType type;
        const char* templateName;
        bool fills, writesText;
    };
    // Button is the one row here with no fill, and text shows on the two CD types and HP. A part
    // that a type does not have must stay at 0 or empty.
    const Case cases[] = {
        {SliderBarType::CircleCD, "SingleSliderBar_CircleCD", true, true},
        {SliderBarType::Circle, "SingleSliderBar_Circle", true, false},
        {SliderBarType::BoxCD, "SingleSliderBar_BoxCD", true, true},
        {SliderBarType::Box, "SingleSliderBar_Box", true, false},
        {SliderBarType::Button, "SingleSliderBar_Button", false, false},
        {SliderBarType::ColorfulOpen, "SingleSliderBar_ColorfulOpen", true, false},
        {SliderBarType::HP, "SingleSliderBar_HP", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        // No bar is registered first: the update makes it. The same key serves seven types because
        // the type is folded into the combined key.
        bars->UpdateSlider(1201, target, 0.5f, "12", c.type);
        hud::SingleSliderBar* bar = bars->Get(1201, c.type);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->barType, c.type);
        EXPECT_EQ(bar->gameObject().name().rfind(c.templateName, 0), 0u) << bar->gameObject().name();
        EXPECT_EQ(bar->target.Get(), target);
        EXPECT_FLOAT_EQ(bar->Fill(), c.fills ? 0.5f : 0.0f);
        EXPECT_EQ(bar->ShownText(), c.writesText ? "12" : "");
        // A second update writes the same widget.
        bars->UpdateSlider(1201, target, 0.75f, "11", c.type);
        EXPECT_EQ(bars->Get(1201, c.type), bar);
        EXPECT_FLOAT_EQ(bar->Fill(), c.fills ? 0.75f : 0.0f);
    }
    // 51201 less 5 times 10000 is 1201, the plain key used in the loop; the combined key of this
    // bar is 51201.
    EXPECT_TRUE(bars->IsSliderExist(51201 - 5 * 10000, SliderBarType::ColorfulOpen));
}

TEST_F(SliderBarTest, TheTypeIsPartOfTheKeyAndNoneIsIgnored) {
    bars->RegisterSlider(5, target, SliderBarType::Circle);
    EXPECT_TRUE(bars->IsSliderExist(5, SliderBarType::Circle));
    // The combined key is the key plus 10000 times the type. Circle is 1, so 5 becomes 10005;
    // CircleCD is 0, so 10005 stays as it is and 5 finds nothing.
    EXPECT_TRUE(bars->IsSliderExist(10005, SliderBarType::CircleCD)) << "both are the combined key 10005";
    EXPECT_FALSE(bars->IsSliderExist(5, SliderBarType::CircleCD));
    bars->UpdateSlider(9, target, 1.0f, "x", SliderBarType::NONE);
    bars->RegisterSlider(9, target, SliderBarType::NONE);
    EXPECT_FALSE(bars->IsSliderExist(9, SliderBarType::NONE));
    // Neither value names a kind of widget, so the answer is null.
    EXPECT_EQ(bars->GetOne(SliderBarType::NONE), nullptr);
    EXPECT_EQ(bars->GetOne(SliderBarType::Length), nullptr);
    bars->RecycleSlider(9, SliderBarType::NONE);
    bars->RecycleSlider(77, SliderBarType::Box);  // nothing there: nothing happens
    EXPECT_EQ(bars->IdleCount(SliderBarType::Box), 0u);
}

TEST_F(SliderBarTest, ARecycledWidgetIsReusedAndATakenKeyIsRefused) {
    bars->RegisterSlider(7, target, SliderBarType::Box);
    hud::SingleSliderBar* first = bars->Get(7, SliderBarType::Box);
    ASSERT_NE(first, nullptr);
    engine::GameObject* other = engine::GameObject::Create("Other");
    // Box is 3, so key 7 becomes 30007, the number in the log. The refusal leaves the first bar
    // and its target untouched.
    bars->RegisterSlider(7, other, SliderBarType::Box);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "注册滚动条出错：30007"));
    EXPECT_EQ(bars->Get(7, SliderBarType::Box), first);
    EXPECT_EQ(first->target.Get(), target);
    bars->RecycleSlider(7, SliderBarType::Box);
    EXPECT_FALSE(bars->IsSliderExist(7, SliderBarType::Box));
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(bars->IdleCount(SliderBarType::Box), 1u);
    // Another key and another target, yet the parked Box widget is taken before a new one is made.
    bars->RegisterSlider(8, other, SliderBarType::Box);
    EXPECT_EQ(bars->Get(8, SliderBarType::Box), first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(first->target.Get(), other);
    EXPECT_EQ(bars->IdleCount(SliderBarType::Box), 0u);
}

TEST_F(SliderBarTest, TheCaptureButtonFollowsTheLocalHerosCrystalsUntilItsManagerGoes) {
    characters::PlayerCtrl* hero = Hero("player-1", false);
    SetUpAll();
    characters::PlayerCtrl::SetLocalPlayerInstance(hero);
    Frames(2);  // the manager registers with the local hero
    // Counted after the manager has joined, so the loss of exactly one listener at the end is the
    // manager's own.
    const size_t listeners = hero->CrystalListenerCount();
    ASSERT_GE(listeners, 1u);
    // The crystal comes before the button, so a new button must read the current number and not
    // wait for a change.
    hero->AddCrystalNum(1);
    int pressed = 0;
    bars->RegisterSlider(3, target, SliderBarType::Button, [&pressed] { ++pressed; });
    bars->RegisterSlider(3, target, SliderBarType::Circle);
    hud::SingleSliderBar* button = bars->Get(3, SliderBarType::Button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->ButtonYesShown());
    ASSERT_NE(button->buttonYesImage.Get(), nullptr);
    auto* click = button->buttonYesImage->GetComponent<ClickTarget>();
    ASSERT_NE(click, nullptr);
    click->Click();
    EXPECT_EQ(pressed, 1);
    // The number runs 0, 1, 0, 2, 0 through the test, and the button shows its yes side while it
    // is above 0.
    hero->AddCrystalNum(-1);
    EXPECT_FALSE(button->ButtonYesShown());
    EXPECT_TRUE(button->buttonNoImage->activeSelf());
    hero->AddCrystalNum(2);
    EXPECT_TRUE(button->ButtonYesShown());
    // Destroy takes effect at the end of a frame, so the count is read after one has run.
    engine::Destroy(&bars->gameObject());
    Frames(1);
    EXPECT_EQ(hero->CrystalListenerCount(), listeners - 1);
    hero->AddCrystalNum(-2);  // nothing is left to call on the manager that went
    EXPECT_EQ(hero->playerCrystalNum, 0);
}

}  // namespace

// The small widgets beside the banners: the crystal counter, which waits for the local hero
// and stops listening when it goes, and a kill-list row with its multi-kill marks.

#include "hud/PressIconLogic.h"
#include "hud/ShowUI_CrystalKey.h"
#include "hud/SkillDescPanel.h"
#include "hud/WndCombo.h"

#include "support/EngineFixture.h"

#include "characters/PlayerCtrl.h"
#include "core/timers/MgrTimeDelegate.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRegistry.h"
#include "skills/runes/RuneSkillData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using characters::PlayerCtrl;

// Each test builds a small widget by hand from bare game objects, drives it through its public
// calls while the engine steps by frames or seconds, and reads back labels, sizes or active flags.
// The set-up registers the UI component types before a test adds them. The tear-down clears the
// static local hero before the engine's own tear-down, because a pointer left there would outlive
// the scene it belongs to.
class WidgetsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
    }
    void TearDown() override {
        PlayerCtrl::SetLocalPlayerInstance(nullptr);
        EngineTest::TearDown();
    }
    static engine::GameObject* Ui(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name,
                                              parent ? &parent->transform() : nullptr);
    }
};

TEST_F(WidgetsTest, TheCrystalCounterFollowsTheLocalHeroOnceItExistsAndUntilItGoes) {
    engine::GameObject* widget = Ui("CrystalKey");
    auto* label = Ui("Count", widget)->AddComponent<engine::Text>();
    auto* counter = widget->AddComponent<hud::ShowUI_CrystalKey>();
    counter->crystalCountText = label;
    // The frames run with no local hero, so the test covers the wait itself and not just the state
    // right after creation.
    Frames(3);
    EXPECT_FALSE(counter->Initialised()) << "no local hero yet";
    auto* hero = engine::GameObject::Create("hero")->AddComponent<PlayerCtrl>();
    hero->SetIsRobot(true);  // keeps the bare hero in the scene
    PlayerCtrl::SetLocalPlayerInstance(hero);
    Frames(2);
    ASSERT_TRUE(counter->Initialised());
    hero->AddCrystalNum(3);
    EXPECT_EQ(label->text(), "3");
    hero->AddCrystalNum(-1);
    EXPECT_EQ(label->text(), "2");
    // The count is taken while the counter still listens and is compared by difference, so other
    // listeners on the hero don't matter.
    const size_t listening = hero->CrystalListenerCount();
    engine::Destroy(widget);
    Frames(1);
    EXPECT_EQ(hero->CrystalListenerCount(), listening - 1) << "the counter stops listening";
    // With its label gone the hero must still take crystals: 3 - 1 + 5 = 7.
    hero->AddCrystalNum(5);
    EXPECT_EQ(hero->playerCrystalNum, 7);
}

TEST_F(WidgetsTest, AKillRowShowsTheMarkOfItsMultiKillOnly) {
    engine::GameObject* row = Ui("Row");
    Ui("Txt_Killer", row)->AddComponent<engine::Text>();
    Ui("Txt_Victim", row)->AddComponent<engine::Text>();
    // The marks are named for counts 2 to 5, so entry i of Obj_Times belongs to count i + 2.
    for (int count = 2; count <= 5; ++count) Ui("Obj_Times_" + std::to_string(count), row);
    auto* view = row->AddComponent<hud::WndComboItemMono>();
    hud::SubWndCombo item;
    item.Init(row);
    struct Case {
        int time;
        int shown;  // the count whose mark shows; 0: none
    };
    core::MgrTimeDelegate& delegates = core::MgrTimeDelegate::Instance();
    // Times 0, 1 and 6 lie outside 2 to 5 and show no mark. One row serves all the cases, so each
    // also proves that the mark before it went off: the 5 shown by one case must be gone when the
    // next sets 6.
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{4, 4}, Case{5, 5}, Case{6, 0}, Case{0, 0}}) {
        // No frame runs inside the loop, so the entries filed by earlier cases are still in the
        // list; the check is on growth by one and on the last entry.
        const size_t filed = delegates.list.size();
        item.SetData("<i>Ann</i>", "Bo", c.time);
        ASSERT_EQ(view->Obj_Times.size(), 4u);
        for (size_t i = 0; i < view->Obj_Times.size(); ++i)
            EXPECT_EQ(view->Obj_Times[i]->activeSelf(), static_cast<int>(i) + 2 == c.shown)
                << "time " << c.time;
        // The tags must stay readable as typed: a name is shown as it is and can't style the row.
        EXPECT_EQ(view->Txt_Killer->visibleText(), "<i>Ann</i>");
        ASSERT_EQ(delegates.list.size(), filed + 1) << "its 3 s hide is filed";
        EXPECT_DOUBLE_EQ(delegates.list.back().delayTime, 3.0);
        EXPECT_FALSE(delegates.list.back().isRepeat);
    }
}

TEST_F(WidgetsTest, ThePressIndicatorGrowsForThreeTenthsAndAHalfThenPulsesUntilTheRelease) {
    engine::GameObject* icon = Ui("PressIcon");
    auto* bg = Ui("Bg", icon)->AddComponent<engine::Image>();
    auto* fg = Ui("Fg", icon)->AddComponent<engine::Image>();
    bg->rectTransform()->SetSizeDelta(engine::Vec2(200.0f, 200.0f));
    fg->rectTransform()->SetSizeDelta(engine::Vec2(100.0f, 100.0f));
    // The icon is kept inactive until both images are wired, so the component doesn't become
    // active with empty fields.
    icon->SetActive(false);
    auto* press = icon->AddComponent<hud::PressIconLogic>();
    press->PressIconBg = bg;
    press->PressIconFg = fg;
    icon->SetActive(true);
    Frames(1);
    EXPECT_FALSE(icon->activeSelf()) << "hidden until a press";
    press->MoveStart(engine::Vec2(300.0f, 400.0f));
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(icon->transform().position(), engine::Vec3(300.0f, 400.0f, 0.0f));
    // The front image grows from 100 to the background's 200 over 0.35 s, so half that time gives
    // 100 + 100 * 0.175 / 0.35 = 150. The tolerance leaves room for the frame steps.
    Seconds(0.175);
    EXPECT_NEAR(fg->rectTransform()->sizeDelta().x, 150.0f, 3.0f);
    EXPECT_FALSE(press->Pulsing());
    // This makes 0.475 s in all, past the 0.35 s of growth, so the size is held at 200 and the
    // pulse has begun.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(fg->rectTransform()->sizeDelta().x, 200.0f) << "never past the background";
    EXPECT_TRUE(press->Pulsing());
    // The pulse scales the whole icon's transform, while the growth before it changed the size of
    // the front image.
    Seconds(0.2);
    EXPECT_GT(icon->transform().localScale().x, 1.0f);
    // The release has to clear the pulse and the press as well as hide the icon.
    press->End(true);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(press->Pulsing());
    EXPECT_FALSE(press->Pressed());
}

TEST_F(WidgetsTest, TheDescriptionPanelShowsBesideItsButtonWithTheCooldownAsPlainDecimals) {
    struct Case {
        float cd;
        const char* text;
    };
    // Trailing zeros and a bare point are dropped. These values are exact in binary, so the
    // expected text doesn't hang on float rounding.
    for (const Case& c : {Case{3.0f, "3"}, Case{1.5f, "1.5"}, Case{0.25f, "0.25"}, Case{0.0f, "0"}})
        EXPECT_EQ(hud::SkillDescPanel::CdText(c.cd), c.text);
    engine::GameObject* bar = Ui("Bar");
    engine::GameObject* button = Ui("Button", bar);
    button->transform().SetLocalPosition(engine::Vec3(500.0f, 100.0f, 0.0f));
    hud::SkillDescPanel panel;
    engine::GameObject* root = Ui("Desc", button);
    root->SetActive(false);
    panel.Root = root;
    panel.SkillName = Ui("Name", root)->AddComponent<engine::Text>();
    panel.SkillDesc = Ui("Text", root)->AddComponent<engine::Text>();
    panel.Cd = Ui("Cd", root)->AddComponent<engine::Text>();
    skills::RuneSkillData skill("9999999999999999", 0, 0, 0, 0);  // no table row
    // No table row supplies a cooldown for this id, so it is set by hand.
    skill.CD = 2.5f;
    panel.Show(&button->transform(), skill);
    EXPECT_TRUE(root->activeSelf());
    // Show takes the panel out of the button and puts it under the button's parent, beside the
    // button.
    EXPECT_EQ(root->transform().parent(), &bar->transform());
    // The offset is in the button's own space. With the bar at the origin and nothing scaled, a
    // button at (500, 100) puts the panel at (267, 256).
    EXPECT_EQ(root->transform().position(),
              button->transform().TransformPoint(engine::Vec3(-233.0f, 156.0f, 0.0f)));
    EXPECT_EQ(panel.Cd->text(), "2.5");
    EXPECT_EQ(panel.SkillName->text(), "");
    panel.Hide();
    EXPECT_FALSE(root->activeSelf());
}

}  // namespace

// The small widgets beside the banners: the crystal counter, which waits for the local hero
// and stops listening when it goes, and a kill-list row with its multi-kill marks.

#include "hud/ShowUI_CrystalKey.h"
#include "hud/WndCombo.h"

#include "support/EngineFixture.h"

#include "characters/PlayerCtrl.h"
#include "core/timers/MgrTimeDelegate.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using characters::PlayerCtrl;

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
    engine::Destroy(widget);
    Frames(1);
    hero->AddCrystalNum(5);  // the hero still holds the widget's callback
    EXPECT_EQ(hero->playerCrystalNum, 7);
}

TEST_F(WidgetsTest, AKillRowShowsTheMarkOfItsMultiKillOnly) {
    engine::GameObject* row = Ui("Row");
    Ui("Txt_Killer", row)->AddComponent<engine::Text>();
    Ui("Txt_Victim", row)->AddComponent<engine::Text>();
    for (int count = 2; count <= 5; ++count) Ui("Obj_Times_" + std::to_string(count), row);
    auto* view = row->AddComponent<hud::WndComboItemMono>();
    hud::SubWndCombo item;
    item.Init(row);
    struct Case {
        int time;
        int shown;  // the count whose mark shows; 0: none
    };
    core::MgrTimeDelegate& delegates = core::MgrTimeDelegate::Instance();
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{4, 4}, Case{5, 5}, Case{6, 0}, Case{0, 0}}) {
        const size_t filed = delegates.list.size();
        item.SetData("<i>Ann</i>", "Bo", c.time);
        ASSERT_EQ(view->Obj_Times.size(), 4u);
        for (size_t i = 0; i < view->Obj_Times.size(); ++i)
            EXPECT_EQ(view->Obj_Times[i]->activeSelf(), static_cast<int>(i) + 2 == c.shown)
                << "time " << c.time;
        EXPECT_EQ(view->Txt_Killer->visibleText(), "<i>Ann</i>");
        ASSERT_EQ(delegates.list.size(), filed + 1) << "its 3 s hide is filed";
        EXPECT_DOUBLE_EQ(delegates.list.back().delayTime, 3.0);
        EXPECT_FALSE(delegates.list.back().isRepeat);
    }
}

}  // namespace

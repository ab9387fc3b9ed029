// The kill banner: the kill text by streak, levels and the killer's health (a maximum of 0
// never counts as low health), the banner's 2 s that a newer kill restarts, a hide that finds
// its banner gone, and names shown as they are. The banner is built from its layout in a
// battle scene, as the panels' registration does on a scene load.

#include "hud/WndCombo.h"

#include "PanelsFixture.h"

#include "data/tables/RefTables.h"
#include "engine/ui/Text.h"
#include "hud/PanelsRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using hud::WndCombo;

class BannerTest : public panelstest::PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        data::GameDataManager::SetSystemLanguage("English");
        WndCombo::Instance().OnInit(nullptr);
        hud::BindKillBanner();
        ASSERT_NE(WndCombo::Instance().View(), nullptr);
        view = WndCombo::Instance().mono.Get();
        ASSERT_NE(view, nullptr);
    }
    bool Shown() const { return view->Obj_Panel->activeSelf(); }
    static bool HidePending() {
        const auto& timers = core::TimerSystem::Inst()->list();
        const auto& mine = WndCombo::Instance().myTimer;
        return mine && std::find(timers.begin(), timers.end(), mine) != timers.end();
    }
    static std::string Language(int id) { return data::RefLanguageList::Instance().GetNewLanguage(id); }
    hud::WndComboMono* view = nullptr;
};

TEST_F(BannerTest, TheKillTextOfAStreak) {
    struct Case {
        int times, lvl, beLvl, health, maxHealth;
        int text;
    };
    const Case cases[] = {
        {1, 9, 7, 50, 100, 1095},     // a first kill of a lower hero
        {1, 7, 9, 50, 100, 1096},     // of a higher hero
        {1, 7, 7, 10, 100, 1097},     // between equals, the killer at 10 %
        {1, 7, 7, 11, 100, 101003},   // at 11 %
        {1, 7, 7, 0, 0, 101003},      // no maximum: never low health
        {1, 7, 7, 10, 0, 101003},     //
        {1, 7, 7, -5, 100, 1097},     // below zero is low
        {2, 1, 50, 1, 100, 101004},   // later kills ignore levels and health
        {3, 1, 1, 100, 100, 101005},  //
        {4, 1, 1, 100, 100, 101006},  //
        {5, 1, 1, 100, 100, 101007},  //
        {6, 7, 7, 10, 100, 101008},   // a longer streak
        {0, 7, 7, 10, 100, 101008},   // or none
        {-1, 9, 7, 10, 100, 101008},
    };
    for (const Case& c : cases) {
        const std::string what = "times " + std::to_string(c.times) + " lvl " + std::to_string(c.lvl) + "/" +
                                 std::to_string(c.beLvl) + " health " + std::to_string(c.health) + "/" +
                                 std::to_string(c.maxHealth);
        EXPECT_EQ(WndCombo::KillTextId(c.times, c.lvl, c.beLvl, c.health, c.maxHealth), c.text) << what;
        WndCombo::Instance().AddRecord("Killer", "Victim", c.times, c.lvl, c.beLvl, c.health, c.maxHealth);
        EXPECT_EQ(view->Txt_KillName_Language->text(), Language(c.text)) << what;
    }
    EXPECT_FALSE(Language(1095).empty());
    for (int times : {1, 2, 3, 4, 5}) EXPECT_EQ(WndCombo::KillSoundId(times), 900 + times);
    for (int times : {0, 6, 7}) EXPECT_EQ(WndCombo::KillSoundId(times), 906);
}

TEST_F(BannerTest, TheBannerShowsTwoSecondsAfterTheLastKill) {
    EXPECT_FALSE(Shown());
    WndCombo::Instance().AddRecord("Ann", "Bo", 1, 3, 3, 50, 100);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(view->Txt_Killer->text(), "Ann");
    EXPECT_EQ(view->Txt_Killed->text(), "Bo");
    Seconds(1.5);
    WndCombo::Instance().AddRecord("Ann", "Cy", 2, 3, 3, 50, 100);
    Seconds(1.9);  // 3.4 s after the first kill
    EXPECT_TRUE(Shown());
    EXPECT_EQ(view->Txt_Killed->text(), "Cy");
    Seconds(0.2);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(HidePending());
}

TEST_F(BannerTest, AHideThatFindsItsBannerGoneDoesNothing) {
    WndCombo::Instance().AddRecord("Ann", "Bo", 1, 3, 3, 50, 100);
    engine::Destroy(&view->gameObject());  // the scene goes under the banner
    Frames(1);
    EXPECT_EQ(WndCombo::Instance().View(), nullptr);
    Seconds(2.5);
    EXPECT_FALSE(HidePending());
    WndCombo::Instance().AddRecord("Ann", "Cy", 2, 3, 3, 50, 100);  // a kill with no banner
    Seconds(2.5);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "WndCombo"));
}

TEST_F(BannerTest, NamesAreShownAsTheyAreAndEveryControlIsInTheLayout) {
    EXPECT_TRUE(view->MissingControls().empty()) << view->MissingControls().front();
    WndCombo::Instance().AddRecord("<b>Ann</b>", "[Bo]", 1, 3, 3, 50, 100);
    for (const engine::Text* label : {view->Txt_Killer.Get(), view->Txt_Killed.Get()}) {
        EXPECT_FALSE(label->supportRichText());
        EXPECT_EQ(label->visibleText(), label->text());
    }
    EXPECT_EQ(view->Txt_Killer->visibleText(), "<b>Ann</b>");
}

}  // namespace

// The results windows over the shipped tables: what a finished match settles into the
// profile, what the windows offer and pay, owed earnings, and the interstitial counters.

#include "shop/WndNewResult.h"

#include "support/EngineFixture.h"

#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "data/DataSeams.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/sdk/PlatformSdk.h"

#include <gtest/gtest.h>

using data::GameDataManager;
using shop::WndNewResult;
using shop::WndNewResult2;

namespace {

// Plays finished matches through the two results windows without a layout and reads the outcome
// from the shown data, the static profile and PlayerPrefs. Setup loads the tables, makes "me" the
// local player and turns on scripted ads; the interstitial hook then collects one bool per report
// in a vector. Tests open a window with OnOpen, settle the match with SetDataInit and, where
// payment matters, leave through a click. Windows and profile outlive a single case, so the cases
// set the values they depend on first.
class ResultsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data::LoadAllReferenceTables(nullptr);
        GameDataManager::SetPlayerID("me");
        GameDataManager::SetSystemLanguage("English");
        // The ad provider is picked from the settings, so the setting is written before
        // ReloadSettings, and the ready flag is set on the provider that results from it.
        engine::Settings::Set(engine::Settings::kAds, "scripted");
        engine::PlatformSdk::Get().ReloadSettings();
        auto* go = engine::GameObject::Create("Platform");
        go->AddComponent<data::Android2Vessa>();
        ads = go->AddComponent<data::AdsManager>();
        engine::PlatformSdk::Get().ads().SetScriptedReady(true);
        // The hook is static and captures this fixture, so it must be cleared in TearDown before
        // the fixture is destroyed.
        shop::ResultWindowBase::onInterstitial = [this](bool shown) { interstitials.push_back(shown); };
        Frames(1);
    }
    void TearDown() override {
        shop::ResultWindowBase::onInterstitial = nullptr;
        engine::Settings::Reset();
        EngineTest::TearDown();
    }
    // Ten records, the local player at `place` (0: absent); `holes` places have no record.
    static std::vector<match::PlayerPrivateData> List(int place, int kills = 0, int holes = 0) {
        std::vector<match::PlayerPrivateData> list;
        // Counts down, so records arrive with the worst place first, and stops above the holes:
        // holes = 3 gives places 10 to 4, seven records. Tests that index rows by place therefore
        // also check that the window orders them.
        for (int p = 10; p > holes; --p) {
            match::PlayerPrivateData r;
            r.Rank = p;
            r.PlayerID = p == place ? "me" : "robot" + std::to_string(p);
            // The line break in a bot's name is deliberate: the window has to show "Bot\n5" as
            // plain "Bot5".
            r.NickName = p == place ? "Me" : "Bot\n" + std::to_string(p);
            r.PlayerScore = p == place ? kills : 1;
            list.push_back(r);
        }
        return list;
    }
    // Reads the rank points of a place from the loaded table, so expectations follow the shipped
    // data. The place must have a row, because the result is dereferenced unchecked; callers pass
    // 1 to 10.
    static int Exp(int place) { return data::RefMedalRankLevelList::Instance().GetDtByLevel(place)->exp; }

    data::AdsManager* ads = nullptr;
    std::vector<bool> interstitials;
};

TEST_F(ResultsTest, NormalResultSettlesThePlace) {
    struct Case {
        int place;  // 0: the local player is not in the list
        // The values ending in 0 are the profile before the match; streak and level are what it
        // must hold afterwards.
        int streak0, level0, rank0;
        int streak, level;
        std::vector<std::string> buttons;
    };
    // Only first place counts as a win. Second place takes one from the streak (3 to 2) and one
    // from the level (0 to -1); it does not reset the streak.
    const Case cases[] = {
        {1, 0, 0, 100, 1, 1, {"objAdsToLottery", "objReturn"}},
        {2, 3, 0, 100, 2, -1, {"objAdsToLottery", "objReturn"}},
        {10, 0, -5, 4, -1, -5, {"objBack"}},  // level floor -5, rank points floor 0
        {0, 2, 1, 50, 2, 1, {"objBack"}},     // nothing settled
    };
    for (const Case& c : cases) {
        // All three are written for each case, since the case before has just changed them.
        GameDataManager::SetBattleWinningStreak(c.streak0);
        GameDataManager::SetBattleLevel(c.level0);
        GameDataManager::SetPlayerRank(c.rank0);
        WndNewResult& w = WndNewResult::Instance();
        w.OnOpen();
        w.SetDataInit(List(c.place));
        EXPECT_EQ(GameDataManager::BattleWinningStreak(), c.streak) << c.place;
        EXPECT_EQ(GameDataManager::BattleLevel(), c.level) << c.place;
        // The points of the place are added and the sum is held at 0: starting from 4, an entry of
        // -4 or lower ends at 0. An absent player keeps the starting points.
        const int expectRank = c.place ? std::max(0, c.rank0 + Exp(c.place)) : c.rank0;
        EXPECT_EQ(GameDataManager::PlayerRank(), expectRank) << c.place;
        EXPECT_EQ(w.shown.buttons, c.buttons) << c.place;
        // Asserted rather than expected, because the row checks below index into the list.
        ASSERT_EQ(w.shown.rows.size(), 10u);
        int local = 0;
        // Adding up the flags proves that exactly one row is marked as the local player's, or none
        // when the player is absent.
        for (const auto& row : w.shown.rows) local += row.local;
        EXPECT_EQ(local, c.place ? 1 : 0);
        EXPECT_EQ(w.shown.rows[4].name, c.place == 5 ? "Me" : "Bot5");  // plain text
        if (c.place == 1) {
            EXPECT_EQ(w.shown.placeText, "1st");
        }
        if (c.place == 10) {
            EXPECT_EQ(w.shown.placeText, "10th");
        }
        // The reward is stored as text and may be zero or negative. The window shows the number as
        // it is, while the owed amount is held at 0 or above.
        const int diamonds =
            c.place ? std::stoi(data::RefMedalRankLevelList::Instance().GetDtByLevel(c.place)->rewards) : 0;
        EXPECT_EQ(w.shown.diamonds, std::to_string(c.place ? diamonds : 0));
        // Nothing has been collected from the earlier cases, yet only this case's diamonds are
        // expected: a new result does not add to an old one.
        EXPECT_EQ(shop::ResultEarnings::OwedDiamonds(), std::max(0, c.place ? diamonds : 0));
        if (c.place && diamonds < 1) {
            EXPECT_EQ(w.shown.gold, "0");
        }
        EXPECT_GE(GameDataManager::MaxRankLevel(), 1);
    }
}

// Seven records go in and ten rows must come out. A place without a record still takes its reward
// from the table by place number, and only its name stays empty.
TEST_F(ResultsTest, PlacesWithoutRecordsShowTheirRewardAndNoName) {
    WndNewResult& w = WndNewResult::Instance();
    w.OnOpen();
    w.SetDataInit(List(5, 0, 3));  // places 1 to 3 still alive
    ASSERT_EQ(w.shown.rows.size(), 10u);
    EXPECT_EQ(w.shown.rows[0].name, "");
    EXPECT_EQ(w.shown.rows[0].reward, data::RefMedalRankLevelList::Instance().GetDtByLevel(1)->rewards);
    EXPECT_EQ(w.shown.place, 5);
}

TEST_F(ResultsTest, ReturnPaysPlainlyAndTheVideoPaysFiveTimesWithTheExtraPoint) {
    struct Case {
        bool video;
        int extraPoint;
        int factor;
    };
    // Both ways out start from the same first place and empty purse, so the factor and the extra
    // rank point are the only differences.
    const Case cases[] = {{false, 0, 1}, {true, 1, 5}};
    for (const Case& c : cases) {
        GameDataManager::SetPlayerRank(0);
        GameDataManager::SetPlayerCurrencyCT(0);
        WndNewResult& w = WndNewResult::Instance();
        w.OnOpen();
        w.SetDataInit(List(1));
        // Noted before the click, which is what pays it out.
        const int earned = w._addCurrency;
        // With nothing earned, a payout of one time and of five times would look the same.
        ASSERT_GT(earned, 0);
        // Taken after SetDataInit, so the points for the place are already included and only the
        // video's extra point can still be added.
        const int rank = GameDataManager::PlayerRank();
        if (c.video) {
            w.OnClickAdsToLottery();
            // The video pays when it has finished, not inside the click, so frames must pass
            // before the balance is read. The plain return pays at once.
            Frames(40);
        } else {
            w.OnClickReturn();
        }
        EXPECT_EQ(GameDataManager::PlayerCurrencyCT(), earned * c.factor) << c.video;
        EXPECT_EQ(GameDataManager::PlayerRank(), rank + c.extraPoint) << c.video;
        // Either payment must clear the debt, or the next lobby start would pay it again.
        EXPECT_FALSE(shop::ResultEarnings::HasOwed());
    }
}

TEST_F(ResultsTest, OwedEarningsArePaidAtTheNextLobbyStart) {
    // A balance other than 0 shows that the owed amount is added and does not replace what is
    // there.
    GameDataManager::SetPlayerCurrencyCT(7);
    WndNewResult& w = WndNewResult::Instance();
    w.OnOpen();
    w.SetDataInit(List(2));
    const int earned = w._addCurrency;
    ASSERT_TRUE(shop::ResultEarnings::HasOwed());  // the app closes here
    EXPECT_TRUE(shop::ResultEarnings::PayOwed());
    EXPECT_EQ(GameDataManager::PlayerCurrencyCT(), 7 + earned);
    EXPECT_FALSE(shop::ResultEarnings::PayOwed());  // paid once
    EXPECT_EQ(GameDataManager::PlayerCurrencyCT(), 7 + earned);
}

TEST_F(ResultsTest, InterstitialEveryThirdNormalAndEverySecondEndlessReturn) {
    for (int i = 0; i < 3; ++i) {
        WndNewResult::Instance().OnOpen();
        WndNewResult::Instance().SetDataInit(List(10));
        WndNewResult::Instance().OnClickReturn();
    }
    EXPECT_EQ(interstitials, (std::vector<bool>{false, false, true}));
    Frames(5);
    // Stands for the ad taking over the screen: the app goes to the background and comes back
    // before the counter is read.
    engine::Application::SimulateBackground(1.0);
    Frames(5);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(WndNewResult::kForceAdKey, -1), 0);
    // None loaded: nothing shown, and the count stays so the next return asks again.
    interstitials.clear();
    engine::PlayerPrefs::SetInt(WndNewResult2::kForceAdKey, 0);
    engine::PlatformSdk::Get().ads().SetScriptedReady(false);
    // The first return raises the count from 0 to 1. The second is due but finds no ad, so the
    // count stays at 1, and the third asks again with the same outcome. The hook still reports
    // false each time.
    for (int i = 0; i < 3; ++i) {
        WndNewResult2::Instance().OnOpen();
        WndNewResult2::Instance().SetDataInit(List(4, 0));
        WndNewResult2::Instance().OnClickReturn();
    }
    EXPECT_EQ(interstitials, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(WndNewResult2::kForceAdKey, -1), 1);
}

TEST_F(ResultsTest, EndlessResultKeepsTheBestCountAndShowsThreeDigits) {
    struct Case {
        int kills;
        const char* counter;
        int diamonds;
        std::vector<std::string> buttons;
    };
    // The counter is padded to three digits and stops at 999, and the reward stops at 100
    // diamonds, so 150 and 1234 kills pay the same. Without earnings only the back button is
    // offered.
    const Case cases[] = {
        {0, "000", 0, {"objBack"}},
        {150, "150", 100, {"objAdsToLottery", "objReturn"}},
        {1234, "999", 100, {"objAdsToLottery", "objReturn"}},
    };
    for (const Case& c : cases) {
        WndNewResult2& w = WndNewResult2::Instance();
        w.OnOpen();
        w.SetDataInit(List(3, c.kills));
        EXPECT_EQ(w.shown.counter, c.counter);
        EXPECT_EQ(w._addCurrency, c.diamonds);
        EXPECT_EQ(w.shown.buttons, c.buttons) << c.kills;
        w.OnClickReturn();
    }
    // The record keeps the full count as text, although the counter showed 999.
    EXPECT_EQ(GameDataManager::PlayerRecordsMax(), "1234");
    // Digits 0 and 9 have texture offsets 4.0 and 4.1; an index past the last digit gives 0.
    EXPECT_FLOAT_EQ(WndNewResult2::ReturnFloatByIndex(0), 4.0f);
    EXPECT_FLOAT_EQ(WndNewResult2::ReturnFloatByIndex(9), 4.1f);
    EXPECT_FLOAT_EQ(WndNewResult2::ReturnFloatByIndex(10), 0.0f);
}

TEST_F(ResultsTest, ResultLanguageTextsExistInAllThreeLanguages) {
    for (int id : {1019, 1040, 1041, 1042, 1043, 1076, 1113, 100201}) {
        const data::RefNewLanguage* row = data::RefLanguageList::Instance().GetRow(id);
        // Stops here when the row is missing, since the checks below dereference it.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->name.empty()) << id;
        EXPECT_FALSE(row->english.empty()) << id;
        EXPECT_FALSE(row->traditional.empty()) << id;
    }
}

}  // namespace

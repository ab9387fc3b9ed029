/*
 * Runs the lobby's start on a simulated clock and checks what it leaves in the profile, the
 * preferences and the open windows. The path taken depends on the login service: its first
 * creation in a process marks the first start, a later lobby takes the shorter path, and a return
 * from the background takes the resume path. The daily and season resets are called directly with
 * a fixed time. The offline tests skip the start and feed the common bar's data refresh
 * themselves, with the last income stamp moved back by the time away.
 */
#include "lobby/MgrNewMain.h"

#include "LobbyFixture.h"

#include <string>

#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/MgrGameDataLogin.h"
#include "data/tables/RefTables.h"
#include "engine/Preferences.h"
#include "lobby/EventTriggerListener.h"
#include "lobby/GiftThrower.h"
#include "lobby/economy/CommonFunction.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewCommon.h"
#include "lobby/windows/WndNewMain.h"
#include "lobby/windows/WndNewWait.h"

namespace {

using data::GameDataManager;
using lobby::MgrNewMain;

constexpr int64_t kNoon = 1773144000;  // 2026-03-10 12:00:00 UTC
constexpr int64_t kDay = 86400;

// Fixes the clock at noon, so that dates, stamps and gaps come out the same on each run. The
// static web time is zeroed before and after each test because it would outlive the fixture.
class StartUpTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // The clock takes milliseconds, while the constants and the profile stamps are in seconds.
        E().clock().SetSimulated(kNoon * 1000);
        lobby::GiftThrower::_nowNetWebTime = 0;
    }
    void TearDown() override {
        lobby::GiftThrower::_nowNetWebTime = 0;
        LobbyTest::TearDown();
    }
    // The single frame lets the new component run its start, so the path and the windows can be
    // checked as soon as this returns.
    MgrNewMain* StartLobby() {
        auto* m = engine::GameObject::Create("MgrNewMain")->AddComponent<MgrNewMain>();
        Frames(1);
        return m;
    }
    static int64_t Now() { return core::CommonFunction::NowUnixSeconds(); }
    static std::string Owed() { return std::to_string(lobby::WndNewOffline::OwedSeconds()); }
};

// One app run: the first lobby start, a return after a match, a trip to the background.
TEST_F(StartUpTest, TheThreeStartPathsOnAMovedClock) {
    // ctest runs every test in a process of its own; the login service is the app run's.
    if (data::MgrGameDataLogin::Instance())
        GTEST_SKIP() << "the first lobby start of this process happened earlier";
    MgrNewMain* first = StartLobby();
    EXPECT_EQ(first->lastPath, "first");
    EXPECT_NE(data::MgrGameDataLogin::Instance(), nullptr);
    EXPECT_TRUE(first->_hasCheckCombine);
    EXPECT_EQ(first->wndMono.Get(), rootView);
    // The very first run: today stored, no sign-in window, the income stamp is the login.
    EXPECT_EQ(engine::PlayerPrefs::GetString(MgrNewMain::kEightDayKey, "NULL"), "20260310");
    EXPECT_FALSE(Shown("WndNewEightDay"));
    EXPECT_FALSE(Shown("WndNewWait3"));
    EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), kNoon);
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 1);
    EXPECT_EQ(lobby::WndNewMain::Instance().BoardHeroLevels(), (std::vector<int>{1}));

    // After a match, the next day: the daily reset runs, the board is rebuilt, no window.
    GameDataManager::SetHandGuideLevel(5);
    GameDataManager::SetPlayerRecordsCount(4);
    engine::Destroy(&first->gameObject());
    // Destruction completes in the next frame. Only then is the UI marked as not initialised,
    // which the second start must undo.
    Frames(1);
    EXPECT_FALSE(Ui().InitDown);
    E().clock().Jump(static_cast<double>(kDay));
    // The login service survived the first lobby object, so this start takes the later path
    // although a whole day has passed.
    MgrNewMain* later = StartLobby();
    EXPECT_EQ(later->lastPath, "later");
    EXPECT_TRUE(Ui().InitDown);
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 1);
    EXPECT_FALSE(Shown("WndNewOffline"));
    EXPECT_FALSE(Shown("WndNewEightDay"));
    // The day away is not offered as offline income on this path, but the stamp still moves to
    // now, so it cannot be claimed by a later login either.
    EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), Now());

    // Back from 20000 s in the background: the offline window offers the cap.
    E().SimulateBackground(20000.0);
    Frames(1);
    EXPECT_EQ(later->lastPath, "resume");
    EXPECT_TRUE(Shown("WndNewOffline"));
    // 20000 seconds exceed the cap of 14400, which is four hours.
    EXPECT_EQ(lobby::WndNewOffline::Instance().LastHanded(), "sec 14400");
    EXPECT_EQ(lobby::WndNewMain::Instance().BoardHeroLevels(), (std::vector<int>{1}));
}

// The first lobby start of an app run opens the sign-in window when the day it last stored
// is an earlier one, and stores today either way. Each case is a process's first start.
struct SignInCase {
    const char* stored;  // the stored day key before the start; "NULL" for none
    bool opens;
};

// Inherits the fixed noon clock, so today is 20260310 in every case and the parameter is only the
// day stored before the start.
class SignInTest : public StartUpTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInTest, AnEarlierStoredDayOpensTheSignInWindow) {
    if (data::MgrGameDataLogin::Instance())
        GTEST_SKIP() << "the first lobby start of this process happened earlier";
    // A profile of an earlier run: its data-version mark keeps the login from wiping it.
    GameDataManager::SetRetryInitData(0);
    // For "NULL" the key is left unwritten, so the start meets a profile that has no stored day at
    // all.
    if (std::string(GetParam().stored) != "NULL")
        engine::PlayerPrefs::SetString(MgrNewMain::kEightDayKey, GetParam().stored);
    MgrNewMain* first = StartLobby();
    EXPECT_EQ(first->lastPath, "first");
    EXPECT_EQ(Shown("WndNewEightDay"), GetParam().opens) << "stored " << GetParam().stored;
    EXPECT_EQ(engine::PlayerPrefs::GetString(MgrNewMain::kEightDayKey, "NULL"), "20260310");
    // The remaining steps need the open window; the cases that expect none end here.
    if (!GetParam().opens) return;
    // The window covers the lobby screen; its close control gives the screen back.
    engine::Transform* close = ViewOf("WndNewEightDay")->transform().Find("btnClose");
    ASSERT_NE(close, nullptr);
    // The click goes through the button's own listener, so the test also proves that the close
    // control is wired.
    lobby::EventTriggerListener::Get(&close->gameObject())->Click();
    Frames(1);
    EXPECT_FALSE(Shown("WndNewEightDay"));
    EXPECT_TRUE(Shown("WndNewMain"));
}

// Covers no stored day, the same day, the day before, and a day across the turn of the year.
INSTANTIATE_TEST_SUITE_P(StoredDays, SignInTest,
                         ::testing::Values(SignInCase{"NULL", false}, SignInCase{"20260310", false},
                                           SignInCase{"20260309", true}, SignInCase{"20251231", true}),
                         [](const ::testing::TestParamInfo<SignInCase>& param) {
                             // Test names may hold only letters, digits and underscores, which a
                             // prefix and the day key satisfy, as in stored_20260309.
                             return std::string("stored_") + param.param.stored;
                         });

TEST_F(StartUpTest, TheDailyResetTouchesOnlyEntriesOfEarlierDays) {
    struct Case {
        const char* name;
        const char* tasks;
        int tickets, synthesis, ads;
        const char* after;  // "" when the record must be unchanged
    };
    // Each row starts with 3 tickets, 5 merges and 6 ads. One outdated entry is enough to set the
    // tickets to 1. A type 1 entry also clears the merges and a type 2 entry the ads, while the
    // unknown type 9 only has its own date and status renewed. A date of 0 counts as earlier, and
    // a date ahead of the clock is left alone.
    const Case cases[] = {
        {"an empty record resets nothing", "", 3, 5, 6, ""},
        {"today and a turned-back clock stay",
         R"({"1":{"TaskId":"1","TaskType":1,"TaskDate":20260310,"TaskStatus":2},"2":{"TaskId":"2","TaskType":2,"TaskDate":20260401,"TaskStatus":1}})",
         3, 5, 6, ""},
        {"yesterday's merge quest",
         R"({"1":{"TaskId":"1","TaskType":1,"TaskDate":20260309,"TaskStatus":2},"2":{"TaskId":"2","TaskType":2,"TaskDate":20260310,"TaskStatus":1}})",
         1, 0, 6,
         R"({"1":{"TaskId":"1","TaskType":1,"TaskDate":20260310,"TaskStatus":0},"2":{"TaskId":"2","TaskType":2,"TaskDate":20260310,"TaskStatus":1}})"},
        {"a new record's ad quest and an unknown type",
         R"({"7":{"TaskId":"7","TaskType":2,"TaskDate":0,"TaskStatus":0},"8":{"TaskId":"8","TaskType":9,"TaskDate":0,"TaskStatus":3}})",
         1, 5, 0,
         R"({"7":{"TaskId":"7","TaskType":2,"TaskDate":20260310,"TaskStatus":0},"8":{"TaskId":"8","TaskType":9,"TaskDate":20260310,"TaskStatus":0}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDataManager::SetPlayerDaliyTasks(c.tasks);
        GameDataManager::SetPlayerRecordsCount(3);
        GameDataManager::SetPlayerDaliySynthesisNum(5);
        GameDataManager::SetPlayerDaliyAdsNum(6);
        MgrNewMain::RefreshDailyTaskAndRecordsCount(kNoon, false);
        EXPECT_EQ(GameDataManager::PlayerRecordsCount(), c.tickets);
        EXPECT_EQ(GameDataManager::PlayerDaliySynthesisNum(), c.synthesis);
        EXPECT_EQ(GameDataManager::PlayerDaliyAdsNum(), c.ads);
        const std::string expected = *c.after ? c.after : c.tasks;
        // An empty record has no JSON to compare, so only the counters are checked for it.
        if (*c.tasks) {
            // Both sides are parsed and written out again, so differences in formatting do not
            // count.
            EXPECT_EQ(core::JsonUtilityPlus::ToObject(GameDataManager::PlayerDaliyTasks()).ToString(),
                      core::JsonUtilityPlus::ToObject(expected).ToString());
        }
    }
}

TEST_F(StartUpTest, AnEarlierSeasonDayReopensTheSeasonOnEveryStart) {
    // One time lies a full day back and the other a minute before noon on the same day; only the
    // first may reset the season.
    for (int64_t seasonTime : {kNoon - kDay, kNoon - 60}) {
        SCOPED_TRACE(seasonTime);
        // The task entry carries today's date, so the daily task reset has nothing to do here.
        GameDataManager::SetPlayerDaliyTasks(
            R"({"1":{"TaskId":"1","TaskType":1,"TaskDate":20260310,"TaskStatus":0}})");
        GameDataManager::SetPlayerSeasonTime(seasonTime);
        GameDataManager::SetPlayerSeasonAiLevel(3);
        GameDataManager::SetPlayerSeasonCanBattle(0);
        GameDataManager::SetPlayerSeasonGetReward4(1);
        MgrNewMain::RefreshDailyTaskAndRecordsCount(kNoon, false);
        // The hour only separates the two inputs of this test: 86400 seconds back is beyond it, 60
        // seconds back is not. It is not the rule of the reset, which goes by the day.
        const bool reset = seasonTime < kNoon - 3600;
        EXPECT_EQ(GameDataManager::PlayerSeasonAiLevel(), reset ? 0 : 3);
        EXPECT_EQ(GameDataManager::PlayerSeasonCanBattle(), reset ? 1 : 0);
        EXPECT_EQ(GameDataManager::PlayerSeasonGetReward4(), reset ? 0 : 1);
        // The reset leaves the season time as it was. The day therefore still counts as earlier at
        // the next start, and the season is reopened again.
        EXPECT_EQ(GameDataManager::PlayerSeasonTime(), seasonTime);
    }
}

// The common bar's data refresh on a login, with a level-1 hero stored and nothing on the board.
class OfflineTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        main = engine::GameObject::Create("MgrNewMain")->AddComponent<MgrNewMain>();
        // Set by hand before any frame runs, together with the root view, as these tests call the
        // common bar directly and not through StartLobby.
        main->_hasStart = true;
        main->wndMono = rootView;
        // The hero table is replaced by a single row earning 5 a second, which keeps the expected
        // income simple. TearDown empties it again so the row does not reach other tests.
        data::RefModelList::Instance().InitLogout();
        ASSERT_NE(
            data::RefModelList::Instance().Add(
                R"([{"Id": 1, "IconName": "Hero_1", "CurrencyGD": "100", "SecondGDIncome": "5", "FrequencyCount": 5}])"),
            data::LoadStatus::Failed);
        GameDataManager::SetPlayerModelData(R"({"1":1})");
        GameDataManager::SetHandGuideLevel(4);
        lobby::WndNewMain::Instance()._dicPetItemList.clear();
    }
    void TearDown() override {
        data::RefModelList::Instance().InitLogout();
        StartUpTest::TearDown();
    }
    // Plays a login after the given number of seconds away. The offline window is closed first, so
    // that finding it open afterwards is the work of this login.
    void Login(int64_t away) {
        GameDataManager::SetPlayerLastIncomeTimeStamp(Now() - away);
        lobby::WndNewOffline::Instance().OnClose();
        lobby::WndNewCommon::Instance().OnData(true, true, Now());
    }
    MgrNewMain* main = nullptr;
};

TEST_F(OfflineTest, TheWindowOpensFrom300sWithAtMost14400) {
    struct Case {
        int guide;
        int64_t away;
        bool opens;
        const char* handed;
    };
    // 299 and 300 seconds stand on both sides of the threshold, and 20000 is cut to the cap. At
    // guide level 3 nothing opens even after 20000 seconds.
    for (const Case c : {Case{4, 299, false, ""}, Case{4, 300, true, "sec 300"},
                         Case{4, 20000, true, "sec 14400"}, Case{3, 20000, false, ""}}) {
        SCOPED_TRACE(std::to_string(c.guide) + " " + std::to_string(c.away));
        // Owed seconds carry over from one login to the next, so without this an earlier case
        // would add to the next gap.
        lobby::WndNewOffline::SetOwedSeconds(0);
        GameDataManager::SetHandGuideLevel(c.guide);
        Login(c.away);
        EXPECT_EQ(Shown("WndNewOffline"), c.opens);
        // The handed value is checked only when the window should open; otherwise it may still be
        // the one from an earlier case.
        if (c.opens) {
            EXPECT_EQ(lobby::WndNewOffline::Instance().LastHanded(), c.handed);
        }
        // The stamp moves to now in every case, including those that open no window.
        EXPECT_EQ(GameDataManager::PlayerLastIncomeTimeStamp(), Now());
    }
}

TEST_F(OfflineTest, OfferedSecondsStayOwedUntilTakenAndComeBackCapped) {
    Login(20000);
    EXPECT_EQ(Owed(), "14400");
    const std::string before = lobby::CommonFunction::GetPlayerGD();
    // Closed without taking: the next login offers them again with the new gap, capped.
    Login(600);
    EXPECT_EQ(lobby::WndNewOffline::Instance().LastHanded(), "sec 14400");
    Login(0);
    EXPECT_EQ(lobby::WndNewOffline::Instance().LastHanded(), "sec 14400");
    EXPECT_EQ(lobby::CommonFunction::GetPlayerGD(), before);
    // The take pays 14400 s of 5 a second once and clears the debt.
    ASSERT_EQ(before, "0");
    // 14400 seconds at 5 each give 72000. The return value reads 72k, while the balance is shown
    // with two decimals.
    EXPECT_EQ(lobby::WndNewOffline::Instance().OnClickGet(), "72k");
    EXPECT_EQ(lobby::CommonFunction::GetPlayerGD(), "72.00k");
    EXPECT_EQ(Owed(), "0");
    EXPECT_FALSE(Shown("WndNewOffline"));
    // With the debt cleared, a second take returns an empty text, and the next login offers its
    // own 400 seconds alone.
    EXPECT_EQ(lobby::WndNewOffline::Instance().OnClickGet(), "");
    Login(400);
    EXPECT_EQ(lobby::WndNewOffline::Instance().LastHanded(), "sec 400");
}

TEST_F(OfflineTest, TallCanvasesKeepALayoutTwiceAsHighAsWide) {
    struct Case {
        int w, h;
        float inset;
    };
    // A layout twice as high as 1080 is 2160 high. On a height of 2400 the spare 240 is split into
    // 120 at the top and 120 at the bottom; at 2160 nothing is spare.
    for (const Case c : {Case{1080, 2400, 120.0f}, Case{1080, 2160, 0.0f}}) {
        SCOPED_TRACE(c.h);
        auto* rt = dynamic_cast<engine::RectTransform*>(&root->transform());
        // Clears the inset left by the previous case, so that the second case really measures
        // zero.
        rt->SetOffsetMin(engine::Vec2(0.0f));
        rt->SetOffsetMax(engine::Vec2(0.0f));
        engine::Screen::SetResolution(c.w, c.h);
        // The canvas has to take on the new resolution before the adaption runs, since no frame
        // passes in between.
        engine::Canvas::ForceUpdateCanvases();
        lobby::WndNewCommon::Instance().OnSelfAdaption();
        EXPECT_FLOAT_EQ(rt->offsetMin().y, c.inset);
        EXPECT_FLOAT_EQ(rt->offsetMax().y, -c.inset);
    }
}

TEST_F(OfflineTest, EnergyAndStartBuffDisplays) {
    auto& bar = lobby::WndNewCommon::Instance();
    auto& view = *bar.mono;
    // The values are the seconds to the next point, the energy and its maximum; 75 seconds read as
    // 01:15. At 40 of 40 nothing recovers, so the timer is hidden.
    bar.UpdateEnergy({75, 39, 40});
    EXPECT_EQ(view.energyCount->text(), "39/40");
    EXPECT_TRUE(view.nowRecoverTimeCount->gameObject().activeSelf());
    EXPECT_EQ(view.nowRecoverTimeCount->text(), "01:15");
    bar.UpdateEnergy({0, 40, 40});
    EXPECT_FALSE(view.nowRecoverTimeCount->gameObject().activeSelf());

    GameDataManager::SetPlayerTodayStartBuffCount(1);
    // The start buff lasts 60 seconds, so one is left after 59. At exactly 60 the refresh itself
    // zeroes the stored time, hides the countdown and brings back the red dot.
    GameDataManager::SetPlayerLastStartBuffTime(Now() - 59);
    bar.RefreshStartBuffCountDown();
    EXPECT_TRUE(view.startBuffCountDown_Root->activeSelf());
    EXPECT_FALSE(view.startBuff_Reddot->activeSelf());
    EXPECT_EQ(view.startBuffCountDown_Text->text(), "00:01");
    GameDataManager::SetPlayerLastStartBuffTime(Now() - 60);
    bar.RefreshStartBuffCountDown();
    EXPECT_EQ(GameDataManager::PlayerLastStartBuffTime(), 0);
    EXPECT_FALSE(view.startBuffCountDown_Root->activeSelf());
    EXPECT_TRUE(view.startBuff_Reddot->activeSelf());
}

}  // namespace

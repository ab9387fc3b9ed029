/*
 * Drives the lobby's main screen through its click handlers and refresh methods, then checks the
 * view objects, the stored profile and the toasts. Each test prepares the board, gold, guide level
 * or preferences first, because the handlers read that state when they are called. Time moves only
 * through the Frames and Seconds helpers, which the menu slide, the hand hint and the ticket
 * refund depend on. The battle tests add a launcher and an energy system, and set the launcher's
 * state by hand to play a busy or dropped room.
 */
#include "lobby/windows/WndNewMain.h"

#include "BoardFixture.h"

#include "data/profile/EnergySystem.h"
#include "engine/Preferences.h"
#include "lobby/GiftThrower.h"
#include "lobby/windows/LeastFormWnds.h"
#include "lobby/windows/WndNewHint.h"
#include "match/LaunchManager.h"
#include "match/MatchComponents.h"
#include "net/NetComponents.h"
#include "net/Network.h"

namespace {

using data::GameDataManager;

class MainScreenTest : public lobbytest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The observer captures this fixture, so TearDown clears it before the base class goes
        // down; a toast shown later would otherwise write into a destroyed object.
        lobby::WndNewHint::shownObserver = [this](int id, const std::string&) { toasts.push_back(id); };
        View().txtItemId = 1;
    }
    void TearDown() override {
        lobby::WndNewHint::shownObserver = nullptr;
        BoardTest::TearDown();
    }
    // Sets the balance instead of adding to it: the digits are emptied first, then the amount is
    // credited. An empty string leaves the balance at nothing.
    static void Gold(const char* amount) {
        lobby::CommonFunction::WriteGoldDigits({});
        if (*amount) lobby::CommonFunction::ProcessingPlayerGD(amount, true);
    }
    std::vector<int> toasts;
};

TEST_F(MainScreenTest, BuyingPlacesTheOfferedHeroOrSaysWhyNot) {
    struct Case {
        const char* name;
        int heroes;  // already on the 6-slot board
        const char* gold;
        bool dataLoaded;
        int guide;
        std::vector<int> toasts;
        const char* goldAfter;
        int heroesAfter;
        int guideAfter;
    };
    // The order of the rows matters. The price starts at 100, so 99 gold is one short. The
    // tutorial's buy pays 100 and leaves 400 of 500, which raises the price to 110; the last row
    // pays that and leaves 390. The first row has too little gold as well, yet expects only 1012,
    // so the full board is reported before the gold is looked at.
    const Case cases[] = {
        {"a full board says so even when the gold is short", 6, "50", true, 5, {1012}, "50", 6, 5},
        {"a free slot and too little gold", 2, "99", true, 5, {1010}, "99", 2, 5},
        {"before the lobby data is loaded nothing happens", 0, "500", false, 5, {}, "500", 0, 5},
        {"the tutorial's buy moves it on", 1, "500", true, 1, {}, "400", 2, 2},
        {"an ordinary buy pays the raised price", 1, "500", true, 5, {}, "390", 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Board, stored heroes, gold, guide level and toasts are reset for each row, but the
        // raised price is not; the last row relies on that.
        Window()._dicPetItemList.clear();
        GameDataManager::SetPlayerModelData("{}");
        for (int i = 1; i <= c.heroes; ++i) Place(i, 1);
        Gold(c.gold);
        // With this flag false the press must do nothing at all: no toast, no payment and no hero,
        // even with a free board and 500 gold.
        main->_hasCheckCombine = c.dataLoaded;
        GameDataManager::SetHandGuideLevel(c.guide);
        toasts.clear();
        Window().OnClickBuyPetItem();
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(lobby::CommonFunction::GetPlayerGD(), c.goldAfter);
        EXPECT_EQ(static_cast<int>(Window()._dicPetItemList.size()), c.heroesAfter);
        EXPECT_EQ(GameDataManager::HandGuideLevel(), c.guideAfter);
        EXPECT_FALSE(lobby::WndNewUpgrade::Instance().isOpen);
    }
    // The bought hero is stored on the first free slot and its price went up again.
    EXPECT_EQ(Blob(), R"({"1":1,"2":1})");
    // Two buys took the price from 100 through 110 to 121, a tenth more each time.
    EXPECT_EQ(lobby::CommonFunction::GetModelPriceByModelId(1), "121");
}

TEST_F(MainScreenTest, PlayerLevelUnlocksTheEndlessAndSeasonButtons) {
    struct Case {
        int level;
        bool endless, season;
    };
    // Level 7 is the last one without the endless button and 8 the first with it. At 12 the season
    // button is open too. Each button has a disabled twin that must show exactly when the button
    // itself does not.
    for (const Case c : {Case{7, false, false}, Case{8, true, false}, Case{12, true, true}}) {
        SCOPED_TRACE(c.level);
        // The level is written to the profile as JSON, and the buttons change only once
        // SetPlayerRankData is called after it.
        GameDataManager::SetPlayerLevelUpData("{\"Level\": " + std::to_string(c.level) + ", \"Exp\": 0}");
        Window().SetPlayerRankData();
        EXPECT_EQ(View().btnBattle2->activeSelf(), c.endless);
        EXPECT_EQ(View().objBattle2Disable->activeSelf(), !c.endless);
        EXPECT_EQ(View().btnSeason->activeSelf(), c.season);
        EXPECT_EQ(View().btnSeasonDisable->activeSelf(), !c.season);
    }
}

TEST_F(MainScreenTest, TheMenuSlidesOnceAtATime) {
    auto* panel = dynamic_cast<engine::RectTransform*>(&View().objPanelMenu->transform());
    Window().OnClickMenu();
    Window().OnClickMenu();  // during the slide: only the catcher follows the old state
    // Long enough for the slide to finish. Had the second press been taken as a close, the flag
    // would be false and the panel back at its closed position.
    Seconds(0.3);
    EXPECT_TRUE(Window()._isClickMenu);
    EXPECT_FLOAT_EQ(panel->anchoredPosition().x, lobby::WndNewMain::kMenuOpenX);
    EXPECT_TRUE(View().btnMenu_BG->activeSelf());
    Window().OnClickMenu();
    Seconds(0.3);
    EXPECT_FALSE(Window()._isClickMenu);
    EXPECT_FLOAT_EQ(panel->anchoredPosition().x, lobby::WndNewMain::kMenuClosedX);
    EXPECT_FALSE(View().btnMenu_BG->activeSelf());
}

TEST_F(MainScreenTest, TheSpeedButtonShowsTheTimeLeft) {
    // 125 seconds read as two minutes and five seconds, while zero brings back the plain label
    // instead of 00:00.
    for (auto [left, text] : {std::pair{125, "02:05"}, std::pair{0, "x5"}}) {
        engine::PlayerPrefs::SetInt(lobby::GiftThrower::kSpeedUpTimeKey, left);
        Window().RefreshBuffTimeText();
        EXPECT_EQ(View().txt5xSpeedBuffButton->text(), text);
    }
}

TEST_F(MainScreenTest, AFullBoardWithAPairGetsTheHandHint) {
    // Slots 1 to 6 receive 2, 3, 2, 1, 3, 1, so no slot is free and there are equal heroes to
    // merge.
    for (int i = 1; i <= 6; ++i) Place(i, i == 2 || i == 5 ? 3 : (i % 2) + 1);
    // The delay is in milliseconds. The hand is still hidden at 9.5 s and visible at 10.1 s,
    // hidden again at 11.2 s and back at 13.2 s, so the hint repeats without another call.
    Window().CheckHandGuideUpdate(10000);
    Seconds(9.5);
    EXPECT_FALSE(View().handGuide->activeSelf());
    Seconds(0.6);
    EXPECT_TRUE(View().handGuide->activeSelf());
    Seconds(1.1);
    EXPECT_FALSE(View().handGuide->activeSelf());
    Seconds(2.0);
    EXPECT_TRUE(View().handGuide->activeSelf());
}

// Adds what a battle press needs to the main screen: the registered component types, an energy
// system and a launcher. The types are registered before any object receives such a component.
class BattleButtonTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        net::RegisterNetComponents();
        match::RegisterMatchComponents();
        data::EnergySystem::Register();
        engine::GameObject::Create("EnergySystem")->AddComponent<data::EnergySystem>();
        launcher = engine::GameObject::Create("LaunchManager")->AddComponent<match::LaunchManager>();
        // Any earlier listener is removed first, so that this counter is the one receiving the
        // broadcast. It captures the fixture and therefore has to be removed again in TearDown.
        core::MgrBroadCast::UnReginBroadCast(core::BroadCastType::UIRefreshBattleRecords);
        core::MgrBroadCast::ReginBroadCast(core::BroadCastType::UIRefreshBattleRecords,
                                           [this](const core::BroadCastArgs&) { ++records; });
    }
    void TearDown() override {
        core::MgrBroadCast::UnReginBroadCast(core::BroadCastType::UIRefreshBattleRecords);
        net::Network::LeaveRoom();
        MainScreenTest::TearDown();
    }
    match::LaunchManager* launcher = nullptr;
    int records = 0;
};

TEST_F(BattleButtonTest, TheEndlessTicketIsSpentOnlyOnAMatchThatStarts) {
    // No ticket: the ticket window instead.
    GameDataManager::SetPlayerRecordsCount(0);
    Window().OnClickBattle2();
    EXPECT_TRUE(Shown("WndNewTicket"));
    EXPECT_EQ(launcher->gameRoomState, match::GameRoomState::None);

    // A busy launcher ignores the press, which costs nothing.
    GameDataManager::SetPlayerRecordsCount(1);
    launcher->gameRoomState = match::GameRoomState::WaitingPlayer;
    Window().OnClickBattle2();
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 1);
    EXPECT_EQ(records, 0);

    // Taken: one ticket, room type 10, broadcast 29.
    launcher->gameRoomState = match::GameRoomState::None;
    Window().OnClickBattle2();
    EXPECT_NE(launcher->gameRoomState, match::GameRoomState::None);
    EXPECT_EQ(static_cast<int>(GameDataManager::RoomType()), 10);
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 0);
    EXPECT_EQ(records, 1);

    // The launcher drops the room before any match scene loads: the ticket comes back.
    launcher->gameRoomState = match::GameRoomState::None;
    // An idle launcher outside any room is how a dropped start looks to the lobby. The refund is
    // not made by a click but in the frames that follow.
    net::Network::LeaveRoom();
    Frames(2);
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 1);
    EXPECT_EQ(records, 2);
    // Further frames must not refund again, or one dropped match would yield several tickets.
    Frames(2);
    EXPECT_EQ(GameDataManager::PlayerRecordsCount(), 1);
}

TEST_F(BattleButtonTest, TheNormalBattlePressesTheLauncher) {
    // Read before the press, so the test checks the cost of 5 and does not depend on the starting
    // amount.
    const int energy = data::EnergySystem::Energy();
    Window().OnClickBattle();
    EXPECT_EQ(static_cast<int>(GameDataManager::RoomType()), 9);
    EXPECT_EQ(data::EnergySystem::Energy(), energy - 5);
    EXPECT_NE(launcher->gameRoomState, match::GameRoomState::None);
}

}  // namespace

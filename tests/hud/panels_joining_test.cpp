// The players-joining window on the lobby layout, filled as the launcher fills a ranked room:
// every slot once in a drawn order, the count and its bar; what it does with no free slot
// (an eleventh player, or a call before it opened), an empty room maximum, the room types
// that hide the slot grid, and slot texts shown as plain text.

#include "hud/WndNewWait.h"

#include "PanelsFixture.h"

#include "data/tables/RefTables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lobby/WaitItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using hud::WndNewWait;
using hud::WndNewWaitMono;

// Reads the window through its singleton and its view at each call. V() dereferences mono, so a
// test may use it, or the helpers built on it, only while the view exists.
class JoiningTest : public panelstest::PanelsTest {
protected:
    static WndNewWait& W() { return WndNewWait::Instance(); }
    static WndNewWaitMono& V() { return *W().mono; }
    // Slot number -> the name it shows ("" while its name label is hidden).
    static std::vector<std::string> SlotNames() {
        std::vector<std::string> names;
        for (const match::BattlePersonInfo& slot : V()._infoList) {
            // A missing or hidden label gives "", so the result keeps one entry per slot and entry
            // i stands for slot i + 1.
            const engine::Text* name = slot.txtItemName.Get();
            names.push_back(name && name->gameObject().activeSelf() ? name->text() : "");
        }
        return names;
    }
    static int JoiningRows() {
        int rows = 0;
        // Counts direct children only, and only active ones, so a row that has been hidden or
        // removed no longer counts.
        for (engine::Transform* child : V().transform().children())
            if (child->gameObject().GetComponent<lobby::WaitItem>() && child->gameObject().activeSelf())
                ++rows;
        return rows;
    }
    static std::string Count() { return V().CheckNum->text(); }
    static float Fill() { return V().FillImage->fillAmount(); }
};

TEST_F(JoiningTest, TheLaunchersTenPlayersFillEverySlotOnceInADrawnOrder) {
    ASSERT_TRUE(W().mono);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(V().MissingControls().empty()) << V().MissingControls().front();
    std::vector<int> order;  // the slot each joined player got
    std::vector<std::string> joined;
    match::LaunchHooks& hooks = match::LaunchHooks::Get();
    // The init capture copies the hook already installed before the assignment replaces it. The
    // wrapper can then call the window's own handler and compare the slots on either side of that
    // call.
    hooks.waitUpdate = [&, window = hooks.waitUpdate](int model, const std::string& name,
                                                      const std::string& country) {
        const std::vector<std::string> before = SlotNames();
        window(model, name, country);
        const std::vector<std::string> after = SlotNames();
        // Records each slot whose shown name changed, numbered from 1. A join that changed two
        // slots, or none, would make order longer or shorter than joined, which the size check
        // after the run catches.
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) order.push_back(static_cast<int>(i) + 1);
        joined.push_back(name);
        // The full room is checked inside the hook, at the moment the tenth player arrives, before
        // the launcher can move on and change the window.
        if (joined.size() == 10u) {
            EXPECT_EQ(Count(), "10/10");
            EXPECT_FLOAT_EQ(Fill(), 1.0f);
            // Slots are read in slot order and joined is in arrival order, so both are sorted
            // before they are compared.
            std::vector<std::string> shown = SlotNames(), expected = joined;
            std::sort(shown.begin(), shown.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(shown, expected);
            // Ten joins have used up the list of free slot numbers.
            EXPECT_TRUE(W()._intList.empty());
        }
    };
    L().GameStartButton(match::RoomType::LavaRank);
    FramesUntil([&] { return joined.size() == 10u; }, 60 * 10);
    ASSERT_EQ(joined.size(), 10u);
    ASSERT_EQ(order.size(), 10u) << "each player changes exactly one slot";
    // A sorted copy shows that each of 1 to 10 came up once, while order keeps the arrival
    // sequence for the check that the slots were not simply taken in turn.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_NE(order, sorted) << "the slots are drawn, not taken in turn";
    EXPECT_EQ(joined.front(), "Tester");
}

TEST_F(JoiningTest, WithNoFreeSlotNothingIsFilledButTheJoiningRowStillShows) {
    struct Case {
        const char* name;
        int before;  // players joined after opening; -1: the window was never opened
    };
    // Both cases leave no slot to draw: in the first, ten joins have taken them all; in the
    // second, the window is closed and not opened again.
    for (const Case& c : {Case{"an eleventh player", 10}, Case{"before the window opens", -1}}) {
        SCOPED_TRACE(c.name);
        data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
        W().OnClose();
        if (c.before >= 0) W().OnOpen();
        // With before at -1 the loop body does not run, so the same line serves both cases.
        for (int i = 0; i < c.before; ++i) W().Update(1, "P" + std::to_string(i), "US");
        const std::vector<std::string> slots = SlotNames();
        // Rows of the earlier joins may still be showing, so the late player is checked as one row
        // more than this count.
        const int rows = JoiningRows();
        // Without this the second case could pass on the message logged in the first, as both use
        // the name Late.
        log->Clear();
        W().Update(2, "Late", "GB");
        EXPECT_EQ(SlotNames(), slots);
        EXPECT_TRUE(log->Contains("no free slot for Late")) << c.name;
        EXPECT_EQ(JoiningRows(), rows + 1);
        Seconds(0.5);  // the rows go by themselves
        EXPECT_EQ(JoiningRows(), 0);
    }
}

TEST_F(JoiningTest, TheCountAndItsBar) {
    struct Case {
        int num, total;
        float fill;
        const char* text;
    };
    // The last two cases have a maximum of 0: the text still shows the numbers as given, and the
    // bar stays at 0 instead of dividing by zero.
    for (const Case& c : {Case{0, 10, 0.0f, "0/10"}, Case{5, 10, 0.5f, "5/10"}, Case{10, 10, 1.0f, "10/10"},
                          Case{0, 0, 0.0f, "0/0"}, Case{3, 0, 0.0f, "3/0"}}) {
        W().RefreshNum(c.num, c.total);
        EXPECT_EQ(Count(), c.text);
        EXPECT_FLOAT_EQ(Fill(), c.fill) << c.text;
    }
}

TEST_F(JoiningTest, OpeningResetsTheRoomsSlotsOnlyInTheRankedAndSeasonRooms) {
    ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
    // Matches the 10 in the expected "0/10".
    net::Network::CurrentRoom()->SetMaxPlayers(10);
    struct Case {
        data::RoomType type;
        bool grid;
    };
    for (const Case& c : {Case{data::RoomType::LavaRank, true}, Case{data::RoomType::LaveSeason, true},
                          Case{data::RoomType::SoloRank, false}, Case{data::RoomType::TeamRank, false}}) {
        const int type = static_cast<int>(c.type);
        data::GameDataManager::SetRoomType(c.type);
        W().OnClose();
        // Zeroed for each case, so the 3 expected afterwards must come from this opening and not
        // from the one before.
        L().gameRoomCanReviveForAdsNum = 0;
        W().OnOpen();
        EXPECT_EQ(V().objList->activeSelf(), c.grid) << type;
        EXPECT_EQ(Count(), "0/10") << type;
        EXPECT_EQ(L().gameRoomCanReviveForAdsNum, 3) << type;
        EXPECT_EQ(V().txtWait_Language->text(), data::RefLanguageList::Instance().GetNewLanguage(100901));
        W().Update(1, "Joined", "US");
        if (c.grid) {
            // Each slot shows either its cover or its name, never both or neither: after one join,
            // one slot shows a name and the other nine their covers.
            for (const match::BattlePersonInfo& slot : V()._infoList)
                EXPECT_NE(slot.objCover->activeSelf(), slot.txtItemName->gameObject().activeSelf()) << type;
            W().OnClose();
            W().OnOpen();
            EXPECT_EQ(SlotNames(), std::vector<std::string>(10, "")) << "opening again clears the slots";
        }
    }
}

TEST_F(JoiningTest, ASlotShowsItsNameAsPlainTextAndNoIconWithoutAHeroRow) {
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
    W().OnOpen();
    // Slot numbers start at 1, so slot 4 is entry 3 of _infoList. The hero id 9999 has no row,
    // which must hide the icon but still uncover the slot and show the name.
    W().UpdateInfo(4, 9999, "<color=red>Bob</color>", "ZZ");
    const match::BattlePersonInfo& slot = V()._infoList[3];
    ASSERT_EQ(slot.index, 4);
    EXPECT_FALSE(slot.objCover->activeSelf());
    EXPECT_FALSE(slot.imgItemIcon->gameObject().activeSelf());
    EXPECT_FALSE(slot.txtItemName->supportRichText());
    EXPECT_EQ(slot.txtItemName->visibleText(), "<color=red>Bob</color>");
    EXPECT_EQ(slot.flagIcon->sprite(), nullptr) << "a flag without a sprite leaves the image empty";
    W().UpdateInfo(11, 1, "Nobody", "US");  // no such slot
    // The number 11 is past the last slot, so the name must not turn up in any of the ten.
    const std::vector<std::string> names = SlotNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("Nobody")), 0);
}

}  // namespace

// The results windows on the lobby layout, reached as the launcher reaches them: the lobby
// opens the window of the room type and fills it. Rows are copies of the template, the
// endless counter's meshes run up to their digits, and the hero tip shows after a loss.

#include "shop/WndNewResult.h"

#include "lobby/LobbyFixture.h"

#include "data/profile/GameDataManager.h"
#include "data/DataSeams.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "lobby/EventTriggerListener.h"
#include "lobby/MgrNewMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using data::GameDataManager;

namespace {

// Drives the results windows through the real lobby layout instead of calling them directly.
// OpenResults takes a room type and a record list, opens the matching window and fills its view;
// the tests then search the object tree for named controls and compare their text, active flags
// and texture offsets. Leaving a window pays the profile and closes it, which the next round
// relies on. Rows replaced by a new match vanish only at the end of a frame, so a frame must pass
// before they are counted.
class ResultsViewTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        shop::RegisterShop();  // before the lobby binds its windows
        LobbyTest::SetUp();
        data::LoadAllReferenceTables(nullptr);
        GameDataManager::SetPlayerID("me");
        GameDataManager::SetSystemLanguage("English");
    }
    // Ten full records, worst place first, so the windows have to sort them. Each has a country
    // for the flag, and only the local player's score follows kills.
    static std::vector<match::PlayerPrivateData> List(int place, int kills = 0) {
        std::vector<match::PlayerPrivateData> list;
        for (int p = 10; p >= 1; --p) {
            match::PlayerPrivateData r;
            r.Rank = p;
            r.PlayerID = p == place ? "me" : "robot" + std::to_string(p);
            r.NickName = p == place ? "Me" : "Bot" + std::to_string(p);
            r.Country = "US";
            r.PlayerScore = p == place ? kills : 1;
            list.push_back(r);
        }
        return list;
    }
    // Searches depth first with its own stack, hidden objects included, and returns null when
    // nothing matches. The last child is visited first, so among repeated names a later sibling
    // wins; controls inside rows are therefore read through the row helpers.
    engine::GameObject* Find(std::string_view window, std::string_view name) const {
        std::vector<engine::Transform*> stack{&ViewOf(window)->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject().name() == name) return &t->gameObject();
            for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        }
        return nullptr;
    }
    // The shown rows under the grid, in order (the hidden template excluded).
    std::vector<engine::GameObject*> Rows() const {
        std::vector<engine::GameObject*> rows;
        engine::Transform& grid = Find("WndNewResult", "objGrid")->transform();
        for (int i = 0; i < grid.childCount(); ++i)
            if (engine::GameObject& row = grid.GetChild(i)->gameObject(); row.activeSelf())
                rows.push_back(&row);
        return rows;
    }
    // Gives "?" when the row has no text of that name, so a missing control fails a comparison and
    // cannot pass for an empty text.
    static std::string TextOf(engine::GameObject* row, std::string_view name) {
        for (auto* text : row->GetComponentsInChildren<engine::Text>(true))
            if (text->gameObject().name() == name) return std::string(text->text());
        return "?";
    }
    // Looks at direct children only and reads the child's own flag, not its parents'. A missing
    // child also counts as not shown, so a false result alone does not prove that the control
    // exists.
    static bool ShownIn(engine::GameObject* row, std::string_view name) {
        for (int i = 0; i < row->transform().childCount(); ++i)
            if (engine::GameObject& c = row->transform().GetChild(i)->gameObject(); c.name() == name)
                return c.activeSelf();
        return false;
    }
};

TEST_F(ResultsViewTest, EveryResultsControlIsInTheLayout) {
    for (const char* window : {"WndNewResult", "WndNewResult2"}) {
        auto* view = ViewOf(window)->GetComponent<shop::WndNewResultMono>();
        ASSERT_NE(view, nullptr) << window;
        // Binding has to come first, because the list of missing controls is its result.
        view->EnsureBound();
        // The message part runs only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(view->MissingControls().empty()) << window << ": " << view->MissingControls().front();
        // The row template is a view of its own with its own bindings. A missing template gives
        // null here and fails the next assertion cleanly.
        auto* row = view->objItem ? view->objItem->GetComponent<shop::WndNewResultItemMono>() : nullptr;
        ASSERT_NE(row, nullptr) << window;
        row->EnsureBound();
        EXPECT_TRUE(row->MissingControls().empty()) << window;
    }
}

TEST_F(ResultsViewTest, TheLobbyOpensTheWindowAndMakesTenRowsFromTheTemplateOnce) {
    // Hero 3 is the highest reached, which makes hero 4 the next one in the tip checked at the
    // end.
    GameDataManager::SetPlayerMaxModelId(3);
    // The second match shows that the old rows are replaced: if they were kept, twenty would be
    // found.
    for (int match = 0; match < 2; ++match) {
        lobby::MgrNewMain::OpenResults(9, List(5));
        Frames(1);  // the last match's rows go at the end of the frame
        EXPECT_TRUE(Shown("WndNewResult"));
        const std::vector<engine::GameObject*> rows = Rows();
        ASSERT_EQ(rows.size(), 10u) << "match " << match;
        // The first three places carry a medal object instead of a number; from the fourth on the
        // number text is used, so index 6 reads "7".
        EXPECT_TRUE(ShownIn(rows[0], "objRank_1"));
        EXPECT_FALSE(ShownIn(rows[0], "txtOtherRankNum"));
        EXPECT_TRUE(ShownIn(rows[2], "objRank_3"));
        EXPECT_EQ(TextOf(rows[6], "txtOtherRankNum"), "7");
        EXPECT_EQ(TextOf(rows[6], "txtPlayerName"), "Bot7");
        // The toggle marks the local player, whose place 5 is index 4.
        EXPECT_TRUE(ShownIn(rows[4], "objToggle"));
        EXPECT_FALSE(ShownIn(rows[3], "objToggle"));
        EXPECT_TRUE(ShownIn(rows[4], "imgFlag"));
        EXPECT_EQ(TextOf(rows[9], "txtAddRank"),
                  data::RefMedalRankLevelList::Instance().GetDtByLevel(10)->rewards);
        // The player leaves through the window's own button, which pays what the place earned.
        const int diamonds = GameDataManager::PlayerCurrencyCT();
        // Read before the click, to be compared with what the balance gains.
        const int earned = shop::WndNewResult::Instance()._addCurrency;
        ASSERT_GT(earned, 0);
        ASSERT_TRUE(Find("WndNewResult", "objReturn")->activeSelf());
        // Clicks the control itself, so the wiring from the layout button to the window is tested
        // along with the payment.
        lobby::EventTriggerListener::Get(Find("WndNewResult", "objReturn"))->Click();
        EXPECT_FALSE(Shown("WndNewResult"));
        EXPECT_EQ(GameDataManager::PlayerCurrencyCT(), diamonds + earned);
    }
    // A lost place with heroes left to reach: the tip shows the reached hero beside the next.
    const auto& heroes = data::RefModelList::Instance();
    // The window is closed by now, but its shown data still holds the last match.
    EXPECT_EQ(shop::WndNewResult::Instance().shown.tips,
              (std::vector<std::string>{heroes.GetDataByID(3)->IconName, heroes.GetDataByID(4)->IconName,
                                        heroes.GetDataByID(3)->IconName}));
    EXPECT_TRUE(Find("WndNewResult", "objPanelTips")->activeSelf());
}

TEST_F(ResultsViewTest, TheEndlessCounterRunsEachDigitMeshToItsOffset) {
    struct Case {
        int kills;
        int digits[3];
    };
    // Covers padding (7 becomes 0, 0, 7), an ordinary count (150 becomes 1, 5, 0) and the cap
    // (1234 becomes 9, 9, 9).
    const Case cases[] = {{0, {0, 0, 0}}, {150, {1, 5, 0}}, {1234, {9, 9, 9}}, {7, {0, 0, 7}}};
    const char* names[] = {"scorNum_01", "scorNum_02", "scorNum_03"};
    // A digit is chosen by sliding the mesh's texture, so the vertical offset tells which one is
    // visible.
    auto offset = [&](int i) {
        return Find("WndNewResult2", names[i])
            ->GetComponent<engine::MeshRenderer>()
            ->material()
            ->mainTextureOffset()
            .y;
    };
    for (const Case& c : cases) {
        float before[3];
        // The meshes keep the digits of the previous case, so the starting point is measured and
        // not assumed to be zero.
        for (int i = 0; i < 3; ++i) before[i] = offset(i);
        lobby::MgrNewMain::OpenResults(10, List(4, c.kills));
        EXPECT_TRUE(Shown("WndNewResult2"));
        Frames(12);  // 0.2 s: the counter has not started
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(offset(i), before[i]) << c.kills;
        // Three more seconds at 60 frames each let all three digits come to rest before they are
        // compared.
        Frames(60 * 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(offset(i), shop::WndNewResult2::ReturnFloatByIndex(c.digits[i]))
                << c.kills << " digit " << i;
        // Leaves the window so that the next case opens it anew.
        shop::WndNewResult2::Instance().OnClickReturn();
        Frames(1);
    }
}

}  // namespace

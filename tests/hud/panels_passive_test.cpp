// The passive panel of the hero's HUD layout: which passives the pick may offer (by the owned
// count's allowed types, and no id owned three times), a pool smaller than the three widgets,
// the third pick of a group earning the combination (applied after the pick, through the
// hero's remote call, and shown for 1.5 s), and the owned rows of four.

#include "hud/PassiveUI.h"

#include "PanelsFixture.h"

#include "characters/PlayerCtrl.h"
#include "data/tables/SkillTables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "hud/PlayerButtonEventReg.h"
#include "net/NetworkView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using characters::PlayerCtrl;
using hud::PassiveSkillInfoMono;
using hud::PassiveUI;
using hud::SkillPassiveCompoent;
using Ids = std::vector<std::string>;

// Builds the real HUD layout and a robot hero in an offline room, so a pick can go through the
// hero's remote call without a server. The hero stands outside the HUD object, and destroying the
// HUD leaves its passive list intact.
class PassiveTest : public panelstest::PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        net::Network::SetOfflineMode(true);
        ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
        engine::GameObject* hud = engine::UiLayout::Instantiate("PlayerJoyStickPrefab", &canvas->transform());
        ASSERT_NE(hud, nullptr);
        hudObject = hud;
        panel = hud->GetComponentInChildren<PassiveUI>(true);
        ASSERT_NE(panel, nullptr);
        engine::GameObject* go = engine::GameObject::Create("hero");
        go->AddComponent<net::NetworkView>()->SetViewID(41);
        hero = go->AddComponent<PlayerCtrl>();
        hero->SetOwnerID("player-1");
        hero->SetIsRobot(true);  // an owner-less human copy would leave the room at its start
        hero->Init();
        // The panel is bound last, once the hero has its own data set up.
        panel->Init(hero);
        data::RefPassiveDataList::Instance().Clear();
    }
    // A reference to the hero's own list: tests write it directly to set up a state without going
    // through picks.
    Ids& Owned() { return hero->ppData()->PassiveSkillList; }
    static Ids IdsOf(const std::vector<data::PassiveData*>& rows) {
        Ids ids;
        for (const data::PassiveData* row : rows) ids.push_back(row->Id);
        return ids;
    }
    std::vector<SkillPassiveCompoent*> ShownChoices() const {
        std::vector<SkillPassiveCompoent*> shown;
        for (auto& ref : panel->_randomPassiveSkillList)
            if (ref && ref->gameObject().activeSelf()) shown.push_back(ref.Get());
        return shown;
    }
    std::vector<PassiveSkillInfoMono*> Rows() const {
        std::vector<PassiveSkillInfoMono*> rows;
        // Rows already marked for destruction are skipped, because they can stay children until
        // the frame ends. The rebuild is checked without a frame in between, and counting its old
        // rows as well would give more than the three expected.
        for (engine::Transform* t : panel->Grid->transform().children())
            if (auto* row = t->gameObject().GetComponent<PassiveSkillInfoMono>();
                row && !t->gameObject().IsDestroyRequested())
                rows.push_back(row);
        return rows;
    }
    static int FilledSlots(const PassiveSkillInfoMono& row) {
        int n = 0;
        // Counts the active labels among the row's four, so a hidden label in the middle lowers
        // the count without ending it.
        for (const engine::Ref<engine::Text>* name : {&row.Name1, &row.Name2, &row.Name3, &row.Name4})
            if ((*name)->gameObject().activeSelf()) ++n;
        return n;
    }

    engine::GameObject* hudObject = nullptr;
    PassiveUI* panel = nullptr;
    PlayerCtrl* hero = nullptr;
};

TEST_F(PassiveTest, ThePoolFollowsTheOwnedPassives) {
    EXPECT_TRUE(panel->MissingControls().empty()) << panel->MissingControls().front();
    struct Case {
        Ids owned;
        Ids pool;
    };
    // Owned entries go in groups of four, three picks and a combination, so the count picks the
    // rule: 0, 1 and 2 owned stand before the first, second and third pick, and 3 offers nothing.
    // With 4 owned a new group starts, and the last case gets the four first types less S1, which
    // is already owned three times.
    const Case cases[] = {
        {{}, {"S1", "S2", "S3", "S4"}},                  // a group's first pick: every first type
        {{"S1"}, {"S1", "S2", "S3", "S4"}},              // the second: what follows fire
        {{"S1", "S3"}, {"S1", "S2"}},                    // the third: only two types complete it
        {{"S1", "S1"}, {"S1", "S2"}},                    // an id owned twice is still offered
        {{"S1", "S1", "S2"}, {}},                        // after a group's third pick: nothing
        {{"S1", "S1", "S1", "P1"}, {"S2", "S3", "S4"}},  // owned three times: no more
    };
    for (const Case& c : cases) {
        Owned() = c.owned;
        // The vectors are compared in order, so the pool must also list its rows in the expected
        // sequence.
        EXPECT_EQ(IdsOf(panel->GetRandomPassivePool(hero)), c.pool) << c.owned.size() << " owned";
    }
}

TEST_F(PassiveTest, ThePickOffersWhatThePoolHoldsAndHidesTheOtherWidgets) {
    struct Case {
        Ids owned;
        size_t shown;
    };
    // The pools here hold 4, 2 and 0 passives. With three widgets that shows 3, 2 and 0 choices,
    // and with none the whole choice object is hidden.
    for (const Case& c : {Case{{}, 3u}, Case{{"S1", "S3"}, 2u}, Case{{"S1", "S1", "S2"}, 0u}}) {
        Owned() = c.owned;
        panel->InitPassiveSkill();
        panel->CreateRandomSkill(hero);
        const std::vector<SkillPassiveCompoent*> shown = ShownChoices();
        EXPECT_EQ(shown.size(), c.shown) << c.owned.size() << " owned";
        EXPECT_EQ(panel->_randomPassiveObj->activeSelf(), c.shown > 0);
        // Offering choices does not add to the owned list, so asking for the pool again gives the
        // set the choices were drawn from.
        const Ids pool = IdsOf(panel->GetRandomPassivePool(hero));
        Ids offered;
        for (SkillPassiveCompoent* w : shown) {
            ASSERT_NE(w->PassiveDt(), nullptr);
            EXPECT_EQ(w->PlayerCtrl(), hero);
            EXPECT_EQ(w->skillName->text(), w->PassiveDt()->Name);
            offered.push_back(w->PassiveDt()->Id);
        }
        // std::unique finds only neighbouring duplicates, so the ids have to be sorted first.
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(std::unique(offered.begin(), offered.end()), offered.end()) << "drawn without repetition";
        for (const std::string& id : offered) EXPECT_NE(std::find(pool.begin(), pool.end(), id), pool.end());
    }
}

TEST_F(PassiveTest, TheThirdPickOfAGroupEarnsTheCombinationAfterThePick) {
    struct Case {
        Ids owned;
        std::string pick;
        Ids after;
        std::string shown;  // the combination on show ("" none)
    };
    // Whether a pick is a third one follows from the owned count: 2 in the first three cases, and
    // 6 in the last, which is 2 into the second group. There the group S2, S1, S1 earns P9, and
    // the earlier group with its P2 plays no part.
    const Case cases[] = {
        {{"S1", "S1"}, "S2", {"S1", "S1", "S2", "P2"}, "P2"},
        {{"S4", "S3"}, "S1", {"S4", "S3", "S1", "P29"}, "P29"},
        {{"S1", "S1"}, "S3", {"S1", "S1", "S3"}, ""},  // the table has no such combination
        {{"S1"}, "S3", {"S1", "S3"}, ""},              // not a third pick
        {{"S1", "S1", "S2", "P2", "S2", "S1"}, "S1", {"S1", "S1", "S2", "P2", "S2", "S1", "S1", "P9"}, "P9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick + " after " + std::to_string(c.owned.size()));
        data::RefPassiveDataList::Instance().Clear();
        Owned() = c.owned;
        // Hidden beforehand, so that finding it active later proves this pick showed it.
        panel->CombinePassive->gameObject().SetActive(false);
        SkillPassiveCompoent* widget = panel->_randomPassiveSkillList[0].Get();
        // The pick is put straight on the widget instead of being drawn, so a case can use a
        // passive the pool would not offer, such as S1 in the last case, already owned three
        // times.
        widget->SetRefSkill(data::RefPassiveDataList::Instance().GetDataByID(c.pick), hero);
        // The choice object and the hero's flag are put in the state of an open pick, so the
        // checks below show that selecting closes both.
        panel->_randomPassiveObj->SetActive(true);
        hero->_isCreateRandomSkill = true;
        // The panel is given only the button and has to find the widget, and so the passive, from
        // it.
        panel->SelectPassiveSkill(widget->skillButton.Get());
        EXPECT_FALSE(panel->_randomPassiveObj->activeSelf());
        EXPECT_FALSE(hero->_isCreateRandomSkill);
        // No frame has run since the pick: the passive and any combination must be in the list, in
        // that order, when the call returns.
        EXPECT_EQ(Owned(), c.after);
        if (c.shown.empty()) continue;
        ASSERT_TRUE(panel->CombinePassive->gameObject().activeSelf());
        EXPECT_EQ(panel->CombinePassive->PassiveDt()->Id, c.shown);
        // 1.4 s is just short of the 1.5 s on show, and the further 0.2 s makes 1.6 s, just past
        // it.
        Seconds(1.4);
        EXPECT_TRUE(panel->CombinePassive->gameObject().activeSelf());
        Seconds(0.2);
        EXPECT_FALSE(panel->CombinePassive->gameObject().activeSelf());
    }
}

TEST_F(PassiveTest, TheCombinationsHideFindsNothingToDoOnceTheHudIsGone) {
    Owned() = {"S1", "S1"};
    SkillPassiveCompoent* widget = panel->_randomPassiveSkillList[0].Get();
    widget->SetRefSkill(data::RefPassiveDataList::Instance().GetDataByID("S2"), hero);
    panel->SelectPassiveSkill(widget->skillButton.Get());
    ASSERT_TRUE(panel->CombinePassive->gameObject().activeSelf());
    // The pointer is copied now because the panel that holds it is destroyed with the HUD, and the
    // test still has to look for this timer afterwards.
    core::TimerSystem::TimerPtr hide = panel->_combineTimer;
    ASSERT_TRUE(hide);
    engine::Destroy(hudObject);  // the match ends under it
    Frames(1);
    // Runs past the 1.5 s, so the hide falls due while its panel no longer exists. It must then
    // have left the timer list.
    Seconds(2.0);
    const auto& timers = core::TimerSystem::Inst()->list();
    EXPECT_EQ(std::find(timers.begin(), timers.end(), hide), timers.end());
    EXPECT_EQ(Owned(), (Ids{"S1", "S1", "S2", "P2"}));
}

TEST_F(PassiveTest, OwnedPassivesFillRowsOfFourWithTheCombinationsDescription) {
    // Nine ids make rows of 4, 4 and 1. P2 is the fourth entry and P29 the eighth, so each
    // combination closes a row and gives it its description.
    const Ids ids = {"S1", "S1", "S2", "P2", "S3", "S4", "S1", "P29", "S2"};
    data::RefPassiveDataList& table = data::RefPassiveDataList::Instance();
    for (const std::string& id : ids) {
        // The list and the panel grow in step, so the rows added one by one can be held against
        // those rebuilt from the list.
        Owned().push_back(id);
        panel->AddUIPassive(*table.GetDataByID(id));
    }
    // The same checks serve both ways of building the rows. An ASSERT that fails in here leaves
    // only the lambda, and the test goes on.
    auto check = [&](const char* how) {
        const std::vector<PassiveSkillInfoMono*> rows = Rows();
        ASSERT_EQ(rows.size(), 3u) << how;
        EXPECT_EQ(FilledSlots(*rows[0]), 4) << how;
        EXPECT_EQ(FilledSlots(*rows[1]), 4) << how;
        EXPECT_EQ(FilledSlots(*rows[2]), 1) << how;
        EXPECT_EQ(rows[0]->Name4->text(), table.GetDataByID("P2")->Name) << how;
        // S4 is the sixth id, which puts it second in the second row.
        EXPECT_EQ(rows[1]->Name2->text(), table.GetDataByID("S4")->Name) << how;
        EXPECT_TRUE(rows[0]->Txt_Des->gameObject().activeSelf()) << how;
        EXPECT_EQ(rows[1]->Txt_Des->text(), table.GetDataByID("P29")->Description) << how;
        // The last row holds only S2 and has no combination yet, so its description stays hidden.
        EXPECT_FALSE(rows[2]->Txt_Des->gameObject().activeSelf()) << how;
    };
    check("added one by one");
    panel->UpdateMyPassiveSkillList();
    check("rebuilt from the list");
    Owned().insert(Owned().begin() + 1, "NoSuchPassive");  // keeps its place, shows nothing
    panel->UpdateMyPassiveSkillList();
    // Ten entries still need three rows. The first now covers S1, the unknown id, S1 and S2, so
    // three of its four labels show.
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(FilledSlots(*Rows()[0]), 3);
}

TEST_F(PassiveTest, ThePanelIsTheBattleControlsPassivePanel) {
    auto* reg = hudObject->GetComponentInChildren<hud::PlayerButtonEventReg>(true);
    ASSERT_NE(reg, nullptr);
    // The battle controls must refer to the very panel that SetUp found in the layout, not to a
    // second one.
    EXPECT_EQ(reg->PassivePanel.Get(), panel);
}

}  // namespace

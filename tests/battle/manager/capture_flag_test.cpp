// Capture towers in a running match whose local hero plays on side 1: one launcher call per
// full second in a zone (restarting on re-entry), the battle manager's registry refusing a
// second tower of a number, and the marker's bars and lights from neutral through held.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/items/CaptureFlagSystem.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/physics/Collider.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/NetworkView.h"

namespace {

using battle::CaptureFlagSystem;
using battle::TowerPointCtrl;

// Plays a real lava rank match just far enough to get a local hero, then works on hand-made towers
// placed away from the arena. Time the hero spends in a zone becomes seconds stored in the room
// per team and tower number, and the marker's bars and lights are drawn from such points. The
// tests enter that path at different places: by moving the hero, through the manager's RPC, and by
// giving points straight to the marker.
class CaptureFlagTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        L().GameStartButton(match::RoomType::LavaRank);
        FramesUntil([&] { return characters::PlayerCtrl::LocalPlayerInstance() != nullptr; }, 60 * 8);
        ASSERT_NE(Local(), nullptr);
        Local()->ppData()->TeamID = 1;
        // The towers stand at height 10 with zones 4 high, so a falling hero would leave the
        // trigger before its seconds were counted.
        Local()->Gravity = 0.0f;
        L().teamColor_Dic = {{1, "00FF00FF"}, {2, "FF0000FF"}, {3, "AA00FFFF"}};
    }
    static characters::PlayerCtrl* Local() { return characters::PlayerCtrl::LocalPlayerInstance(); }
    // Builds a tower with a 3 x 4 x 3 trigger, so a hero moved 20 units aside is well outside it.
    // Each light gets its own object, so a test can tell which one is lit.
    CaptureFlagSystem* Tower(int number, const engine::Vec3& at, const std::string& name = "Tower") {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vec3(3.0f, 4.0f, 3.0f));
        box->SetIsTrigger(true);
        auto* tower = go->AddComponent<CaptureFlagSystem>();
        tower->flagNum = number;
        tower->TowerPointPrefab = "UI/TowerPoint";
        for (auto* light : {&tower->TowerLight_White, &tower->TowerLight_Green, &tower->TowerLight_Red,
                            &tower->TowerLight_Purple, &tower->InCapturedLight})
            *light = engine::GameObject::Create("Light");
        return tower;
    }
    // Reads a team's stored seconds for one tower; a tower without an entry counts as 0. This name
    // hides the inherited Seconds that lets time pass, so the using declaration below brings it
    // back: Seconds(2.5) waits, Seconds(1, 2) reads.
    static int Seconds(int team, int flag) {
        const net::IntIntMap points =
            match::RoomDataExtensions::GetCaptureFlagTime_Dic(*net::Network::CurrentRoom(), team);
        auto it = points.find(flag);
        return it == points.end() ? 0 : it->second;
    }
    using battletest::BattleTest::Seconds;
    const engine::Vec3 away{40.0f, 10.0f, 40.0f};
};

// The first stay of 2.5 s stores 2 and the second of 1.5 s adds 1, giving 3. Had the leftover half
// second been kept, 0.5 + 1.5 would have added 2 and given 4.
TEST_F(CaptureFlagTest, EachFullSecondInTheZoneAddsOneAndReEntryStartsAgain) {
    CaptureFlagSystem* tower = Tower(2, away);
    Frames(2);
    Local()->transform().SetPosition(away);
    Seconds(2.5);
    EXPECT_EQ(Seconds(1, 2), 2);
    Local()->transform().SetPosition(away + engine::Vec3(20.0f, 0.0f, 0.0f));
    Seconds(1.0);
    EXPECT_EQ(Seconds(1, 2), 2) << "nothing while away";
    Local()->transform().SetPosition(away);
    Seconds(1.5);
    EXPECT_EQ(Seconds(1, 2), 3) << "the half second before leaving does not count";
    // The marker shows the local team's seconds on the first bar.
    Local()->transform().SetPosition(away + engine::Vec3(20.0f, 0.0f, 0.0f));
    // The hero has stepped off first, so the stored count stands still while the bar catches up
    // with it.
    Seconds(0.6);
    TowerPointCtrl* marker = tower->myTower.Get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->InitDown);
    EXPECT_NEAR(marker->BarFill(1), TowerPointCtrl::GetFillAmount(Seconds(1, 2)), 1e-4f);
}

TEST_F(CaptureFlagTest, ASecondTowerOfANumberIsRefusedAndUnknownNumbersAreIgnored) {
    CaptureFlagSystem* first = Tower(3, away, "TowerA");
    CaptureFlagSystem* second = Tower(3, away + engine::Vec3(0.0f, 0.0f, 30.0f), "TowerB");
    Frames(3);
    battle::MyGameManager& mgr = *battle::MyGameManager::Instance();
    EXPECT_EQ(mgr.flagSysDict.at(3).Get(), first);
    EXPECT_TRUE(log->Contains(std::string(battle::MyGameManager::kDuplicateFlag) + "TowerB"));
    net::NetworkView* view = net::NetworkView::Get(mgr.gameObject());
    view->SendRpc(battle::MyGameManager::Method_RPC_RefreshFlagShow, net::RpcTarget::All, 9, 1, 5, false);
    // The first argument is the tower number: 9 belongs to no tower, while 3 reaches only the
    // registered one, whose bar for team 1 goes to 5 points.
    view->SendRpc(battle::MyGameManager::Method_RPC_RefreshFlagShow, net::RpcTarget::All, 3, 1, 5, false);
    Seconds(0.6);
    EXPECT_NEAR(first->myTower->BarFill(1), 0.66f, 1e-4f);
    EXPECT_NEAR(second->myTower->BarFill(1), 0.5f, 1e-4f) << "its marker runs but hears nothing";
}

TEST_F(CaptureFlagTest, TheMarkerGoesFromNeutralThroughContestedToHeldAndBack) {
    CaptureFlagSystem* tower = Tower(4, away);
    Frames(3);
    TowerPointCtrl& marker = *tower->myTower;
    ASSERT_TRUE(marker.InitDown);
    EXPECT_TRUE(marker.nobodyRoot_Trans->activeSelf());
    EXPECT_TRUE(tower->TowerLight_White->activeSelf());
    struct Step {
        const char* name;
        int team, point;
        bool nobody;
        float fill1, fill2;
        bool held;
    };
    // The marker keeps its state between rows, so their order matters. The expected fills are 0.5
    // + 0.032 per point: 4 points give 0.628, 9 give 0.788, 10 give 0.82. Holding starts at 10
    // points and survives the drop to 5.
    const Step steps[] = {
        {"below one shows nothing new", 2, 0, true, 0.5f, 0.5f, false},
        {"team 2 contests", 2, 4, false, 0.5f, 0.628f, false},
        {"team 1 contests on its own bar", 1, 9, false, 0.788f, 0.628f, false},
        {"team 1 takes it", 1, 10, false, 0.82f, 0.82f, true},
        {"team 2 wears it down: all bars follow", 1, 5, false, 0.66f, 0.66f, true},
        {"back to nobody", 1, 0, true, 0.5f, 0.5f, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The last argument is true only for the final row; the first row also has 0 points, but
        // for team 2.
        marker.SetPoint(s.team, s.point, s.point == 0 && s.nobody && s.team == 1);
        Seconds(0.8);
        EXPECT_EQ(marker.nobodyRoot_Trans->activeSelf(), s.nobody);
        EXPECT_NEAR(marker.BarFill(1), s.fill1, 1e-3f);
        EXPECT_NEAR(marker.BarFill(2), s.fill2, 1e-3f);
        EXPECT_EQ(marker.InCapture, s.held);
        EXPECT_EQ(tower->InCapturedLight->activeSelf(), s.held);
        EXPECT_EQ(tower->TowerLight_Green->activeSelf(), s.held) << "the local team's light";
        EXPECT_EQ(tower->TowerLight_White->activeSelf(), !s.held);
    }
}

}  // namespace

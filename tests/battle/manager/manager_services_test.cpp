// The battle manager's own services in a running lava match: name colours, the ping label,
// the "DropArea" call relayed to the mode, the skill bursts, and leaving the match when the application comes
// back from the background (but not after a rewarded video); the bean map.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "BattleFixture.h"
#include "battle/modes/GameModeManager.h"
#include "characters/PlayerCtrl.h"
#include "data/profile/GameDataManager.h"
#include "core/events/ModeMsg.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "battle/MyGameMgr_Extensions.h"
#include "engine/render/Animator.h"
#include "hud/DeathPanel.h"
#include "hud/WndNewHandGuide.h"
#include "net/Network.h"
#include "net/NetworkView.h"
#include "net/Rpc.h"
#include "core/json/JsonUtilityPlus.h"
#include "skills/events/SkillParameterData.h"

namespace {

// Every test here drives the battle manager through its public methods and reads the result from
// its public fields, the room, the mode's event table or a listener placed on a hero. Most start
// with EnterLavaMatch, which presses the battle button, steps frames until the lava scene is
// active and hands back the manager singleton. Timed effects are seen by stepping simulated time,
// while relayed calls are checked with no frame in between. Room type is static state shared with
// the rest of the program, so the test that switches it puts it back.
class ManagerServicesTest : public battletest::BattleTest {
protected:
    // The reference is only good while the match lasts, because the manager goes away with it. The
    // wait has a limit, and the singleton is dereferenced right after it, so callers rely on the
    // scene loading in time.
    battle::MyGameManager& EnterLavaMatch() {
        L().GameStartButton(match::RoomType::LavaRank);
        FramesUntil([&] { return E().scenes().GetActiveScene().name == "KorrBasics_Room_30001"; }, 60 * 8);
        Frames(2);
        return *battle::MyGameManager::Instance();
    }
};

TEST_F(ManagerServicesTest, TenDifferentNameColoursThenWhite) {
    battle::MyGameManager& mgr = EnterLavaMatch();
    // A set keeps equal colours once, so a size of ten after ten draws means no colour came up
    // twice.
    std::set<std::tuple<float, float, float>> seen;
    // The heroes of the match have taken theirs already: start again from the full list.
    mgr.ColorList = battle::MyGameManager().ColorList;
    for (int i = 0; i < 10; ++i) {
        engine::Color c = mgr.GetNameColor();
        seen.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(seen.size(), 10u);
    // The ten draws have used up the refilled list, so this eleventh one gets plain white rather
    // than a colour already given out.
    engine::Color white = mgr.GetNameColor();
    EXPECT_FLOAT_EQ(white.r, 1.0f);
    EXPECT_FLOAT_EQ(white.g, 1.0f);
    EXPECT_FLOAT_EQ(white.b, 1.0f);
}

TEST_F(ManagerServicesTest, PingLabelStaysWithinItsRange) {
    EnterLavaMatch();
    std::set<int> values;
    // The match may end (the local hero burns) and take its manager with it: sample while it lasts.
    for (int i = 0; i < 40; ++i) {
        Seconds(2.05);
        // The singleton is read afresh on each pass, since a reference kept from before the loop
        // would dangle once the match ends.
        const battle::MyGameManager* mgr = battle::MyGameManager::Instance();
        if (!mgr) break;
        values.insert(mgr->PingValue());
    }
    // The set is ordered, so its first and last entries are the lowest and highest samples. Both
    // ends, 20 and 52, are allowed, and more than five distinct values show that the label keeps
    // changing.
    EXPECT_GE(*values.begin(), 20);
    EXPECT_LE(*values.rbegin(), 52);
    EXPECT_GT(values.size(), 5u);
}

TEST_F(ManagerServicesTest, DropAreaCallReachesTheModesTable) {
    battle::MyGameManager& mgr = EnterLavaMatch();
    auto* mode = battle::GameModeManager::Instance()->GameMode();
    std::vector<std::pair<int, int>> heard;
    mode->Notify()->add<int, int>(core::ModeMsg::DropArea, [&](int state, int plan) {
        heard.push_back({state, plan});
    });
    net::NetworkView* view = net::NetworkView::Get(mgr.gameObject());
    ASSERT_NE(view, nullptr);
    // Sending to All includes the sender, and the local call runs before SendRpc returns, so the
    // listener must already be registered. The arguments keep their order: 2 arrives as the state
    // and 3 as the plan.
    view->SendRpc(battle::MyGameManager::Method_DropArea, net::RpcTarget::All, 2, 3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(2, 3));
}

TEST_F(ManagerServicesTest, ComingBackFromTheBackgroundLeavesTheMatchUnlessAVideoPlayed) {
    battle::MyGameManager& mgr = EnterLavaMatch();
    // The flag excuses a single return: the first one keeps the room and clears it, so the second,
    // equally long, leaves the match.
    mgr.LookAds = true;
    E().SimulateBackground(5.0);
    EXPECT_TRUE(net::Network::InRoom());
    EXPECT_FALSE(mgr.LookAds);
    E().SimulateBackground(5.0);
    EXPECT_FALSE(net::Network::InRoom());
    // The room is left at once, but the menu scene needs frames to become active.
    Frames(2);
    EXPECT_EQ(E().scenes().GetActiveScene().name, "Scene_Ui_New");
}

}  // namespace

namespace {

TEST_F(ManagerServicesTest, TheTutorialHintSetsTheHandGuidesStepAndAgainAfterASceneChange) {
    auto* guide = engine::GameObject::Create("Guide")->AddComponent<battle::MyGameMgr_Extensions_LavaGuide>();
    guide->SetStep(2);
    EXPECT_EQ(hud::WndNewHandGuide::GuideAnimator()->GetInteger("step"), 2);
    // Destroying the animator's object does to the guide what a scene change would. After the
    // frame, SetStep(3) has to reach a live animator, so a pointer kept from the first call would
    // not do.
    engine::Destroy(&hud::WndNewHandGuide::GuideAnimator()->gameObject());
    Frames(1);
    guide->SetStep(3);
    EXPECT_EQ(hud::WndNewHandGuide::GuideAnimator()->GetInteger("step"), 3);
}

TEST_F(ManagerServicesTest, DeathPanelIsMadeOnceAndItsLeaveActionLeavesTheRoom) {
    battle::MyGameManager& mgr = EnterLavaMatch();
    int revived = 0;
    mgr.Death([&] { ++revived; });
    engine::GameObject* panel = mgr.DeathPanelObject();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ParentObject()->name(), "Ins_Layer_Top_3");
    // Hiding the panel first makes the next Death call prove both that the same object is reused
    // and that it is shown again.
    panel->SetActive(false);
    mgr.Death([&] { revived += 10; });
    EXPECT_EQ(mgr.DeathPanelObject(), panel);
    EXPECT_TRUE(panel->activeSelf());
    auto* dp = panel->GetComponent<hud::DeathPanel>();
    ASSERT_NE(dp, nullptr);
    dp->Reborn();
    // The second Death call replaced the first callback. Had both been kept, the total would be
    // 11, and had the first one won, it would be 1.
    EXPECT_EQ(revived, 10);
    dp->Leave();
    EXPECT_FALSE(net::Network::InRoom());
}

}  // namespace

namespace {

TEST_F(ManagerServicesTest, BeansAreMappedOutsideTheLavaRoomsUnderTheirIds) {
    battle::MyGameManager& mgr = EnterLavaMatch();
    // The local hero's owner id begins the keys of the death beans checked below, so the hero must
    // exist first.
    FramesUntil([] { return characters::PlayerCtrl::LocalPlayerInstance() != nullptr; }, 60);
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    ASSERT_NE(local, nullptr);
    // A lava room drops nothing, death or not.
    mgr.CreateBeans(3, 0, engine::Vec3(0.0f), false);
    mgr.CreateBeans(2, 0, engine::Vec3(0.0f), true);
    Frames(1);
    EXPECT_TRUE(mgr.AllBeansPosDic.empty());

    data::GameDataManager::SetRoomType(data::RoomType::SoloRank);
    // This counter holds the last id used: from 40, three beans take 41, 42 and 43, and it ends at
    // 43.
    mgr.beanCreateID = 40;
    mgr.CreateBeans(3, 0, engine::Vec3(0.0f), false);
    Frames(1);
    EXPECT_EQ(mgr.beanCreateID, 43);
    for (const char* id : {"41", "42", "43"}) EXPECT_TRUE(mgr.AllBeansPosDic.count(id)) << id;

    L().gameTimeInt = 57;
    // This counter holds the next number to use, unlike beanCreateID. A death bean's key is the
    // owner id, the game time and this number, so two beans at time 57 end in _57_4 and _57_5 and
    // leave 6.
    mgr.deathBeanCreateCount = 4;
    const engine::Vec3 at(3.0f, 0.0f, -2.0f);
    mgr.CreateBeans(2, 0, at, true);
    Frames(1);
    EXPECT_EQ(mgr.deathBeanCreateCount, 6);
    for (const char* n : {"_57_4", "_57_5"}) {
        auto it = mgr.AllBeansPosDic.find(local->OwnerID() + n);
        ASSERT_NE(it, mgr.AllBeansPosDic.end()) << n;
        // Map positions are flat, with y holding the world z. Beans scatter up to 2.5 on each
        // axis, so here x lies between 0.5 and 5.5 and z between -4.5 and 0.5.
        EXPECT_LE(std::abs(it->second.x - at.x), 2.5f);
        EXPECT_LE(std::abs(it->second.y - at.z), 2.5f);
    }

    // A stale map request and one whose arrays differ change nothing.
    const size_t known = mgr.AllBeansPosDic.size();
    // The first request carries counter 10, behind the current 43. The second carries 43 but names
    // two ids with a single position, so it is dropped whole and not even bean 44 is added.
    mgr.MyManagerAddBeans({"7"}, {{1.0f, 1.0f}}, "", 10, 0, false, engine::Vec3(0.0f));
    mgr.MyManagerAddBeans({"44", "45"}, {{1.0f, 1.0f}}, "", 43, 0, false, engine::Vec3(0.0f));
    EXPECT_EQ(mgr.AllBeansPosDic.size(), known);
    EXPECT_EQ(mgr.beanCreateID, 43);
    data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
}

}  // namespace

namespace {

// Keeps the skill casts that reach its object.
class CastSpy : public engine::Component, public net::RpcReceiver {
public:
    std::string_view TypeName() const override { return "CastSpy"; }
    CastSpy() {
        // The spy sits on the hero's own object, so skill calls sent to that hero reach this
        // handler too. Parsing the JSON back lets the tests compare fields instead of text.
        RegisterRpcFunction<std::string>("RPC_SkillAction", [this](std::string json) {
            casts.emplace_back(core::JsonUtilityPlus::ToObjectFromJS(json));
        });
    }
    std::vector<skills::SkillParameterData> casts;
};

TEST_F(ManagerServicesTest, SkillNineThousandOneBurstsFiveShotsNearItsStart) {
    battle::MyGameManager& mgr = EnterLavaMatch();
    FramesUntil([] { return characters::PlayerCtrl::LocalPlayerInstance() != nullptr; }, 60);
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    ASSERT_NE(local, nullptr);
    auto* spy = local->gameObject().AddComponent<CastSpy>();
    skills::SkillParameterData shot;
    shot.skillID = 9001;
    shot.bornV3 = engine::Vec3(4.0f, 1.0f, -3.0f);
    mgr.CustomSkill9001(shot, local);
    EXPECT_EQ(spy->casts.size(), 1u) << "the first shot leaves at once";
    Seconds(0.25);
    // Shots leave at 0, 0.1 and 0.2 s, which makes three by 0.25 s. The last two follow at 0.3 and
    // 0.4 s, and the long wait afterwards shows that the burst stops at five.
    EXPECT_EQ(spy->casts.size(), 3u) << "then one every 0.1 s";
    Seconds(1.0);
    ASSERT_EQ(spy->casts.size(), 5u);
    for (const skills::SkillParameterData& c : spy->casts) {
        EXPECT_EQ(c.skillID, 9001);
        // Each shot is shifted by at most 0.5 on x and z, while the height stays exact. The start
        // at x 4 may therefore become anything from 3.5 to 4.5.
        EXPECT_LE(std::abs(c.bornV3.x - 4.0f), 0.5f);
        EXPECT_FLOAT_EQ(c.bornV3.y, 1.0f);
        EXPECT_LE(std::abs(c.bornV3.z + 3.0f), 0.5f);
        EXPECT_GT(c.instanceID, 0);
    }

    spy->casts.clear();
    mgr.AddBossBuff(local->OwnerID());
    // An owner id that matches no hero casts nothing, so the single cast below comes from the
    // local hero's call.
    mgr.AddBossBuff("nobody-here");
    ASSERT_EQ(spy->casts.size(), 1u);
    EXPECT_EQ(spy->casts[0].skillID, 6003);
    EXPECT_FLOAT_EQ(spy->casts[0].stayTime, 15.0f);
    EXPECT_EQ(spy->casts[0].step, 2);
}

}  // namespace

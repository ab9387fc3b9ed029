// Arena zones acting on a hero standing in them: the healing tower heals a share of the
// missing health each second, the teleport pad moves a hero that stayed 2 s by the pad's
// offset to a random point, and starts again for one that stepped off; the conveyor drops a
// dead rider; the local hero sees the pad charge up as a HUD bar and the arrival effect
// follows the move by 0.3 s; the slowing ground the lava mode drops keeps its tile's id.

#include <gtest/gtest.h>

#include "LavaFixture.h"
#include "battle/arena/ArenaZones.h"
#include "characters/LavaStandIn.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/Time.h"
#include "hud/SliderBar.h"
#include "net/NetworkBehaviour.h"

namespace {

class ZonesTest : public lavatest::LavaTest {
protected:
    void SetUp() override {
        LavaTest::SetUp();
        EnterLavaMatch();
        HoldHeroes();
    }
    template <class Z>
    Z* Zone(const engine::Vec3& at) {
        auto* go = engine::GameObject::Create("Zone");
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vec3(3.0f, 4.0f, 3.0f));
        box->SetIsTrigger(true);
        return go->AddComponent<Z>();
    }
    characters::PlayerCtrl& Local() { return *characters::PlayerCtrl::LocalPlayerInstance(); }
    const engine::Vec3 away{40.0f, 10.0f, 40.0f};  // far from the arena and its lava
};

TEST_F(ZonesTest, TheHealingTowerHealsTwoPercentOfWhatIsMissingEachSecond) {
    Zone<battle::SingleRecoverTowerSystem>(away);
    struct Case {
        int health, max, healedAfterOneSecond;
    };
    for (const Case c : {Case{100, 1000, 18}, Case{1000, 1000, 0}, Case{999, 1000, 1}}) {
        SCOPED_TRACE(c.health);
        Local().transform().SetPosition(away + engine::Vec3(20.0f, 0.0f, 0.0f));
        Frames(2);
        Local().ppData()->playerMaxHealth = c.max;
        Local().maxhealth = c.max;
        Local().health = c.health;
        Local().transform().SetPosition(away);
        Frames(60);
        EXPECT_EQ(Local().health, c.health) << "healed before its second was up";
        Frames(2);
        EXPECT_EQ(Local().health - c.health, c.healedAfterOneSecond);
    }
}

TEST_F(ZonesTest, TheTeleportPadMovesAHeroThatStayedTwoSecondsAndRestartsForOneThatLeft) {
    auto* pad = Zone<battle::ChronosphereSystem>(away);
    Local().transform().SetPosition(away);
    Frames(60);
    Local().transform().SetPosition(away + engine::Vec3(20.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_TRUE(pad->StayTimes().empty());
    const engine::Vec3 onPad = away + engine::Vec3(0.5f, 0.0f, 0.0f);
    Local().transform().SetPosition(onPad);
    Frames(100);  // 1.67 s: the earlier second does not count
    EXPECT_EQ(Local().transform().position(), onPad);
    Frames(25);
    const engine::Vec3 landed = Local().transform().position();
    EXPECT_NE(landed, onPad);
    // The hero keeps its offset of 0.5 from the pad's centre and its height.
    EXPECT_GE(landed.x - 0.5f, -15.0f - 1e-4f);
    EXPECT_LE(landed.x - 0.5f, 15.0f + 1e-4f);
    EXPECT_GE(landed.z, -15.0f - 1e-4f);
    EXPECT_LE(landed.z, 15.0f + 1e-4f);
    EXPECT_FLOAT_EQ(landed.y, onPad.y);
}

// Records the arrival effects that reach a hero.
class HitEffectProbe : public net::NetworkBehaviour {
public:
    HitEffectProbe() {
        RegisterRpcFunction<engine::Vec3, int32_t, std::string, int32_t>(
            "RPC_HitEffectShow", [this](engine::Vec3, int32_t type, std::string from, int32_t skill) {
                shown.push_back({type, skill, from, engine::Time::timeAsDouble()});
            });
    }
    struct Shown {
        int type, skill;
        std::string from;
        double time;
    };
    std::vector<Shown> shown;
};

TEST_F(ZonesTest, TheLocalHeroSeesThePadChargeUpAndTheArrivalEffectFollowsTheMove) {
    hud::SliderBarManager* bars = hud::SliderBarManager::instance();
    ASSERT_NE(bars, nullptr) << "the match scene carries the slider bars";
    auto* pad = Zone<battle::ChronosphereSystem>(away);
    auto* probe = Local().gameObject().AddComponent<HitEffectProbe>();
    const auto type = hud::SliderBarType::ColorfulOpen;
    Local().transform().SetPosition(away);
    Frames(60);
    hud::SingleSliderBar* bar = bars->Get(pad->SliderKey(), type);
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->Fill(), 0.5f, 0.05f);
    EXPECT_EQ(bar->target.Get(), &pad->gameObject());
    ASSERT_NE(battle::MyGameManager::Instance()->Ins_Layer_Top_2.Get(), nullptr);
    EXPECT_EQ(bar->transform().parent(), &battle::MyGameManager::Instance()->Ins_Layer_Top_2->transform());
    // Stepping off takes the bar away; the next stay starts it again from empty.
    Local().transform().SetPosition(away + engine::Vec3(20.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_FALSE(bars->IsSliderExist(pad->SliderKey(), type));
    Local().transform().SetPosition(away);
    Frames(30);
    ASSERT_TRUE(bars->IsSliderExist(pad->SliderKey(), type));
    EXPECT_EQ(bars->Get(pad->SliderKey(), type), bar) << "the recycled widget is reused";
    EXPECT_LT(bar->Fill(), 0.3f);
    for (int frame = 0; frame < 100 && Local().transform().position() == away; ++frame) Frames(1);
    EXPECT_NE(Local().transform().position(), away) << "moved after 2 s";
    EXPECT_FALSE(bars->IsSliderExist(pad->SliderKey(), type));
    EXPECT_TRUE(probe->shown.empty()) << "the arrival effect waits 0.3 s";
    const double moved = engine::Time::timeAsDouble();
    Seconds(0.4);
    ASSERT_EQ(probe->shown.size(), 1u);
    EXPECT_EQ(probe->shown[0].type, battle::ChronosphereSystem::kChronosphereEffect);
    EXPECT_EQ(probe->shown[0].skill, -1);
    EXPECT_EQ(probe->shown[0].from, Local().OwnerID());
    EXPECT_NEAR(probe->shown[0].time - moved, 0.3, 0.05);
}

TEST_F(ZonesTest, TheConveyorPushesItsRidersAndDropsTheDead) {
    auto* belt = Zone<battle::SingleConveyorSystem>(away);
    belt->dirV3 = engine::Vec3(1.0f, 0.0f, 0.0f);
    belt->initDown = true;
    belt->speedPower = 3.0f;
    Local().transform().SetPosition(away);
    Frames(10);  // the push is direction x power x the hero's forced-move speed (3.9) per second
    EXPECT_EQ(belt->Riding(), 1u);
    EXPECT_GT(Local().transform().position().x, away.x + 1.0f);
    characters::OnDamageStandIn(Local(), 99999, "0");
    const engine::Vec3 at = Local().transform().position();
    Frames(1);
    EXPECT_EQ(belt->Riding(), 0u);
    EXPECT_EQ(Local().transform().position(), at);
}

}  // namespace

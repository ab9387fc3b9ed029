// Arena zones acting on a hero standing in them: the healing tower heals a share of the
// missing health each second, the teleport pad moves a hero that stayed 2 s by the pad's
// offset to a random point, and starts again for one that stepped off; the conveyor drops a
// dead rider; the slowing ground the lava mode drops keeps its tile's id.

#include <gtest/gtest.h>

#include "LavaFixture.h"
#include "battle/arena/ArenaZones.h"
#include "characters/LavaStandIn.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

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

// The mech suit: its health under hits, wear and repair; turning into it and back (body,
// buffs, AI rules, the suit standing in for the hero's health); the blast credited to the
// wearer that spares the wearer; the suit keeping its size on a scaled hero.

#include <gtest/gtest.h>

#include "HeroFixture.h"
#include "characters/ArmouredComBase.h"
#include "net/NetworkView.h"
#include "match/RoomDataManager.h"

namespace {

using characters::ArmouredComBase;
using characters::PlayerCtrl;
using characters::RobotComponent;

class MechSuitTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // The suit finds its wearer in the room's registry.
        engine::GameObject::Create("RoomDataManager")->AddComponent<match::RoomDataManager>();
    }
    static net::NetworkView& ViewOf(PlayerCtrl& hero) { return *net::NetworkView::Get(hero.gameObject()); }
    // Turns the hero into the suit and runs until the suit sits on it.
    ArmouredComBase* Evolve(PlayerCtrl& hero) {
        ViewOf(hero).SendRpc(PlayerCtrl::Method_RPC_SuperEvolve, net::RpcTarget::All, 5000);
        Frames(3);
        return hero.ArmouredCom();
    }
    void Hit(PlayerCtrl& hero, int damage) {
        ViewOf(hero).SendRpc(characters::CharacterBaseCtrl::Method_RPC_ReceiveDamage, net::RpcTarget::All,
                             damage, std::string("123456781"), std::string("1001"), 0.0f);
        Frames(1);
    }
};

TEST_F(MechSuitTest, SuitHealthStaysWithinItsBoundsAndABrokenSuitIgnoresRepairs) {
    struct Case {
        const char* name;
        int start, damage, expected;
    };
    const Case cases[] = {
        {"a wear tick", 300, 5, 295},
        {"a hit above the suit's health", 300, 400, 0},
        {"a repair at 40", 40, -300, 300},
        {"a repair of a broken suit", 0, -300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* go = net::Network::Instantiate(RobotComponent::kTemplate, engine::Vec3(0.0f),
                                                           engine::Quat(1, 0, 0, 0));
        ASSERT_NE(go, nullptr);
        auto* suit = go->GetComponent<RobotComponent>();
        ASSERT_NE(suit, nullptr);
        suit->health = c.start;
        suit->OnDamage(c.damage);
        EXPECT_EQ(suit->Health(), c.expected);
    }
}

TEST_F(MechSuitTest, TheSuitTakesTheHitsAndBreaksBackIntoTheHero) {
    PlayerCtrl* hero = Hero("player-1", false);
    SetUpAll();
    engine::GameObject* ownBody = hero->characterAni.Get();
    ASSERT_NE(ownBody, nullptr);
    const int ownHealth = hero->health;
    herotest::CallSpy& spy = Spy(*hero);

    ArmouredComBase* suit = Evolve(*hero);
    ASSERT_NE(suit, nullptr);
    EXPECT_EQ(suit->belongPlayerID, "player-1");
    EXPECT_EQ(suit->Wearer(), hero);
    EXPECT_FALSE(ownBody->activeSelf());
    EXPECT_EQ(hero->characterAni.Get(), suit->charAni.Get());
    EXPECT_EQ(hero->Health(), 300);
    std::vector<std::string> buffs;
    for (const auto& call : spy.Of("RPC_BuffAdd")) buffs.push_back(call.text);
    EXPECT_EQ(buffs, (std::vector<std::string>{"10086_26", "10087_5", "player-1_23_23"}));

    Hit(*hero, 120);
    EXPECT_EQ(suit->Health(), 180);
    EXPECT_EQ(hero->health, ownHealth);
    Hit(*hero, 400);
    // Broken: the hero is itself again, with its own body, health and hits.
    EXPECT_EQ(hero->ArmouredCom(), nullptr);
    EXPECT_EQ(hero->health, ownHealth);
    EXPECT_EQ(hero->Health(), ownHealth);
    EXPECT_TRUE(ownBody->activeSelf());
    EXPECT_EQ(hero->characterAni.Get(), ownBody);
    engine::Ref<engine::GameObject> suitObject(&suit->gameObject());
    Seconds(2.2);
    EXPECT_TRUE(suitObject.IsGone());
    Hit(*hero, 10);
    EXPECT_EQ(hero->health, ownHealth - 10);
}

TEST_F(MechSuitTest, TheBlastHurtsTheHeroesAroundButNotTheWearer) {
    PlayerCtrl* wearer = Hero("player-1", false);
    PlayerCtrl* near = Hero("123456782", true, 2);
    PlayerCtrl* far = Hero("123456783", true, 3);
    SetUpAll();
    near->TestAI = far->TestAI = true;  // they stand where they are put
    near->transform().SetPosition(engine::Vec3(10.0f, 0.0f, 0.0f));
    far->transform().SetPosition(engine::Vec3(-10.0f, 0.0f, 0.0f));
    ArmouredComBase* suit = Evolve(*wearer);
    ASSERT_NE(suit, nullptr);
    // Measured on the ground plane from the suit, which sits on its wearer.
    const engine::Vec3 at = wearer->transform().position();
    near->transform().SetPosition(at + engine::Vec3(0.0f, 0.0f, 2.5f));
    far->transform().SetPosition(at + engine::Vec3(-3.5f, 0.0f, 0.0f));
    herotest::CallSpy& wearerSpy = Spy(*wearer);
    herotest::CallSpy& nearSpy = Spy(*near);
    herotest::CallSpy& farSpy = Spy(*far);
    suit->OnDamage(1000);
    Frames(1);
    EXPECT_TRUE(nearSpy.Of("RPC_ReceiveDamage").empty()) << "the blast waits 2 s";
    Seconds(2.2);
    ASSERT_EQ(nearSpy.Of("RPC_ReceiveDamage").size(), 1u);
    EXPECT_TRUE(farSpy.Of("RPC_ReceiveDamage").empty());
    EXPECT_TRUE(wearerSpy.Of("RPC_ReceiveDamage").empty());
}

TEST_F(MechSuitTest, ARobotWearerRunsTheSuitRulesAndGetsItsOwnBack) {
    Hero("player-1", false);
    PlayerCtrl* robot = Hero("123456781", true, 2);
    SetUpAll();
    robot->ppData()->playerScaleRate = 2.0f;
    const int ownConfig = robot->AIConfigId;
    ArmouredComBase* suit = Evolve(*robot);
    ASSERT_NE(suit, nullptr);
    EXPECT_EQ(robot->AIConfigId, ArmouredComBase::kRobotAIConfig);
    EXPECT_EQ(robot->OldConfigId(), ownConfig);
    EXPECT_FLOAT_EQ(suit->transform().localScale().x, 0.5f);
    // A second replacement keeps the first stored configuration.
    robot->SetAIConfig(7);
    EXPECT_EQ(robot->OldConfigId(), ownConfig);
    // The bean that carries the suit repairs a worn one instead of making a second.
    suit->health = 40;
    robot->EatBean("b", 1, 6, 0);
    EXPECT_EQ(suit->Health(), 300);
    EXPECT_EQ(robot->ArmouredCom(), suit);
    suit->OnDamage(300);
    EXPECT_EQ(robot->AIConfigId, ownConfig);
    EXPECT_EQ(robot->OldConfigId(), 0);
}

TEST_F(MechSuitTest, WearAloneBreaksTheSuitAfterAboutAMinute) {
    PlayerCtrl* hero = Hero("player-1", false);
    SetUpAll();
    ArmouredComBase* suit = Evolve(*hero);
    ASSERT_NE(suit, nullptr);
    Seconds(57.0);
    ASSERT_EQ(hero->ArmouredCom(), suit);
    EXPECT_GT(suit->Health(), 0);
    EXPECT_LE(suit->Health(), 300 - 5 * 55);
    Seconds(5.0);
    EXPECT_EQ(hero->ArmouredCom(), nullptr);
}

TEST_F(MechSuitTest, AnotherSceneItemNumberLeavesTheHeroAsItIs) {
    PlayerCtrl* hero = Hero("player-1", false);
    SetUpAll();
    engine::GameObject* body = hero->characterAni.Get();
    ViewOf(*hero).SendRpc(PlayerCtrl::Method_RPC_SuperEvolve, net::RpcTarget::All, 1200);
    Frames(3);
    EXPECT_EQ(hero->ArmouredCom(), nullptr);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "传参出错请检查siName=Chronosphere"));
}

}  // namespace

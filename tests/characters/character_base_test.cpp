// The character base: the state tests, the speed bounds, the wiring of the event table and
// the relay, the AI set-up, the suit's health, and the reborn invincibility sent as a buff.

#include <gtest/gtest.h>

#include "ai/AIControlComponent.h"
#include "characters/ArmouredComBase.h"
#include "battle/manager/BattleFixture.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "engine/GameObject.h"
#include "match/TessinReceive.h"
#include "net/Network.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkView.h"
#include "skills/casting/SkillComponent_Normal.h"

namespace {

using characters::PlayerState;

// Records every RPC_BuffAdd that reaches its object.
class BuffAddProbe : public net::NetworkBehaviour {
public:
    // Bound under the name the real call uses, so a call sent to this object also lands here.
    BuffAddProbe() { RegisterRpc("RPC_BuffAdd", &BuffAddProbe::RPC_BuffAdd); }
    void RPC_BuffAdd(std::string buffId, std::string json) { calls.push_back({buffId, json}); }
    std::vector<std::pair<std::string, std::string>> calls;
};

// The base alone, without a hero's set-up.
class Dummy : public characters::CharacterBaseCtrl {
public:
    // Empty bodies for the input hooks that the base leaves open make the class creatable; these
    // tests exercise the base's own code.
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
};

class CharacterBaseTest : public battletest::BattleTest {
protected:
    // The view and the relay are added before the hero, so that Init finds both on the object.
    Dummy* MakeHero() {
        auto* go = engine::GameObject::Create("Character");
        go->AddComponent<net::NetworkView>();
        go->AddComponent<match::TessinReceive>();
        return go->AddComponent<Dummy>();
    }
};

TEST_F(CharacterBaseTest, StateCountersDecideMovingAndAttacking) {
    struct Case {
        PlayerState state;
        int count;
        bool canMove, canAttack;
    };
    // Every row starts from zeroed counters. A count of 2 blocks like 1, and Freeze at -1 blocks
    // nothing: the test is for above zero, not for non-zero. Invincible blocks neither moving nor
    // attacking.
    const Case cases[] = {
        {PlayerState::Normal, 1, true, true},     {PlayerState::Imprison, 1, false, true},
        {PlayerState::HideSkin, 1, false, true},  {PlayerState::Silent, 1, true, false},
        {PlayerState::Freeze, 1, false, false},   {PlayerState::Stun, 2, false, false},
        {PlayerState::Jump, 1, false, false},     {PlayerState::Freeze, -1, true, true},
        {PlayerState::Invincible, 1, true, true},
    };
    Dummy* hero = MakeHero();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        hero->playerStateNum().fill(0);
        hero->SetStateCount(c.state, c.count);
        EXPECT_EQ(hero->CanMove(), c.canMove);
        EXPECT_EQ(hero->CanAttack(), c.canAttack);
    }
    // With the counters at zero, an attack in progress stops a new attack but not a move; death
    // stops both.
    hero->playerStateNum().fill(0);
    hero->isAttack = true;
    EXPECT_TRUE(hero->CanMove());
    EXPECT_FALSE(hero->CanAttack());
    hero->isAttack = false;
    hero->SetHasDead(true);
    EXPECT_FALSE(hero->CanMove());
    EXPECT_FALSE(hero->CanAttack());
}

TEST_F(CharacterBaseTest, MoveSpeedFollowsTheSummedSpeedFactorWithinItsBounds) {
    // The base speed is 3.9 and the factor is 1 plus the addition, held between 0.1 and 1.5: 0.2
    // gives 3.9 * 1.2 = 4.68, 2.0 would give a factor of 3 but is cut to 1.5, and -5 is raised to
    // 0.1.
    const std::pair<float, float> cases[] = {{0.0f, 3.9f}, {0.2f, 4.68f}, {2.0f, 5.85f}, {-5.0f, 0.39f}};
    for (auto [addition, speed] : cases) {
        // A new hero for each row, since additions sum up on one hero.
        Dummy* hero = MakeHero();
        auto add = std::make_shared<skills::BufferAddition>();
        add->PlayerSpeedPer = addition;
        hero->TotalAddition().AddProperty(add);
        EXPECT_NEAR(hero->MoveSpeed(), speed, 1e-4) << addition;
    }
}

TEST_F(CharacterBaseTest, InitWiresAFreshTableToTheRelayAndHearsTheFightState) {
    Dummy* hero = MakeHero();
    hero->Init();
    auto* first = hero->Notify();
    // The second Init must replace the table and hand the new one to the relay; a relay left on
    // the old one would send its messages where the hero no longer listens.
    hero->Init();
    ASSERT_NE(hero->Notify(), nullptr);
    EXPECT_NE(hero->Notify(), first);
    EXPECT_EQ(hero->GetComponent<match::TessinReceive>()->Notify(), hero->Notify());
    ASSERT_NE(hero->NetSync(), nullptr);
    // Time moves on first, so that the stamp checked below differs from zero.
    Seconds(0.5);
    hero->Notify()->broadcast(core::FightMsg::BeAttackState, ai::AIFightState::BeAttack);
    EXPECT_EQ(hero->FightState(), ai::AIFightState::BeAttack);
    EXPECT_NEAR(hero->_beAttackTime, E().time().time, 1e-4);
}

TEST_F(CharacterBaseTest, AiSetUpGivesTheRobotItsPartsAndListsItsSkillInTheRecord) {
    Dummy* hero = MakeHero();
    hero->Init();
    // Set before AI_Init, which derives the choosing interval from it: 3.5 - 0.6 * 3 = 1.7.
    hero->AiLevel = 3;
    hero->AI_Init();
    ASSERT_NE(hero->AiComponent(), nullptr);
    ASSERT_NE(hero->AiMoveComponent(), nullptr);
    ASSERT_NE(hero->SkillComponent(), nullptr);
    EXPECT_NEAR(hero->AiComponent()->ChooseInterval(), 3.5f - 0.6f * 3, 1e-5);
    EXPECT_GE(hero->AIConfigId, 1);
    EXPECT_LE(hero->AIConfigId, 15);
    EXPECT_TRUE(hero->AiComponent()->Pause);  // no running game mode
    // The record lists the skill component's castable ids, not the ids its set-up was given.
    auto* aiSkills = dynamic_cast<skills::AISkillComponent*>(hero->SkillComponent());
    ASSERT_NE(aiSkills, nullptr);
    EXPECT_EQ(hero->ppData()->RuneSkillIDList, aiSkills->Skills);
    auto* control = hero->GetComponent<ai::AIControlComponent>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->SkillComponent(), hero->SkillComponent());
    // A configuration already chosen is kept; a second set-up adds no second control component.
    hero->AIConfigId = 7;
    hero->AI_Init();
    EXPECT_EQ(hero->AIConfigId, 7);
    EXPECT_EQ(hero->gameObject().GetComponents<ai::AIControlComponent>().size(), 1u);
}

TEST_F(CharacterBaseTest, HealthReadsTheSuitWhileOneIsWorn) {
    Dummy* hero = MakeHero();
    // The field and Health() part ways here: with a suit on, Health() gives the suit's 120 while
    // the hero's own 40 is kept; a null suit takes it off again.
    hero->health = 40;
    auto* suit = engine::GameObject::Create("Suit")->AddComponent<characters::RobotComponent>();
    suit->health = 120;
    hero->AddArmouredCom(suit);
    EXPECT_EQ(hero->Health(), 120);
    hero->AddArmouredCom(nullptr);
    EXPECT_EQ(hero->Health(), 40);
    // A suit whose object is destroyed no longer stands for the hero.
    hero->AddArmouredCom(suit);
    // The object goes at the end of a frame; the hero's reference then reads as null, without a
    // call to take the suit off.
    engine::Destroy(&suit->gameObject());
    Frames(1);
    EXPECT_EQ(hero->ArmouredCom(), nullptr);
    EXPECT_EQ(hero->Health(), 40);
}

TEST_F(CharacterBaseTest, RebornSendsThreeSecondsOfInvincibilityToAll) {
    // Offline mode delivers a call sent to all on this machine, so the probe can hear it without a
    // server.
    net::Network::SetOfflineMode(true);
    Dummy* hero = MakeHero();
    hero->GetComponent<net::NetworkView>()->SetViewID(42);
    auto* probe = hero->gameObject().AddComponent<BuffAddProbe>();
    hero->Init();
    // No frame runs between start and check: the buff is sent before the coroutine first waits.
    hero->StartCoroutine(hero->rebornStateAdd());
    ASSERT_EQ(probe->calls.size(), 1u);
    // The buff id has a suffix, while the decoded effect carries the bare skill id 10087.
    EXPECT_EQ(probe->calls[0].first, "10087_5");
    auto effect = skills::SkillEffect::FromTransport(probe->calls[0].second);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->effectType, skills::SkillEffectType::Invincible);
    EXPECT_FLOAT_EQ(effect->effectTime, 3.0f);
    EXPECT_EQ(effect->skillId, "10087");
}

TEST_F(CharacterBaseTest, DebuffKinds) {
    using T = skills::SkillEffectType;
    for (T t : {T::Poison, T::Freeze, T::Silent, T::Haul, T::RemoveBuff, T::STOP, T::GroupDot})
        EXPECT_TRUE(characters::CharacterBaseCtrl::IsDeBuff(t)) << static_cast<int>(t);
    for (T t : {T::None, T::Invincible, T::Invisible, T::SpeedUp, T::WarlockShove})
        EXPECT_FALSE(characters::CharacterBaseCtrl::IsDeBuff(t)) << static_cast<int>(t);
}

}  // namespace

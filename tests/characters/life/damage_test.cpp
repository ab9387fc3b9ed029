// The damage pipeline between two set-up heroes: the factor from both sides' additions and
// the reduction as a table of cases with shields, Honor and Athanasy; victim-side buff ids;
// lifesteal; damage reflection; robot shooters; kill credit.

#include <gtest/gtest.h>

#include <memory>

#include "HeroFixture.h"
#include "data/profile/GameDataManager.h"
#include "skills/events/SkillEffect.h"

namespace {

using characters::PlayerCtrl;
using characters::PlayerState;

// Calls OnDamage on a hero directly and checks the health left, the calls a spy has caught and the
// record behind the hero. The tests share a human shooter and a robot victim at 100 of 100 health,
// and change additions, state counts or record fields before the hit. Damage runs from the
// shooter's factor through the victim's additions and states to its health, while lifesteal,
// reflection and buffs show up as calls on the heroes. A spy has to be attached before the hit
// whose calls it is to show.
class DamageTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // The two kinds of hero matter for the sums: a human shooter's damage is not scaled by its
        // model, while damage dealt by the robot, such as a reflected hit, is.
        shooter = Hero("player-1", false);
        victim = Hero("999999999", true);
        SetUpAll();
        // Set after SetUpAll, because the set-up works out health itself and would replace these
        // round numbers.
        victim->ppData()->playerMaxHealth = 100;
        victim->maxhealth = 100;
        victim->health = 100;
    }
    // Zero is neutral for all four values, so a test names just the effect it wants. They are
    // fractions: a reduction of 0.5 halves a hit, a beDamage of 0.5 makes it half as large again.
    static std::shared_ptr<skills::BufferAddition> Addition(float reduction, float beDamage, float reflect,
                                                            float suck) {
        auto a = std::make_shared<skills::BufferAddition>();
        a->DamageReductionValue = reduction;
        a->BeDamageInCreaseValue = beDamage;
        a->ReflectDamage = reflect;
        a->SuckBlood = suck;
        return a;
    }
    PlayerCtrl* shooter = nullptr;
    PlayerCtrl* victim = nullptr;
};

TEST_F(DamageTest, FactorsReductionsShieldsAndStatesDecideTheHealthLeft) {
    struct Case {
        const char* name;
        int health, damage, skillId;
        float apRate, reduction, beDamage;
        PlayerState state;  // Normal: none
        int left;
    };
    // 10 x 1.2 = 12 leaves 88; halved by the reduction, 6 leaves 94; 10 x (1 + 0.5) = 15 leaves
    // 85. A reduction of 1.2 would make the hit negative and so heal, hence the floor of 0. Honor
    // at 90 would reach 120 and is cut to 100; Athanasy at 20 would fall to -30 and is held at 1.
    const Case cases[] = {
        {"skill hit with the shooter's factor", 100, 10, 1000000, 1.2f, 0.0f, 0.0f, PlayerState::Normal, 88},
        {"factor then the victim's reduction", 100, 10, 1000000, 1.2f, 0.5f, 0.0f, PlayerState::Normal, 94},
        {"the victim takes more", 100, 10, 1000000, 1.0f, 0.0f, 0.5f, PlayerState::Normal, 85},
        {"no skill: no factor", 100, 10, 999999, 1.2f, 0.0f, 0.0f, PlayerState::Normal, 90},
        {"a reduction above 1 leaves no damage", 100, 10, 1000000, 1.0f, 1.2f, 0.0f, PlayerState::Normal,
         100},
        {"a shield stops a skill hit", 100, 10, 1000000, 1.0f, 0.0f, 0.0f, PlayerState::Shield, 100},
        {"honor heals by the damage", 50, 30, 1000000, 1.0f, 0.0f, 0.0f, PlayerState::Honor, 80},
        {"honor heals up to the cap", 90, 30, 1000000, 1.0f, 0.0f, 0.0f, PlayerState::Honor, 100},
        {"athanasy keeps 1", 20, 50, 1000000, 1.0f, 0.0f, 0.0f, PlayerState::Athanasy, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one victim, so additions and state counts are emptied first; otherwise
        // the second row's reduction would still act in the third.
        victim->TotalAddition().Clear();
        victim->TotalAddition().AddProperty(Addition(c.reduction, c.beDamage, 0.0f, 0.0f));
        victim->playerStateNum().fill(0);
        if (c.state != PlayerState::Normal) victim->SetStateCount(c.state, 1);
        victim->health = c.health;
        shooter->ppData()->playerApRate = c.apRate;
        victim->OnDamage(c.damage, shooter->OwnerID(), nullptr, c.skillId, &shooter->gameObject(), 0.0f);
        EXPECT_EQ(victim->health, c.left);
        EXPECT_FALSE(victim->HasDead());
    }
    // The damage list never books a negative amount.
    for (const auto& [who, dealt] : victim->ppData()->DamageList) EXPECT_GE(dealt, 0) << who;
}

TEST_F(DamageTest, LavaDamagePassesAShieldAndAnInvincibleHeroTakesNothing) {
    victim->SetStateCount(PlayerState::Shield, 1);
    // Shooter id "0" with no skill and no shooter object is how the lava hits. The shield is still
    // counted, yet the full 10 comes off.
    victim->OnDamage(10, "0", nullptr, 0, nullptr, 0.0f);
    EXPECT_EQ(victim->health, 90);
    victim->SetStateCount(PlayerState::Invincible, 1);
    Spy(*victim);
    victim->OnDamage(10, "0", nullptr, 0, nullptr, 0.0f);
    EXPECT_EQ(victim->health, 90);
    EXPECT_TRUE(Spy(*victim).calls.empty()) << "an invincible hero books nothing and sends nothing";
}

TEST_F(DamageTest, VictimSideEffectsNeverStackAndAttackerSideOnesGoToTheShooter) {
    skills::SkillEffect onVictim;
    onVictim.effectType = skills::SkillEffectType::Freeze;
    onVictim.buffTarget = skills::SkillEffect::BuffTargetType::Beatker;
    skills::SkillEffect onShooter;
    onShooter.effectType = skills::SkillEffectType::SpeedUp;
    onShooter.buffTarget = skills::SkillEffect::BuffTargetType::Atker;
    const std::vector<skills::SkillEffect> effects{onVictim, onShooter};
    Spy(*victim);
    Spy(*shooter);
    victim->OnDamage(5, shooter->OwnerID(), &effects, 1000000, &shooter->gameObject(), 0.0f);
    // An invincible hero takes nothing, so the count is put to zero to make sure the second hit
    // lands.
    victim->SetStateCount(PlayerState::Invincible, 0);
    victim->OnDamage(5, shooter->OwnerID(), &effects, 1000000, &shooter->gameObject(), 0.0f);
    std::vector<std::string> victimIds, shooterIds;
    for (const auto& c : Spy(*victim).Of("RPC_BuffAdd")) victimIds.push_back(c.text);
    for (const auto& c : Spy(*shooter).Of("RPC_BuffAdd")) shooterIds.push_back(c.text);
    // The victim-side id ends in a running number, so two hits give two different ids. The
    // shooter-side id has no such number and is the same both times.
    EXPECT_EQ(victimIds, (std::vector<std::string>{"player-1_4_0", "player-1_4_1"}));
    EXPECT_EQ(shooterIds, (std::vector<std::string>{"player-1_32", "player-1_32"}));
    EXPECT_EQ(victim->health, 90);
}

TEST_F(DamageTest, LifestealAndReflectedDamageReachTheShooter) {
    shooter->TotalAddition().AddProperty(Addition(0.0f, 0.0f, 0.0f, 0.5f));
    victim->TotalAddition().AddProperty(Addition(0.0f, 0.0f, 0.5f, 0.0f));
    // The shooter's maximum is left as the set-up made it, so healing from 100 to 110 is not cut
    // off.
    shooter->health = 100;
    Spy(*shooter);
    victim->OnDamage(20, shooter->OwnerID(), nullptr, 1000000, &shooter->gameObject(), 0.0f);
    EXPECT_EQ(victim->health, 80);
    const auto suck = Spy(*shooter).Of("RPC_SuckBlood");
    ASSERT_EQ(suck.size(), 1u);
    EXPECT_FLOAT_EQ(suck[0].rate, 0.5f);
    // The call carries the damage dealt and the rate, not the amount healed: 20 x 0.5 = 10 is
    // worked out by the receiver.
    EXPECT_EQ(suck[0].numbers[0], 20);
    // Half of 20 comes back as a hit without a skill id (neither boosted nor reflected again),
    // dealt by the robot victim, so scaled by its model 1: 10 x 0.51 = 5.
    const auto back = Spy(*shooter).Of("RPC_ReceiveDamage");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].numbers[0], 5);
    EXPECT_EQ(back[0].text, "0");
    EXPECT_EQ(shooter->health, 105) << "100, healed 10 by the lifesteal, then hit for 5";
}

TEST_F(DamageTest, ARobotShooterDealsDamageByItsModel) {
    data::RefModelList::Instance().Add(R"([{"Id":30,"ModelName":"Hero_001","WeaponId":1}])");
    PlayerCtrl* robot = Hero("999999998", true, 30);
    // The robot was made after the fixture's own SetUpAll, so it still needs its set-up before it
    // can shoot.
    SetUpAll();
    PlayerCtrl* target = shooter;  // the human hero
    target->ppData()->playerMaxHealth = 100;
    target->health = 100;
    target->OnDamage(10, robot->OwnerID(), nullptr, 1, &robot->gameObject(), 0.0f);
    EXPECT_EQ(target->health, 92);  // 10 x (30 x 0.01 + 0.5)
    victim->OnDamage(10, target->OwnerID(), nullptr, 1, &target->gameObject(), 0.0f);
    EXPECT_EQ(victim->health, 90) << "a human shooter's damage is not scaled";
}

TEST_F(DamageTest, KillCreditGoesOnlyToPlayerIdsAndLastsFiveSeconds) {
    auto& record = *victim->ppData();
    // Read once, so that every row measures its hit's age from the same second.
    const int now = static_cast<int>(data::GameDataManager::LocalServerTime());
    struct Case {
        const char* name;
        std::string before;
        int hitAgo;
        std::string shooterId;
        std::string credited;
    };
    const Case cases[] = {
        {"a player's hit", "0", 0, "player-1", "player-1"},
        {"the lava 3 s after a player's hit", "player-1", 3, "0", "player-1"},
        {"the lava 6 s after a player's hit", "player-1", 6, "0", "0"},
        {"a two-character id", "0", 0, "88", "0"},
        {"a three-character id", "0", 0, "abc", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        victim->health = 100;
        record.wasKilledby_ID = c.before;
        record.wasKilledTime = now - c.hitAgo;
        // One point of damage leaves the victim alive: the credit is booked by the hit itself, not
        // by the death. After 3 s the lava leaves the earlier player's credit in place; after 6 s
        // it has run out and goes back to "0".
        victim->OnDamage(1, c.shooterId, nullptr, 0, nullptr, 0.0f);
        EXPECT_EQ(record.wasKilledby_ID, c.credited);
    }
}

}  // namespace

// Health, skill and pickup buffs on set-up heroes: heals rounded up in single precision,
// poison ticks, the team blast's reach, self-burning from its table row, cooldown
// refreshes, passives the table lacks, the saved state and the lava pickup's kinds.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BuffFixture.h"
#include "core/events/FightMsg.h"
#include "data/tables/SkillInfoTables.h"
#include "skills/buffs/BuffHealth.h"
#include "skills/buffs/BuffSaveSelfState.h"
#include "skills/script/SkillHelper.h"

namespace {

using bufftest::Effect;
using characters::PlayerState;
using T = skills::SkillEffectType;

// Four heroes get buffs through the factory and the manager, and the tests then read health, state
// counters and notifications. SetUp stands all four on one spot with 100 of 200 health, so heals
// and losses both have room to show. Add is the way in for most tests, and Seconds lets time pass
// so that ticks and expiry happen. The later tests cover the pickup: EffectOfKind is first checked
// without any object, then a pooled pickup is touched by hand. The hero and the mate share side 7,
// while the foe stands on side 8.
class HealthBuffTest : public bufftest::BuffTest {
protected:
    // The health values are written after SetUpAll, so the tests start from these numbers whatever
    // the set-up leaves behind.
    void SetUp() override {
        BuffTest::SetUp();
        hero = Hero("player-1", false, 1, 7);
        mate = Hero("999999999", true, 50, 7);
        far = Hero("999999998", true, 50, 7);
        foe = Hero("999999997", true, 50, 8);
        SetUpAll();
        for (characters::PlayerCtrl* h : {hero, mate, far, foe}) {
            h->TestAI = true;
            h->ppData()->playerMaxHealth = 200;
            h->maxhealth = 200;
            h->health = 100;
            h->transform().SetPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
        }
    }
    // The raw pointer is taken before the move, which leaves b empty. The result is null when the
    // factory refuses, and otherwise it may be used only while the manager still holds the buff.
    skills::BuffBase* Add(characters::CharacterBaseCtrl& c, const std::string& id,
                          const skills::SkillEffect& e) {
        auto b = skills::SkillHelper::CreateBuff(&c, id, e);
        skills::BuffBase* raw = b.get();
        if (b) c.BuffManager().AddBuff(std::move(b));
        return raw;
    }
    characters::PlayerCtrl *hero = nullptr, *mate = nullptr, *far = nullptr, *foe = nullptr;
};

TEST_F(HealthBuffTest, HealsAreRoundedUpAtStartAndPerTickAndStackingHealsNothing) {
    auto share = Effect(T::RecoverHP, 0.3f, 1.0f);
    // With this damage type the value is a share of the maximum health, not a number of points as
    // in the 20.0 heals below. The product lands just above 60, so rounding up gives 61 and 100
    // becomes 161; in double precision it would be 160.
    share.damageType = skills::DamageType::SelfMaxHpPercent;
    share.shoterID = hero->OwnerID();
    Add(*hero, "h_21", share);
    EXPECT_EQ(hero->health, 161) << "0.3 x 200 is a little above 60 in single precision";
    EXPECT_EQ(State(*hero, PlayerState::RecoverHP), 1);
    Seconds(1.1);
    EXPECT_EQ(State(*hero, PlayerState::RecoverHP), 0);

    hero->health = 100;
    // Twenty points at the start and per second, up to two stacks: 100 goes to 120 at once and to
    // 140 after the first tick. The second arrival heals nothing by itself but doubles the next
    // tick to 40, hence 180.
    Add(*hero, "f_21", Effect(T::RecoverHP, 20.0f, 3.0f, 1.0f, 2));
    EXPECT_EQ(hero->health, 120);
    Seconds(1.02);
    EXPECT_EQ(hero->health, 140);
    Add(*hero, "f_21", Effect(T::RecoverHP, 20.0f, 3.0f, 1.0f, 2));
    EXPECT_EQ(hero->health, 140);
    Seconds(1.0);
    EXPECT_EQ(hero->health, 180);
    // Not the master: the start heals nothing.
    bufftest::MasterFlag() = false;
    hero->health = 100;
    Add(*hero, "g_21", Effect(T::RecoverHP, 20.0f, 1.0f));
    EXPECT_EQ(hero->health, 100);
}

TEST_F(HealthBuffTest, PoisonTicksRoundedUpAndWithoutAShooterStillHurts) {
    // Rounding comes after the stacks are summed: one stack takes 2.2, rounded up to 3, and two
    // take 4.4, rounded up to 5. Rounding each stack first would give 6.
    auto poison = Effect(T::Poison, 2.2f, 5.0f, 1.0f, 2);
    poison.shoterID = foe->OwnerID();
    Add(*hero, "p_3", poison);
    Seconds(1.02);
    const int once = 100 - hero->health;
    Add(*hero, "p_3", poison);
    Seconds(1.0);
    // Subtracting the first loss leaves only what the doubled tick took.
    const int twice = 100 - hero->health - once;
    // A robot shooter scales its damage by its model (50: 1.0).
    EXPECT_EQ(once, 3);
    EXPECT_EQ(twice, 5);
    // The foe's poison has to go before the next part, or its ticks would mix with those of the
    // poison that has no shooter.
    hero->BuffManager().RemoveAllBuff(true);
    hero->health = 100;
    poison.shoterID = "nobody";
    Add(*hero, "q_3", poison);
    Seconds(1.02);
    EXPECT_EQ(hero->health, 97);
}

TEST_F(HealthBuffTest, TheGroupBlastHitsItsSideWithinReachIncludingItsOwner) {
    // The mate stands exactly at the reach of 3, which still counts, and the far hero just beyond
    // it. The foe is well within reach but on the other side, so distance alone does not decide.
    mate->transform().SetPosition(engine::Vec3(3.0f, 1.0f, 0.0f));
    far->transform().SetPosition(engine::Vec3(3.01f, 1.0f, 0.0f));
    foe->transform().SetPosition(engine::Vec3(1.0f, 1.0f, 0.0f));
    // The blast comes when the buff ends, not when it starts, so the health is read after 0.6 s,
    // just past its 0.5 s.
    auto dot = Effect(T::GroupDot, 10.0f, 0.5f);
    dot.effectDis = 3;
    dot.shoterID = foe->OwnerID();
    Add(*hero, "d_25", dot);
    EXPECT_EQ(State(*hero, PlayerState::Dot), 1);
    Seconds(0.6);
    EXPECT_EQ(hero->health, 90);
    EXPECT_EQ(mate->health, 90);
    EXPECT_EQ(far->health, 100);
    EXPECT_EQ(foe->health, 100);
    EXPECT_EQ(State(*hero, PlayerState::Dot), 0);
    // No attacker in the room: nobody is hurt.
    dot.shoterID = "nobody";
    Add(*hero, "e_25", dot);
    // The cleanse ends the buff early, which would set off the blast at once. With an unknown
    // shooter it takes nothing, unlike the poison above, which hurts even then.
    hero->BuffManager().RemoveAllDebuff();
    EXPECT_EQ(hero->health, 90);
}

TEST_F(HealthBuffTest, SelfBurningTakesItsShareOnlyWithItsTableRow) {
    // The effect's own value is 0 in both halves, so the loss can come only from the table row.
    // Without the row the health stays, yet the state counter still rises.
    Add(*hero, "s_12", Effect(T::SelfIgnition, 0.0f, 1.0f));
    EXPECT_EQ(hero->health, 100);
    EXPECT_EQ(State(*hero, PlayerState::SelfIgnition), 1);
    hero->BuffManager().RemoveAllBuff(true);
    auto& info = data::RefSkillInfoList::Instance();
    info.Add(R"([{"id":1,"skillId":6007,"skillValueRate":0.15}])");
    Add(*hero, "t_12", Effect(T::SelfIgnition, 0.0f, 1.0f));
    // The share was taken while the buff started, so the table is no longer needed here. It is a
    // share of the current 100, rounded up to 16; a share of the maximum 200 would have cost 31.
    info.InitLogout();
    EXPECT_EQ(hero->health, 84) << "100 x 0.15 is a little above 15 in single precision";
    Seconds(1.1);
    EXPECT_EQ(State(*hero, PlayerState::SelfIgnition), 0);
}

TEST_F(HealthBuffTest, CooldownRefreshesReachTheLocalHeroOnly) {
    std::vector<std::string> heard;
    // The listener writes into a local vector by reference, so it must be released before the test
    // returns.
    core::Callback<std::string, float> listen([&](const std::string& which, const float& by) {
        heard.push_back(which + " " + std::to_string(by));
    });
    hero->Notify()->add(core::FightMsg::RefreshCd, listen);
    Add(*hero, "a", Effect(T::RefreshCd, 2.0f, 1.0f));
    Add(*hero, "b", Effect(T::RefreshOtherSkillCd, 2.0f, 1.0f));
    Add(*hero, "c", Effect(T::RefreshCurCd, 2.0f, 1.0f));
    Add(*hero, "d", Effect(T::RemoveSpecialSkillBuff, 2.0f, 1.0f));
    Add(*mate, "a", Effect(T::RefreshCd, 2.0f, 1.0f));
    hero->Notify()->release(core::FightMsg::RefreshCd, listen);
    // Three entries from five buffs: the special-skill removal and the mate's refresh send nothing
    // to this listener. The order is that of the arrivals, and to_string prints six decimals.
    EXPECT_EQ(heard, (std::vector<std::string>{"all 2.000000", "other 2.000000", "cur 2.000000"}));
}

TEST_F(HealthBuffTest, APassiveTheTableLacksIsNotGrantedAndARecastOfAGoneOwnerSendsNothing) {
    const size_t passives = hero->ppData()->PassiveSkillList.size();
    // The effect value carries the passive's id. A float holds whole numbers exactly up to
    // 16777216, so 300001 arrives unchanged.
    Add(*hero, "lightning_47", Effect(T::AddPassive, 300001.0f, 1.0f));
    Seconds(1.1);
    EXPECT_EQ(hero->ppData()->PassiveSkillList.size(), passives);
    Add(*mate, "r_31", Effect(T::ReUseSkill, 0.0f, 1.0f));
    // The owner goes while the recast is still waiting. There is no value to compare: the test
    // passes by getting through the wait.
    engine::Destroy(&mate->gameObject());
    Seconds(0.5);  // the 200 ms timer finds no owner
    SUCCEED();
}

TEST_F(HealthBuffTest, TheSavedStateRemembersPositionAndHealth) {
    mate->transform().SetPosition(engine::Vec3(4.0f, 1.0f, 2.0f));
    mate->health = 77;
    // The time of -1 makes the buff permanent, so the pointer stays good for the checks below.
    auto* saved =
        dynamic_cast<skills::BuffSaveSelfState*>(Add(*mate, "x_56", Effect(T::SaveSelfState, 0.0f, -1.0f)));
    ASSERT_NE(saved, nullptr);
    EXPECT_FLOAT_EQ(saved->Blood(), 77.0f);
    EXPECT_FLOAT_EQ(saved->Pos().x, 4.0f);
    EXPECT_EQ(mate->BuffManager().GetBuff(T::SaveSelfState), saved);
}

TEST_F(HealthBuffTest, ThePickupKindsGiveTheirEffects) {
    struct Case {
        int kind;
        T type;
        float value, time;
        const char* fx;
        bool shooter;
    };
    // Kind 9 has no entry of its own and shows the fallback, a heal of 0.1. The last column tells
    // whether the given id becomes the shooter or "0" is used instead.
    const Case cases[] = {
        {0, T::RecoverHP, 0.3f, 1.0f, "B_004", true},
        {1, T::SkillDamageUp, 0.3f, 10.0f, "Passive_AttackBuff_1", false},
        {2, T::SpeedUp, 0.3f, 10.0f, "Passive_Heal_1", false},
        {3, T::SpeedDown, -0.3f, 10.0f, "B_001", false},
        {4, T::SkillDamageUp, -0.3f, 10.0f, "B_009", false},
        {5, T::ModelSize, -0.1f, 1.0f, "", false},
        {9, T::RecoverHP, 0.1f, 1.0f, "B_004", false},
    };
    for (const Case& c : cases) {
        const skills::SkillEffect e = skills::BuffSystem::EffectOfKind(c.kind, "hero");
        EXPECT_EQ(e.effectType, c.type) << c.kind;
        EXPECT_FLOAT_EQ(e.effectValue, c.value) << c.kind;
        EXPECT_FLOAT_EQ(e.effectTime, c.time) << c.kind;
        EXPECT_EQ(e.FxName, c.fx) << c.kind;
        EXPECT_EQ(e.shoterID, c.shooter ? "hero" : "0") << c.kind;
        EXPECT_EQ(e.damageType, skills::DamageType::SelfMaxHpPercent);
        EXPECT_EQ(e.SuperpositionMax, 1);
        // A negative interval means the buff never ticks, so a pickup heal is given once, at its
        // start.
        EXPECT_EQ(e.effectInterval, -1.0f);
    }
    // The fallback heal is measured on the hero: 10 % of 200.
    hero->health = 100;
    skills::SkillEffect fallback = skills::BuffSystem::EffectOfKind(9, hero->OwnerID());
    Add(*hero, "0_21", fallback);
    // In single precision 0.1 x 200 comes out at exactly 20, so rounding up adds no extra point
    // here, unlike the 0.3 heal.
    EXPECT_EQ(hero->health, 120);
}

TEST_F(HealthBuffTest, AHeroTouchingAPickupTakesItsBuffAndASecondOneRestartsIt) {
    engine::GameObject* pickup = battle::GamePool::instance()->GetGO("Buff_attack", true);
    ASSERT_NE(pickup, nullptr);
    pickup->transform().SetPosition(engine::Vec3(50.0f, 0.0f, 50.0f));  // contacts come from the test only
    auto* system = pickup->GetComponent<skills::BuffSystem>();
    ASSERT_NE(system, nullptr);
    system->SetInfo(1, 5);
    auto* body = hero->GetComponent<engine::Collider>();
    ASSERT_NE(body, nullptr);
    // Read beforehand, since the set-up hero may already have a share of its own.
    const float before = hero->TotalAddition().Add().SkillDamagePer;
    system->OnTriggerEnter(*body);
    EXPECT_NEAR(hero->TotalAddition().Add().SkillDamagePer, before + 0.3f, 1e-5f);
    // The id starts with the "0" that stands for the missing shooter of kind 1, so a second pickup
    // of this kind has an equal id and restarts the buff.
    EXPECT_EQ(hero->BuffManager().GetBuff(T::SkillDamageUp)->Id(), "0_35");
    // Taking the lines also empties the journal, so the later calls see only what was written
    // since.
    const std::vector<std::string> lines = skills::BuffJournal::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "nick-player-1 picks up Buff_attack: skill damage +0.3 for 10 s");
    // Twice 6 s is 12 s, longer than the 10 s of one pickup, so the buff can still be there only
    // if the second touch restarted it. The journal nevertheless counts a single start.
    Seconds(6.0);
    system->OnTriggerEnter(*body);
    Seconds(6.0);
    EXPECT_TRUE(hero->BuffManager().IsBuffExistByType(T::SkillDamageUp)) << "the second pickup restarted it";
    EXPECT_EQ(skills::BuffJournal::Starts(hero->OwnerID()).at("SkillDamageUp"), 1);
    // Anything but a hero does nothing.
    EXPECT_EQ(skills::BuffJournal::TakeLines().size(), 1u);
    system->OnTriggerEnter(*floor->GetComponent<engine::Collider>());
    EXPECT_TRUE(skills::BuffJournal::TakeLines().empty());
}

}  // namespace

// The start conditions and the passive table's conditions, with scripted draws.

#include <gtest/gtest.h>

#include "characters/PlayerState.h"
#include "skills/SkillsFixture.h"

namespace {

using namespace skills;

// Fixture for conditions that draw a number: it replaces the random source with a counter, so pass
// counts are exact instead of statistical.
class ConditionTest : public skilltest::SkillTest {
protected:
    // Draws 0, 1, 2, ... 99, then again.
    void ScriptDraws() {
        // Any 100 calls in a row give each value from 0 to 99 once. The source is set on the
        // condition base class, so all the condition kinds draw from this one counter.
        SkillTriggerConditionBase::SetDrawSource([this] { return next++ % 100; });
    }
    int next = 0;
};

// A condition passes when its probability is at least the draw. With 25 the draws 0 to 25 pass,
// which is 26 of 100; with 0 only the draw 0 passes, and it takes a negative value to pass none.
TEST_F(ConditionTest, ProbabilitiesPassWhenAtLeastTheDraw) {
    ScriptDraws();
    struct Case {
        int probability;
        int passes;  // of the 100 draws 0 .. 99
    };
    for (const Case c : {Case{25, 26}, Case{100, 100}, Case{0, 1}, Case{-1, 0}}) {
        SCOPED_TRACE(c.probability);
        std::vector<std::unique_ptr<SkillTriggerConditionBase>> conditions;
        conditions.push_back(std::make_unique<SkillTriggerCondition_NoParam>(c.probability));
        conditions.push_back(std::make_unique<SkillTriggerCondition_BeHit>(c.probability));
        conditions.push_back(std::make_unique<SkillTriggerCondition_UseSkill>(c.probability));
        for (auto& cond : conditions) {
            // Each condition starts again at draw 0, so its count does not depend on those before
            // it.
            next = 0;
            int passed = 0;
            for (int i = 0; i < 100; ++i) passed += cond->CheckCondition() ? 1 : 0;
            EXPECT_EQ(passed, c.passes);
        }
    }
}

TEST_F(ConditionTest, SlowedTargetsPassTheSlowDownConditionByProbability) {
    ScriptDraws();
    skilltest::Dummy* c = MakeCharacter("200001");
    // With 100 every draw passes, so the result depends on the target's slow-down state alone:
    // false without it, true with a count of 1, and false for an id that nobody has.
    SkillTriggerCondition_HitPlayerWhenSlowDown cond(100);
    cond.Init({"200001"});
    EXPECT_FALSE(cond.CheckCondition());
    c->SetStateCount(characters::PlayerState::EffectSeftDeceleration, 1);
    EXPECT_TRUE(cond.CheckCondition());
    cond.Init({"nobody"});
    EXPECT_FALSE(cond.CheckCondition());
}

// Init adds its number to a running sum, and CheckCondition fires once the sum reaches the target
// of 5. Five times "1" fires on the fifth check, which clears the sum, so the sixth sees only 1.
TEST_F(ConditionTest, CountersFireWhenTheirTargetIsReachedAndStartAgain) {
    SkillTriggerCondition_TimeCountDown countDown(5);
    SkillTriggerCondition_UseSkillCount useCount(5);
    for (SkillTriggerConditionBase* cond : {static_cast<SkillTriggerConditionBase*>(&countDown),
                                            static_cast<SkillTriggerConditionBase*>(&useCount)}) {
        std::vector<bool> seen;
        for (int i = 0; i < 6; ++i) {
            cond->Init({"1"});
            seen.push_back(cond->CheckCondition());
        }
        EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false, true, false}));
        // The sum still holds 1 from the sixth round, so it becomes 1 + 3 + 7 = 11. One check
        // fires and drops the whole sum; keeping the excess of 6 would make the next check fire
        // too.
        cond->Init({"3"});
        cond->Init({"7"});
        EXPECT_TRUE(cond->CheckCondition());
        EXPECT_FALSE(cond->CheckCondition());  // back to 0
    }
    EXPECT_EQ(countDown._curTime, 0);
}

// The limit is inclusive: 30 of 100 passes at 0.3 and 31 does not. Zero health still passes while
// the character is not marked dead, and the dead mark fails the condition at any health.
TEST_F(ConditionTest, BelowHpComparesTheShareOfTheLivingCharacter) {
    struct Case {
        int health, maxHealth;
        bool dead, expected;
    };
    const Case cases[] = {
        {30, 100, false, true}, {31, 100, false, false}, {0, 100, false, true},
        {3, 10, false, true},   {30, 100, true, false},  {10, 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + "/" + std::to_string(c.maxHealth) + (c.dead ? " dead" : ""));
        // The case's index makes the id, 30000 to 30005, so each lookup finds its own character
        // and not one from an earlier case.
        const std::string id = "3000" + std::to_string(&c - cases);
        skilltest::Dummy* ch = MakeCharacter(id, c.health, c.maxHealth);
        ch->SetHasDead(c.dead);
        SkillTriggerCondition_BelowHp cond(0.3f);
        cond.Init({id});
        EXPECT_EQ(cond.CheckCondition(), c.expected);
    }
    SkillTriggerCondition_BelowHp nobody(0.3f);
    nobody.Init({"no one"});
    EXPECT_FALSE(nobody.CheckCondition());
}

// Health decides here: 0 passes, 1 does not, and an id without a character fails. The test itself
// sets no dead mark.
TEST_F(ConditionTest, KillPlayerNeedsACharacterAtZeroHealth) {
    MakeCharacter("400001", 0);
    MakeCharacter("400002", 1);
    SkillTriggerCondition_KillPlayer cond;
    for (auto [id, expected] : {std::pair{"400001", true}, {"400002", false}, {"400009", false}}) {
        cond.Init({id});
        EXPECT_EQ(cond.CheckCondition(), expected) << id;
    }
}

TEST_F(ConditionTest, TheFixedConditionsLookAtNothing) {
    EXPECT_TRUE(SkillTriggerCondition_Dead().CheckCondition());
    EXPECT_TRUE(SkillTriggerCondition_InLavaOrGrass().CheckCondition());
    EXPECT_FALSE(SkillTriggerCondition_Broadcast().CheckCondition());
    SkillTriggerCondition_SomeoneDeadInRange range(5.0f);
    range.Init({"nobody"});
    EXPECT_FALSE(range.CheckCondition());  // no such character, no local hero
}

}  // namespace

// Stat sums and the property buffs: clamping, identity of records, stacking shares and
// counters, the permanent damage bonus that halves on death, and the maximum-health call.

#include <gtest/gtest.h>

#include <memory>

#include "BuffFixture.h"
#include "skills/buffs/BuffProperty.h"
#include "skills/buffs/BufferAddition.h"
#include "skills/script/SkillHelper.h"

namespace {

using bufftest::Effect;
using characters::PlayerState;
using skills::BufferAddition;
using skills::BufferTotalAddition;
using T = skills::SkillEffectType;

// Stat shares are summed from records, and property buffs add, grow and withdraw such records on a
// hero. The first two tests work on BufferTotalAddition alone, for its limits and for how it tells
// records apart. The others go through the factory and the manager and read the hero's sum after
// each change. That hero may already carry shares, so those tests mostly compare with a sum taken
// beforehand.
TEST(BufferTotalAdditionTest, SumsClampSpeedReductionAndCriticalOnly) {
    struct Case {
        float speed, reduction, critical, damage;
        float wantSpeed, wantReduction, wantCritical, wantDamage;
    };
    // Speed starts from 1 and stays within 0.1 and 1.5: 1 + 0.9 is cut to 1.5, and 1 - 0.95 is
    // raised to 0.1. Reduction is held between 0 and 1.5 and critical between 0 and 0.25, while
    // damage passes through unchanged, even below zero.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},        // no records
        {0.9f, 2.0f, 0.4f, 5.0f, 1.5f, 1.5f, 0.25f, 5.0f},       // above
        {-0.95f, -0.2f, -0.1f, -3.0f, 0.1f, 0.0f, 0.0f, -3.0f},  // below
    };
    for (const Case& c : cases) {
        BufferTotalAddition total;
        // The all-zero case adds no record, so it tests an empty total and not a record of zeros.
        if (c.speed || c.reduction || c.critical || c.damage) {
            auto a = std::make_shared<BufferAddition>();
            a->PlayerSpeedPer = c.speed;
            a->DamageReductionValue = c.reduction;
            a->SkillCriticalPer = c.critical;
            a->SkillDamagePer = c.damage;
            total.AddProperty(a);
        }
        EXPECT_FLOAT_EQ(total.Add().PlayerSpeedPer, c.wantSpeed);
        EXPECT_FLOAT_EQ(total.Add().DamageReductionValue, c.wantReduction);
        EXPECT_FLOAT_EQ(total.Add().SkillCriticalPer, c.wantCritical);
        EXPECT_FLOAT_EQ(total.Add().SkillDamagePer, c.wantDamage);
    }
}

TEST(BufferTotalAdditionTest, RecordsCountByIdentityAndPlusChangesTheLeftRecord) {
    BufferTotalAddition total;
    auto a = std::make_shared<BufferAddition>();
    a->SkillDamagePer = 0.2f;
    // A copy with the same contents at another address, which is what the removal below has to
    // tell apart.
    auto twin = std::make_shared<BufferAddition>(*a);
    total.AddProperty(a);
    // The same record may be held twice and then counts twice, 0.2 + 0.2. One removal takes out
    // only one of the two.
    total.AddProperty(a);
    EXPECT_FLOAT_EQ(total.Add().SkillDamagePer, 0.4f);
    total.RemoveProperty(twin, true);  // equal contents, another record: nothing leaves
    EXPECT_FLOAT_EQ(total.Add().SkillDamagePer, 0.4f);
    total.RemoveProperty(a, true);
    EXPECT_FLOAT_EQ(total.Add().SkillDamagePer, 0.2f);
    // The plus works like += and returns its left side, so a itself now holds 0.4. Code that needs
    // the old value has to copy the record first.
    BufferAddition& left = *a + *twin;
    EXPECT_EQ(&left, a.get());
    EXPECT_FLOAT_EQ(a->SkillDamagePer, 0.4f);
    total.Clear();
    EXPECT_EQ(total.Count(), 0u);
    EXPECT_FLOAT_EQ(total.Add().PlayerSpeedPer, 1.0f);
}

class PropertyBuffTest : public bufftest::BuffTest {
protected:
    // Full health is set after SetUpAll, so blood rage starts with nothing lost.
    void SetUp() override {
        BuffTest::SetUp();
        hero = Hero("player-1", false);
        SetUpAll();
        hero->ppData()->playerMaxHealth = 200;
        hero->maxhealth = 200;
        hero->health = 200;
    }
    // A buff the factory refuses is dropped without a sign; the checks on the sum would show it.
    void Add(const std::string& id, const skills::SkillEffect& e) {
        if (auto b = skills::SkillHelper::CreateBuff(hero, id, e)) hero->BuffManager().AddBuff(std::move(b));
    }
    // This is a reference into the hero's total, so tests copy the float out before they change
    // anything.
    const BufferAddition& Sum() { return hero->TotalAddition().Add(); }
    characters::PlayerCtrl* hero = nullptr;
};

TEST_F(PropertyBuffTest, StacksGrowTheShareWhileTheCounterCountsTheBuffOnce) {
    const float speedBefore = Sum().PlayerSpeedPer;
    const float damageBefore = Sum().SkillDamagePer;
    Add("a_55", Effect(T::SpeedDown, -0.3f, 5.0f, -1.0f, 2));
    Add("a_55", Effect(T::SpeedDown, -0.3f, 5.0f, -1.0f, 2));
    // The third arrival is over the limit of 2, so the share stays at -0.6 and does not reach
    // -0.9. The state counter stands at 1 throughout, as it counts the buff and not its stacks.
    Add("a_55", Effect(T::SpeedDown, -0.3f, 5.0f, -1.0f, 2));
    EXPECT_NEAR(Sum().PlayerSpeedPer, speedBefore - 0.6f, 1e-5f);
    EXPECT_EQ(State(*hero, PlayerState::EffectSeftDeceleration), 1);
    Add("b_32", Effect(T::SpeedUp, 0.0f, 5.0f));  // a zero change raises no counter
    EXPECT_EQ(State(*hero, PlayerState::EffectSelfSpeed), 0);
    Add("c_16", Effect(T::DamageReduction, 0.25f, 5.0f));
    Add("d_35", Effect(T::SkillDamageUp, 0.3f, 5.0f));
    EXPECT_FLOAT_EQ(Sum().DamageReductionValue, 0.25f);
    EXPECT_EQ(State(*hero, PlayerState::DamageReduction), 1);
    hero->BuffManager().RemoveAllBuff(true);
    EXPECT_NEAR(Sum().PlayerSpeedPer, speedBefore, 1e-5f);
    EXPECT_NEAR(Sum().SkillDamagePer, damageBefore, 1e-6f);
    // The counters have to fall back together with the shares, or the hero would still count as
    // slowed or strengthened with no buff left.
    for (PlayerState s :
         {PlayerState::EffectSeftDeceleration, PlayerState::DamageReduction, PlayerState::SkillDamageUp})
        EXPECT_EQ(State(*hero, s), 0);
}

TEST_F(PropertyBuffTest, APermanentSpecialBonusKeepsItsStacksAliveAndHalvesThemDead) {
    struct Case {
        int stacks;
        bool dead;
        int left;
    };
    int serial = 0;
    // Alive, the stacks stay. Dead, they are halved with a half going to the even neighbour: 3
    // gives 1.5 and so 2, 1 gives 0.5 and so 0, and 5 gives 2.5 and so 2.
    for (const Case c : {Case{3, false, 3}, Case{3, true, 2}, Case{1, true, 0}, Case{5, true, 2}}) {
        hero->health = c.dead ? 0 : 200;
        // Bonuses from earlier cases stay listed, so each case needs a fresh id or it would stack
        // on the one before.
        const std::string id = "s" + std::to_string(++serial) + "_36";
        for (int i = 0; i < c.stacks; ++i) Add(id, Effect(T::SkillDamageUp_Special, 0.1f, -1.0f, -1.0f, 9));
        // Searches by id, because several bonuses of this one type are listed by the later cases
        // and a search by type could return an older one.
        auto find = [&]() -> skills::BuffPropertyBase* {
            for (const auto& b : hero->BuffManager().List())
                if (b && b->Id() == id) return dynamic_cast<skills::BuffPropertyBase*>(b.get());
            return nullptr;
        };
        ASSERT_NE(find(), nullptr);
        find()->Finish();
        skills::BuffPropertyBase* b = find();
        ASSERT_NE(b, nullptr) << "a permanent bonus stays listed";
        EXPECT_EQ(b->CurSuperpositionCount(), c.left) << c.stacks << " dead " << c.dead;
        // The record must follow the stacks that are left. With none left the share is 0, though
        // the buff itself is still listed.
        EXPECT_NEAR(b->Addition()->SkillDamagePer, 0.1f * static_cast<float>(c.left), 1e-5f);
    }
    hero->health = 200;
}

TEST_F(PropertyBuffTest, MaximumHealthFollowsTheBonusOnEveryChange) {
    auto& spy = Spy(*hero);
    // Registered before the first buff, so that the call made at its start is recorded too.
    spy.RegisterRpcFunction<>("RPC_SetMaxHealth", [&spy] {
        spy.calls.push_back({"RPC_SetMaxHealth", "", {}, 0});
    });
    const float before = Sum().PlayerHpPer;
    Add("m_42", Effect(T::MaxHealthUp, 0.5f, 5.0f, -1.0f, 2));
    Add("m_42", Effect(T::MaxHealthUp, 0.5f, 5.0f, -1.0f, 2));
    Add("m_42", Effect(T::MaxHealthUp, 0.5f, 5.0f, -1.0f, 2));  // at the limit: no new call
    EXPECT_NEAR(Sum().PlayerHpPer, before + 1.0f, 1e-5f);
    hero->BuffManager().RemoveBuffById("m_42");
    // One call each for the start, the second stack and the removal. The removal has to send one
    // as well, or the maximum would keep the bonus.
    EXPECT_EQ(spy.Of("RPC_SetMaxHealth").size(), 3u);
    EXPECT_NEAR(Sum().PlayerHpPer, before, 1e-5f);
}

TEST_F(PropertyBuffTest, BloodRageFollowsLostHealthAndASecondStackOnlyRestartsIt) {
    const float base = Sum().SkillDamagePer;
    Add("r_33", Effect(T::BloodRage, 0.01f, 2.0f, 0.5f, 3));
    // The health drops after the buff has started, so the share can only follow at the next tick,
    // 0.5 s in. A loss of 50 from 200 is 25 percent, times 0.01 gives 0.25.
    hero->health = 150;  // a quarter lost: 25 % x 0.01
    Seconds(0.55);
    EXPECT_NEAR(Sum().SkillDamagePer, base + 0.25f, 1e-4f);
    Add("r_33", Effect(T::BloodRage, 0.01f, 2.0f, 0.5f, 3));
    // Despite the limit of 3 the count stays at 1, so the share is not doubled to 0.5.
    EXPECT_EQ(hero->BuffManager().GetBuff(T::BloodRage)->CurSuperpositionCount(), 1);
    EXPECT_NEAR(Sum().SkillDamagePer, base + 0.25f, 1e-4f);
    // Just over the full 2 s, counted from the second arrival.
    Seconds(2.1);
    EXPECT_FALSE(hero->BuffManager().IsBuffExistByType(T::BloodRage));
    EXPECT_NEAR(Sum().SkillDamagePer, base, 1e-6f);
}

}  // namespace

// The buff manager and the factory on a set-up hero: stacking, ticks and expiry, the
// passes when buffs finish or arrive in the middle of one, the factory's classes and
// conflicts, and what the buff call refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <typeinfo>

#include "BuffFixture.h"
#include "skills/buffs/BuffControl.h"
#include "skills/buffs/BuffHealth.h"
#include "skills/buffs/BuffProperty.h"
#include "skills/script/SkillHelper.h"

namespace {

using bufftest::Effect;
using characters::PlayerState;
using skills::BuffBase;
using skills::SkillEffectType;
using T = skills::SkillEffectType;

// A buff whose steps run what the test gives it.
class ProbeBuff : public BuffBase {
public:
    // Left empty, these do nothing; a test sets them to reach into the manager while it is in the
    // middle of a pass.
    std::function<void(ProbeBuff&)> onTick, onFinish;
    int ticks = 0;
    // The count rises before the callback runs, so a tick in which the buff finishes itself is
    // still counted.
    void IntervalTrigger() override {
        ++ticks;
        if (onTick) onTick(*this);
    }
    // Finishing can be asked for more than once, by a neighbour and by a sweep, so the guard lets
    // onFinish run at most once. The base part goes first, and the callback therefore meets a buff
    // that is already finished.
    void Finish() override {
        if (IsOver()) return;
        BuffBase::Finish();
        if (onFinish) onFinish(*this);
    }
};

// The hero and the robot both start at 200 of 200 health. Buffs arrive in two ways: Probe gives
// the manager a hand-made buff past the factory, and Add goes through the factory with its
// conflicts and refusals.
class BuffManagerTest : public bufftest::BuffTest {
protected:
    void SetUp() override {
        BuffTest::SetUp();
        hero = Hero("player-1", false);
        robot = Hero("999999999", true);
        SetUpAll();
        for (characters::PlayerCtrl* h : {hero, robot}) {
            h->ppData()->playerMaxHealth = 200;
            h->health = 200;
        }
    }
    skills::BuffManager& M() { return hero->BuffManager(); }
    // The default interval of 0 ticks on each frame. LavaDamage is used because the factory gives
    // it the plain base class, so the probe brings no effect of its own. The returned pointer must
    // not be used once the finished buff has been freed.
    ProbeBuff* Probe(const std::string& id, float time = 10.0f, float interval = 0.0f) {
        auto b = std::make_unique<ProbeBuff>();
        ProbeBuff* raw = b.get();
        b->Init(hero, id, Effect(T::LavaDamage, 1.0f, time, interval));
        M().AddBuff(std::move(b));
        return raw;
    }
    // Null comes back when the factory refuses the buff, for example during a haul, and nothing is
    // then added.
    BuffBase* Add(characters::CharacterBaseCtrl& c, const std::string& id, const skills::SkillEffect& e) {
        auto b = skills::SkillHelper::CreateBuff(&c, id, e);
        BuffBase* raw = b.get();
        if (b) c.BuffManager().AddBuff(std::move(b));
        return raw;
    }
    characters::PlayerCtrl* hero = nullptr;
    characters::PlayerCtrl* robot = nullptr;
};

TEST_F(BuffManagerTest, AnEqualIdStacksUpToItsLimitAndRestartsTheTime) {
    struct Case {
        int limit;
        int arrivals;
        int count;
        float value;
    };
    // The value is 2.0 times the stacks that count: five arrivals with a limit of 3 stop at three
    // stacks and 6.0. The interval of -1 below keeps the poison from ticking, so only the stacking
    // is seen.
    for (const Case c : {Case{3, 2, 2, 4.0f}, Case{3, 3, 3, 6.0f}, Case{3, 5, 3, 6.0f}, Case{1, 3, 1, 2.0f},
                         Case{0, 2, 1, 2.0f} /* a limit below 1 counts as 1 */}) {
        // The id is the same in each case, so the buff of the case before has to go first, or the
        // new arrivals would stack on it.
        M().RemoveAllBuff(true);
        for (int i = 0; i < c.arrivals; ++i) Add(*hero, "a_3", Effect(T::Poison, 2.0f, 1.0f, -1.0f, c.limit));
        ASSERT_EQ(M().Count(), 1u) << c.limit;
        BuffBase* b = M().GetBuff(T::Poison);
        EXPECT_EQ(b->CurSuperpositionCount(), c.count) << c.limit << " " << c.arrivals;
        EXPECT_FLOAT_EQ(b->BuffValue(), c.value) << c.limit << " " << c.arrivals;
    }
    // Each arrival restarts the end: 0.6 s, again, 0.6 s later it still runs, then it ends.
    M().RemoveAllBuff(true);
    Add(*hero, "a_3", Effect(T::Poison, 2.0f, 1.0f));
    // The second arrival at 0.6 s moves the end from 1.0 s to 1.6 s. At 1.2 s the buff therefore
    // still runs, and at 1.7 s it is gone.
    Seconds(0.6);
    Add(*hero, "a_3", Effect(T::Poison, 2.0f, 1.0f));
    Seconds(0.6);
    EXPECT_TRUE(M().IsBuffExistByType(T::Poison));
    Seconds(0.5);
    EXPECT_FALSE(M().IsBuffExistByType(T::Poison));
}

TEST_F(BuffManagerTest, TicksFollowTheIntervalOnTheMasterOnlyAndExpiryCountsRealTime) {
    // A negative interval never ticks, zero ticks on each frame, and 0.5 s gives two ticks in 60
    // frames, which are about one second.
    ProbeBuff* never = Probe("never", 10.0f, -1.0f);
    ProbeBuff* every = Probe("every", 10.0f, 0.0f);
    ProbeBuff* half = Probe("half", 10.0f, 0.5f);
    Frames(60);
    EXPECT_EQ(never->ticks, 0);
    EXPECT_EQ(every->ticks, 60);
    EXPECT_EQ(half->ticks, 2);
    // Not the master: no ticks, but the buffs still run and expire.
    bufftest::MasterFlag() = false;
    Frames(60);
    EXPECT_EQ(every->ticks, 60);
    // Paused: no game time passes, yet a buff of 0.5 s ends on real time.
    bufftest::MasterFlag() = true;
    Probe("short", 0.5f, 0.0f);
    // At scale 0 an expiry measured in game time would never come. Forty frames are about 0.67 s
    // of real time, enough for the 0.5 s buff but far too little for the three probes of 10 s.
    engine::Time::SetTimeScale(0.0f);
    Frames(40);
    // The scale is global, so it is put back before anything else relies on game time.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(M().Count(), 3u);
    for (const auto& b : M().List()) EXPECT_NE(b->Id(), "short");
}

TEST_F(BuffManagerTest, PermanentBuffsSurviveTheDeathSweepButNotTheForcedOne) {
    // A time of -1 marks the buff as permanent. The sweep with false leaves such a buff and takes
    // the two timed ones; the sweep with true takes it as well.
    Add(*hero, "p_5", Effect(T::Invincible, 0.0f, -1.0f));
    Add(*hero, "t_4", Effect(T::Freeze, 0.0f, 5.0f));
    Add(*hero, "t_13", Effect(T::Silent, 0.0f, 5.0f));
    M().RemoveAllBuff(false);
    ASSERT_EQ(M().Count(), 1u);
    EXPECT_EQ(M().GetBuff(T::Invincible)->Id(), "p_5");
    // Twenty seconds show that the negative time is not read as an end already past.
    Seconds(20.0);
    EXPECT_EQ(M().Count(), 1u);
    M().RemoveAllBuff(true);
    EXPECT_EQ(M().Count(), 0u);
    EXPECT_EQ(State(*hero, PlayerState::Invincible), 0);
}

TEST_F(BuffManagerTest, RemovalByTypeIdAndTheCleanseTouchOnlyTheirBuffs) {
    Add(*hero, "a_4", Effect(T::Freeze, 0.0f, 5.0f));
    // Two ids of one type are two buffs, not two stacks, so the Freeze counter reaches 2 and both
    // must be finished to bring it back to 0.
    Add(*hero, "b_4", Effect(T::Freeze, 0.0f, 5.0f));
    Add(*hero, "c_13", Effect(T::Silent, 0.0f, 5.0f));
    Add(*hero, "d_5", Effect(T::Invincible, 0.0f, 5.0f));
    Add(*hero, "e_32", Effect(T::SpeedUp, 0.2f, 5.0f));
    EXPECT_EQ(State(*hero, PlayerState::Freeze), 2);
    M().RemoveAllDebuff();
    // No frame has passed since the cleanse: finished buffs stop counting at once, even though
    // they are freed later.
    EXPECT_EQ(M().Count(), 2u);
    EXPECT_EQ(State(*hero, PlayerState::Freeze), 0);
    EXPECT_EQ(State(*hero, PlayerState::Silent), 0);
    EXPECT_TRUE(M().IsBuffExistByType(T::Invincible));
    EXPECT_TRUE(M().IsBuffExistByType(T::SpeedUp));
    M().RemoveBuffById("d_5");
    EXPECT_FALSE(M().IsBuffExistByType(T::Invincible));
    Add(*hero, "x_5", Effect(T::Invincible, 0.0f, 5.0f));
    Add(*hero, "y_5", Effect(T::Invincible, 0.0f, 5.0f));
    // The second argument names the id to spare, not the one to remove, so y_5 stays and x_5 goes.
    M().RemoveBuffByType(T::Invincible, "y_5");
    EXPECT_EQ(M().GetBuff(T::Invincible)->Id(), "y_5");
    M().RemoveBuffByTypes({T::Invincible, T::SpeedUp});
    EXPECT_EQ(M().Count(), 0u);
}

TEST_F(BuffManagerTest, APassVisitsEveryBuffOnceWhenNeighboursFinishOrArriveMidPass) {
    // The first finishes the second during its tick; the third is still visited.
    ProbeBuff* first = Probe("first");
    ProbeBuff* second = Probe("second");
    ProbeBuff* third = Probe("third");
    // The second is finished before its turn, so it must not tick in this pass, and the third must
    // not be skipped because of the gap.
    first->onTick = [second](ProbeBuff&) { second->Finish(); };
    // The third adds a newcomer, which ticks in the same pass.
    ProbeBuff* late = nullptr;
    third->onTick = [&](ProbeBuff& self) {
        // The third ticks on each frame, so without this guard it would add another newcomer every
        // time.
        if (late) return;
        auto b = std::make_unique<ProbeBuff>();
        late = b.get();
        b->Init(hero, "late", Effect(T::LavaDamage, 1.0f, 10.0f, 0.0f));
        // The list grows while the manager is walking it, so the walk has to cope with an addition
        // as well as with buffs that finish.
        self.Owner()->BuffManager().AddBuff(std::move(b));
    };
    Frames(1);
    EXPECT_EQ(first->ticks, 1);
    EXPECT_EQ(second->ticks, 0);
    EXPECT_EQ(third->ticks, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->ticks, 1);
    // The first, the third and the newcomer are left.
    EXPECT_EQ(M().Count(), 3u);
    // A buff that finishes itself and then a neighbour during one tick leaves no gap either.
    first->onTick = [third](ProbeBuff& self) {
        // The buff being visited finishes first and a later one after it, so the walk loses its
        // own place and one ahead of it. The newcomer at the end must still be reached in both
        // frames, which takes its ticks from 1 to 3.
        self.Finish();
        third->Finish();
    };
    Frames(2);
    EXPECT_EQ(M().Count(), 1u);
    EXPECT_EQ(late->ticks, 3);
}

TEST_F(BuffManagerTest, ATickThatKillsItsOwnerRunsTheDeathSweepInsideThePass) {
    // Poison ticks every frame; a probe after it must not be touched after the death sweep.
    hero->health = 3;
    // The first tick takes 5 from a hero with 3 health, so the death falls inside the manager's
    // own pass. The lambda is called on the spot because the effect needs its shooter set before
    // it is passed on.
    Add(*hero, robot->OwnerID() + "_3", [&] {
        auto e = Effect(T::Poison, 5.0f, 5.0f, 0.0f);
        e.shoterID = robot->OwnerID();
        return e;
    }());
    // A finished buff is freed on the next frame: its steps are counted outside it.
    int afterTicks = 0;
    // Added after the poison, so its turn in the pass comes later, once the owner is already dead.
    Probe("after")->onTick = [&afterTicks](ProbeBuff&) { ++afterTicks; };
    Frames(2);
    EXPECT_TRUE(hero->HasDead());
    EXPECT_EQ(M().Count(), 0u);
    EXPECT_EQ(afterTicks, 0) << "the death sweep in the poison's tick finished it before its turn";
}

TEST_F(BuffManagerTest, ACleanseWhoseGroupBlastKillsItsOwnerFinishesCleanly) {
    hero->health = 5;
    auto dot = Effect(T::GroupDot, 50.0f, 5.0f);
    dot.shoterID = robot->OwnerID();
    dot.effectDis = 3;
    // The blast buff goes in ahead of the two others, so they are still waiting when it ends.
    Add(*hero, "dot", dot);
    Add(*hero, "f_4", Effect(T::Freeze, 0.0f, 5.0f));
    Add(*hero, "s_13", Effect(T::Silent, 0.0f, 5.0f));
    EXPECT_EQ(State(*hero, PlayerState::Dot), 1);
    // Starting this buff cleanses the hero. That ends the blast buff, the blast of 50 kills a hero
    // with 5 health, and the death sweep runs while the cleanse is still under way. The counters
    // must come back to exactly 0: a buff finished by both would push its counter below that.
    Add(*hero, "clean", Effect(T::RemoveDeBuff, 0.0f, 1.0f));
    EXPECT_TRUE(hero->HasDead());
    // The counters are read before any frame passes, because they fall as the buffs finish. Only
    // the listing is given two frames.
    EXPECT_EQ(State(*hero, PlayerState::Dot), 0);
    EXPECT_EQ(State(*hero, PlayerState::Freeze), 0);
    Frames(2);
    EXPECT_EQ(M().Count(), 0u);
}

TEST_F(BuffManagerTest, TheFactoryMakesAClassForEveryTypeThatHasOne) {
    // For these types the factory returns null. Nothing is added to the robot in the loop, so no
    // buff made earlier can cause a later refusal.
    const std::set<int> none = {0, 1, 2, 17, 18, 27, 62};
    for (int t = 0; t <= 62; ++t) {
        auto e = Effect(static_cast<T>(t), 0.0f, 1.0f);
        auto b = skills::SkillHelper::CreateBuff(robot, "f_" + std::to_string(t), e);
        EXPECT_EQ(b == nullptr, none.count(t) == 1) << t;
        if (b) {
            EXPECT_EQ(b->Id(), "f_" + std::to_string(t));
            // The factory only builds and initialises; the first stack is counted when the manager
            // starts the buff.
            EXPECT_EQ(b->CurSuperpositionCount(), 0) << "not started: " << t;
        }
    }
    auto pick = [&](T t) { return skills::SkillHelper::CreateBuff(robot, "x", Effect(t, 0.0f, 1.0f)); };
    // The temporary owner returned by pick lives until the end of the statement, long enough for
    // the cast to be compared with null.
    EXPECT_NE(dynamic_cast<skills::BuffJustTimer*>(pick(T::Stun).get()), nullptr);
    EXPECT_NE(dynamic_cast<skills::BuffRefreshCD*>(pick(T::RemoveSpecialSkillBuff).get()), nullptr);
    EXPECT_NE(dynamic_cast<skills::BuffSpeedChange*>(pick(T::SpeedDown).get()), nullptr);
    EXPECT_NE(dynamic_cast<skills::BuffBecomeSheep*>(pick(T::BecomeSheep).get()), nullptr);
    // An exact type check, since a dynamic_cast to the base would succeed for any buff.
    EXPECT_EQ(typeid(*pick(T::LavaDamage)), typeid(BuffBase));
}

TEST_F(BuffManagerTest, PushesYieldToHaulsAndMotionBuffsReplaceEachOther) {
    robot->transform().SetPosition(engine::Vec3(0.0f, 1.0f, 0.0f));
    auto haul = Effect(T::Haul, 1.0f, 5.0f, 0.5f);
    haul.targetPos = engine::Vec3(10.0f, 0.0f, 0.0f);
    auto push = Effect(T::WarlockShove, 10.0f, 1.0f, 0.0001f);
    push.targetPos = engine::Vec3(-5.0f, 0.0f, 0.0f);
    Add(*robot, "h_15", haul);
    // While the haul runs, the factory itself refuses both kinds of push, so no push reaches the
    // manager.
    EXPECT_EQ(skills::SkillHelper::CreateBuff(robot, "s_6", Effect(T::Shove, 1.0f, 1.0f)), nullptr);
    EXPECT_EQ(skills::SkillHelper::CreateBuff(robot, "w_57", push), nullptr);
    robot->BuffManager().RemoveAllBuff(true);
    Add(*robot, "w_57_1", push);
    // The id decides: an equal id stacks on the running push, while a different one ends it and
    // takes its place.
    Add(*robot, "w_57_1", push);  // the same id stacks
    EXPECT_EQ(robot->BuffManager().Count(), 1u);
    Add(*robot, "w_57_2", push);  // another id replaces it
    ASSERT_EQ(robot->BuffManager().Count(), 1u);
    EXPECT_EQ(robot->BuffManager().GetBuff(T::WarlockShove)->Id(), "w_57_2");
    Add(*robot, "h_15", haul);  // a haul finishes the push first
    EXPECT_FALSE(robot->BuffManager().IsBuffExistByType(T::WarlockShove));
    EXPECT_TRUE(robot->BuffManager().IsBuffExistByType(T::Haul));
    Add(*robot, "sp_11", Effect(T::Sprint, 1.0f, 5.0f));
    BuffBase* first = robot->BuffManager().GetBuff(T::Sprint);
    Add(*robot, "sp2_11", Effect(T::Sprint, 1.0f, 5.0f));
    // The replaced sprint can still be read because no frame has run since it finished. One frame
    // later this pointer would no longer be good.
    EXPECT_TRUE(first->IsOver());
    EXPECT_EQ(robot->BuffManager().GetBuff(T::Sprint)->Id(), "sp2_11");
}

TEST_F(BuffManagerTest, AnImmuneCharacterRefusesDebuffsOnly) {
    // It has to be added and not just built, since the refusal depends on a buff the robot is
    // carrying.
    Add(*robot, "i_23", Effect(T::ImmuneDeBuff, 0.0f, -1.0f));
    for (T t : {T::Poison, T::Freeze, T::Shove, T::Silent, T::Haul, T::STOP, T::GroupDot, T::Stun,
                T::SpeedDown, T::WarlockShove, T::BecomeSheep})
        EXPECT_EQ(skills::SkillHelper::CreateBuff(robot, "d", Effect(t, 0.0f, 1.0f)), nullptr)
            << static_cast<int>(t);
    // The counterpart to the loop: a helpful speed change is still made, while SpeedDown above is
    // refused.
    EXPECT_NE(skills::SkillHelper::CreateBuff(robot, "d", Effect(T::SpeedUp, 0.1f, 1.0f)), nullptr);
}

TEST_F(BuffManagerTest, TheBuffCallStartsABuffAndRefusesWhatItCannotRead) {
    Send(*hero, "0_32", Effect(T::SpeedUp, 0.3f, 10.0f));
    EXPECT_TRUE(M().IsBuffExistByType(T::SpeedUp));
    const size_t before = M().Count();
    auto view = net::NetworkView::Get(hero->gameObject());
    // A member's value in the sent text replaced by another.
    auto with = [](const std::string& key, const std::string& value) {
        std::string text = Effect(T::Freeze, 0.0f, 1.0f).ToTransport();
        const size_t at = text.find(key);
        // The text from the colon to the next comma is exchanged, so "effectTime":1.0, becomes
        // "effectTime":1e999, here. The member must not be the last one: with no comma after it,
        // the final substr would throw.
        const size_t colon = text.find(':', at);
        const size_t end = text.find(',', colon);
        return text.substr(0, colon + 1) + value + text.substr(end);
    };
    // These fail in different ways: text that does not parse, types the call does not accept, type
    // numbers without a buff class, a time too large even for a double, and a string where a
    // number belongs.
    const std::string bad[] = {
        "{not json",
        Effect(T::RemoveBuff, 0.0f, 1.0f).ToTransport(),
        Effect(T::EffectSelfSpeed, 0.0f, 1.0f).ToTransport(),
        with("effectType", "62"),
        with("effectType", "-1"),
        with("effectTime", "1e999"),
        with("effectValue", "\"x\""),
    };
    for (const std::string& text : bad) {
        view->SendRpc(characters::CharacterBaseCtrl::Method_RPC_BuffAdd, net::RpcTarget::All,
                      std::string("bad"), text);
        // Checked after each text, so a failure names the one that got through.
        EXPECT_EQ(M().Count(), before) << text;
    }
    // Effect names that would leave the effect folder show nothing; the buff still runs.
    for (const char* name : {"../Sheep", "/abs", "a\\b", "Kq/../../x"}) {
        auto e = Effect(T::Reflect, 0.0f, 5.0f);
        e.FxName = name;
        // The name is part of the id, so each case is a buff of its own and not another stack of
        // the one before.
        BuffBase* b = Add(*hero, std::string("fx_") + name, e);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Fx(), nullptr) << name;
    }
    auto shown = Effect(T::Reflect, 0.0f, 5.0f);
    shown.FxName = "B_004";
    // Shows that a proper name does bring up an effect, so the nulls above come from the names and
    // not from effects being absent in the test.
    EXPECT_NE(Add(*hero, "fx_ok", shown)->Fx(), nullptr);
}

}  // namespace

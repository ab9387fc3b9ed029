// Compiled casts and sub-skills: the step of a cast, the combined target, the real-time start
// delay, the statements built from the sub-skill's own text, failures that finish the
// sub-skill at once, the finish, the land-mine queue and the end-of-flight hit effects.

#include <gtest/gtest.h>

#include "battle/pools/GamePool.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/FxDuration.h"
#include "skills/SkillsFixture.h"
#include "skills/casting/SkillMain.h"

namespace {

using skills::SubSkillBase;
using skills::TriggerType;
using skilltest::ProbeLog;
using skilltest::ProbeTrigger;

// Counts its finishes and tears down like the plain strategy.
class CountingPerf : public skills::SkillPerfBase {
public:
    // Keeps a reference to the list, so the list must outlive the strategy.
    CountingPerf(SubSkillBase& s, std::vector<std::string>& log) : SkillPerfBase(s), finishes(log) {}
    // Notes the call before passing it on, so finishes holds the order of the calls. The base call
    // does the actual teardown.
    void SkillFinish(bool byHit) override {
        finishes.push_back(_subSkill->SubSkillId() + (byHit ? " by hit" : " not by hit"));
        SkillPerfBase::SkillFinish(byHit);
    }
    std::vector<std::string>& finishes;
};

class SubSkillTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        // Statements of these types become ProbeTriggers, which record what they were given. A
        // test that uses another type has to add it before StartLogic.
        UseProbeFor({TriggerType::PlayAnimation, TriggerType::Aim});
        caster = MakeCharacter("500001");
    }
    // Makes a sub-skill ready for StartLogic: text, delay in seconds, counting strategy. Even with
    // a delay of 0 the start needs a frame, which is why the tests step one after StartLogic.
    template <class T = skills::SubSkill_Fly>
    std::shared_ptr<T> Sub(const std::string& text, float delay = 0.0f, std::string id = "") {
        auto s = MakeSubSkill<T>(text, std::move(id));
        s->SetStartParam(delay);
        s->SetSkillPerf(std::make_unique<CountingPerf>(*s, finishes));
        return s;
    }
    // A reference to the component's live list, so it follows starts and finishes. It goes through
    // the caster, so it cannot be used once the caster is destroyed.
    std::vector<std::shared_ptr<SubSkillBase>>& Running() { return caster->SkillComponent()->RunningList(); }
    // Gives null for an empty slot or a trigger that is not a probe; an index past the end throws.
    static const ProbeTrigger* Probe(const SubSkillBase& s, size_t i) {
        return dynamic_cast<const ProbeTrigger*>(s.List().at(i).get());
    }

    skilltest::Dummy* caster = nullptr;
    std::vector<std::string> finishes;
};

TEST_F(SubSkillTest, EveryStatementBecomesATriggerAtItsPositionAndNoneLeavesAGap) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += (i == 4 ? "None(100, 0, , , ,);\n" : "PlayAnimation(100, 0, , , ,1);\n");
    auto s = Sub(text);
    s->StartLogic("500001");
    Frames(1);
    ASSERT_EQ(s->List().size(), 12u);
    // The None statement keeps its slot as a null, so that later statements stay at the index they
    // have in the text.
    EXPECT_EQ(s->List()[4], nullptr);
    for (size_t i = 0; i < 12; ++i) {
        if (i != 4) {
            EXPECT_NE(Probe(*s, i), nullptr) << i;
        }
    }
    // 12 statements less the None, which gives the manager nothing to run.
    EXPECT_EQ(manager->Count(), 11u);
    EXPECT_EQ(s->InitPos, caster->transform().position());
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(SubSkillTest, ArgumentsAreSplitAtCommasWithoutTrimming) {
    auto s = Sub("JumpToBegin(103, , , , ,);PlayAnimation(100, 0, , , , 0003_1);Aim(103, , , , , 7);");
    // Comes after the text was handed over and still takes effect, because the triggers are built
    // at the start and not before.
    UseProbeFor({TriggerType::JumpToBegin});
    s->StartLogic("500001");
    Frames(1);
    ASSERT_NE(Probe(*s, 0), nullptr);
    // Each blank between two commas stays a one-space argument. Nothing stands between the last
    // comma and the bracket, so the final one is empty.
    EXPECT_EQ(Probe(*s, 0)->Parameters(), (std::vector<std::string>{"103", " ", " ", " ", " ", ""}));
    // The probe reads [5] as a number: " 0003_1" is not one, so this script fails there.
    EXPECT_EQ(Probe(*s, 1), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "statement 1"));
}

TEST_F(SubSkillTest, TheStartDelayRunsOnTheRealTimeClockAndSubSkillsStartInOrder) {
    auto late = Sub("PlayAnimation(100, 0, , , ,1);", 0.2f);
    // Half a millisecond is cut to zero, so this start is due at once.
    auto soon = Sub("PlayAnimation(100, 0, , , ,1);", 0.0005f);  // 0 ms
    skills::SkillMain main;
    // The late one comes first in the cast, so the order checked below can only come from the
    // start times.
    main.Init("main", {late, soon}, false);
    main.UseSkill("500001", skills::SkillTarget{}, 1);
    Frames(1);
    ASSERT_EQ(Running().size(), 1u);
    EXPECT_EQ(Running()[0], soon);
    EXPECT_FALSE(late->IsRunning());
    // Together with the frame already stepped this passes the 0.2 s delay.
    Seconds(0.2);
    ASSERT_EQ(Running().size(), 2u);
    // The running list is in order of starting, not in the order given to Init.
    EXPECT_EQ(Running()[1], late);
}

TEST_F(SubSkillTest, ACasterThatDiesDuringTheDelayStartsNothing) {
    auto s = Sub("PlayAnimation(100, 0, , , ,1);", 0.1f);
    s->StartLogic("500001");
    // Death comes after StartLogic was accepted, so the caster has to be looked at again when the
    // delay ends.
    caster->SetHasDead(true);
    Seconds(0.2);
    EXPECT_FALSE(s->IsRunning());
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(manager->Count(), 0u);
    // A sub-skill that never began is dropped without a finish.
    EXPECT_TRUE(finishes.empty());
}

TEST_F(SubSkillTest, ACasterGoneBeforeTheDelayEndsLeavesTheTimerHarmless) {
    auto s = Sub("PlayAnimation(100, 0, , , ,1);", 0.1f);
    s->StartLogic("500001");
    engine::Destroy(&caster->gameObject());
    // Lets the destruction take effect before the timer is due. From here on caster points to a
    // destroyed object, so the checks use only the sub-skill and the manager.
    Frames(1);
    Seconds(0.2);
    EXPECT_FALSE(s->IsRunning());
    EXPECT_EQ(manager->Count(), 0u);
}

TEST_F(SubSkillTest, CombiningAddsOffsetsAndTakesTheCastsIdAndSide) {
    auto s = Sub("");
    // The sub-skill's own offsets: the cast's 90 degrees add up with 30 to 120, and x = 2 with 1
    // to 3.
    s->GetSkillTarget()->startRotation = engine::Vec3(0.0f, 30.0f, 0.0f);
    s->GetSkillTarget()->startPos = engine::Vec3(1.0f, 0.0f, 0.0f);
    s->GetSkillTarget()->targetId = "mine";
    skills::SkillTarget cast =
        skills::MakeSkillTarget(engine::Vec3(0.0f, 90.0f, 0.0f), engine::Vec3(2.0f, 0.0f, 3.0f), "600001",
                                skills::SkillTargetEnum::All, true);
    // Press time is not carried over: after combining, the sub-skill's value is still 0.
    cast.pressTime = 2.0f;
    s->Combine(cast);
    const skills::SkillTarget& t = *s->GetSkillTarget();
    EXPECT_FLOAT_EQ(t.startRotation.y, 120.0f);
    EXPECT_EQ(t.startPos, engine::Vec3(3.0f, 0.0f, 3.0f));
    // Id and side are replaced, not merged: "mine" gives way to the cast's target.
    EXPECT_EQ(t.targetId, "600001");
    EXPECT_EQ(t.targetType, skills::SkillTargetEnum::All);
    EXPECT_TRUE(t.isRelativeRotation);
    EXPECT_FLOAT_EQ(t.pressTime, 0.0f);
}

TEST_F(SubSkillTest, OnlyTheStepsThatExistStartSubSkills) {
    auto first = Sub("PlayAnimation(100, 0, , , ,1);");
    auto second = Sub("PlayAnimation(100, 0, , , ,2);");
    skills::SkillMain main;
    main.Init("main", {first}, false);
    // Only step 1 has sub-skills so far. These calls must be ignored, including 0 and numbers past
    // the last step.
    for (int step : {0, 2, 3, 4}) main.UseSkill("500001", skills::SkillTarget{}, step);
    // Checked without stepping a frame: not even a delayed start may have been queued.
    EXPECT_TRUE(timers->list().empty());
    main.SetSkillSecond({second});
    // The same step that did nothing above works now that it has a list.
    main.UseSkill("500001", skills::SkillTarget{}, 2);
    Frames(1);
    EXPECT_TRUE(second->IsRunning());
    EXPECT_FALSE(first->IsRunning());
    // A stop finishes every sub-skill of the cast, started or not.
    main.StopSkill();
    // The first step's sub-skill never ran but is finished all the same, and the order follows the
    // steps.
    EXPECT_EQ(finishes, (std::vector<std::string>{first->SubSkillId() + " not by hit",
                                                  second->SubSkillId() + " not by hit"}));
}

TEST_F(SubSkillTest, EachSubSkillRunsTheTextItWasBuiltWith) {
    // Two casts share a sub-skill id; the second is parsed before the first one starts.
    auto a = Sub("PlayAnimation(100, 0, , , ,1);", 0.1f, "shared-sub");
    // Only queues the start, so b is made under the same id while a is still waiting.
    a->StartLogic("500001");
    auto b = Sub("PlayAnimation(100, 0, , , ,2);Aim(100, 0, , , ,3);", 0.1f, "shared-sub");
    b->StartLogic("500001");
    Seconds(0.2);
    ASSERT_EQ(a->List().size(), 1u);
    ASSERT_NE(Probe(*a, 0), nullptr);
    EXPECT_EQ(Probe(*a, 0)->value, 1);
    ASSERT_EQ(b->List().size(), 2u);
    ASSERT_NE(Probe(*b, 0), nullptr);
    EXPECT_EQ(Probe(*b, 0)->value, 2);
    // The shared registry keeps the first text for an id. Had b read its statements from there at
    // the start, it would have run a's single statement.
    EXPECT_EQ(skills::ParseSkillTxt::Instance().GetConfigStr("shared-sub"), "PlayAnimation(100, 0, , , ,1);");
}

TEST_F(SubSkillTest, AStatementThatCannotBeReadFinishesTheSubSkillAtOnce) {
    struct Case {
        const char* bad;
        const char* reason;
    };
    // The three ways to fail: an argument the probe cannot read as a number, a number outside the
    // allowed range, and a first argument that is no number at all.
    const Case cases[] = {
        {"Aim(103, , , , , abc)", "FormatError"},
        {"Aim(104, 0, , , , 1)", "not 100 to 103"},
        {"Aim(x, 0, , , , 1)", "FormatError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        log->Clear();
        finishes.clear();
        // The bad statement stands in the middle. The one before it is already built and waiting,
        // so it needs cleaning up, and the one after it must not run.
        auto s =
            Sub(std::string("PlayAnimation(103, , , , ,1);") + c.bad + ";PlayAnimation(100, 0, , , ,3);");
        s->StartLogic("500001");
        Frames(1);
        // Exactly one error, so the failure is neither repeated nor followed by others from the
        // cleanup.
        ASSERT_EQ(log->Count(engine::LogLevel::Error), 1u);
        const std::string& line = log->Lines().back().text;
        for (const std::string& part :
             {s->SubSkillId(), std::string("statement 1"), std::string(c.bad), std::string(c.reason)})
            EXPECT_NE(line.find(part), std::string::npos) << line;
        // Finished at once, not by hit; out of the running list; nothing left listening.
        EXPECT_EQ(finishes, (std::vector<std::string>{s->SubSkillId() + " not by hit"}));
        EXPECT_FALSE(s->IsRunning());
        EXPECT_TRUE(Running().empty());
        // The first statement had begun to listen for its cue; the finish takes that subscription
        // away.
        EXPECT_EQ(s->Notify().CallbackCount(core::FightMsg::BroadTrigger), 0);
        // Reading stops at the failure, so the third slot was never filled.
        EXPECT_EQ(s->List()[2], nullptr);
        // The manager lets go of ended triggers during its own update, so its count is read a
        // frame later.
        Frames(1);
        EXPECT_EQ(manager->Count(), 0u);
    }
}

TEST_F(SubSkillTest, FinishingLeavesTheRunningListAndAgainOnlyRerunsTheStrategy) {
    auto s = Sub("PlayAnimation(100, 0, , , ,1);Aim(103, , , , ,2);");
    s->StartLogic("500001");
    Frames(1);
    ASSERT_EQ(Running().size(), 1u);
    // Only the 103 statement waits on the bus; the 100 statement needs no cue.
    EXPECT_EQ(s->Notify().CallbackCount(core::FightMsg::BroadTrigger), 1);
    // The flag carried by the message becomes the strategy's by-hit argument.
    s->Notify().broadcast(core::FightMsg::SkillFinish, true);
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(s->Notify().CallbackCount(core::FightMsg::BroadTrigger), 0);  // bus cleared
    ASSERT_NE(Probe(*s, 0), nullptr);
    ASSERT_NE(Probe(*s, 1), nullptr);
    EXPECT_EQ(Probe(*s, 0)->State(), skills::TriggerState::End);
    EXPECT_EQ(Probe(*s, 1)->State(), skills::TriggerState::End);  // never started, ended
    // A second finish finds nothing left in the running list or on the bus but still reaches the
    // strategy, so a strategy has to tolerate being called twice.
    s->SkillFinish(false);
    EXPECT_EQ(finishes,
              (std::vector<std::string>{s->SubSkillId() + " by hit", s->SubSkillId() + " not by hit"}));
    Frames(1);
    EXPECT_EQ(manager->Count(), 0u);
}

TEST_F(SubSkillTest, AnEffectObjectAnnouncesItselfOnTheBus) {
    auto s = Sub("Aim(103, , , , ,2);");
    s->StartLogic("500001");
    Frames(1);
    engine::GameObject* fx = engine::GameObject::Create("fx");
    // One message does two things: the sub-skill keeps the object as its effect, and the waiting
    // 103 statement gets its cue.
    s->Notify().broadcast(core::FightMsg::CreateFx, fx);
    EXPECT_EQ(s->Fx(), fx);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"start 0"}));
}

TEST_F(SubSkillTest, AThirdMineFinishesTheOldestAndAFourthTheNextOldest) {
    std::vector<std::shared_ptr<skills::SubSkill_Special_Landmine>> mines;
    for (int i = 0; i < 4; ++i) {
        mines.push_back(Sub<skills::SubSkill_Special_Landmine>("", 0.0f, "mine" + std::to_string(i)));
        mines.back()->StartLogic("500001");
        // Each mine must really start before the next is made, because the queue is ordered by
        // start.
        Frames(1);
    }
    // At most two mines stay: the third start ends mine0, the fourth ends mine1.
    EXPECT_EQ(finishes, (std::vector<std::string>{"mine0 not by hit", "mine1 not by hit"}));
    // All four share the queue under "main", so the limit is counted across different sub-skill
    // ids.
    const auto& queue = caster->SkillComponent()->Dic["main"];
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0], mines[2]);
    EXPECT_EQ(queue[1], mines[3]);
}

TEST_F(SubSkillTest, DeathFinishesEveryRunningSubSkill) {
    auto a = Sub("PlayAnimation(100, 0, , , ,1);");
    auto b = Sub("PlayAnimation(100, 0, , , ,1);");
    a->StartLogic("500001");
    b->StartLogic("500001");
    Frames(1);
    // Each finish takes its sub-skill out of the running list. With two of them, Dead has to cope
    // with the list shrinking as it goes.
    caster->SkillComponent()->Dead();
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(finishes.size(), 2u);
}

// Adds a real effect pool to the skill fixture, so that effects are built from their templates and
// their return can be counted. The component types have to be registered before the pool builds
// the first one.
class HitFxTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        engine::RegisterUiComponents();
        engine::RegisterPhysicsComponents();  // effect templates carry trigger colliders
        hud::FxDuration::Register();
        pool = host->AddComponent<battle::GamePool>();
        skills::ParseSkillTxt::Instance().Init();  // as at every battle start
    }
    battle::GamePool* pool = nullptr;
};

TEST_F(HitFxTest, TheSevenEndOfFlightEffectsArePooledAndTakeThemselvesBack) {
    for (int element = 1; element <= 7; ++element) {
        const std::string name = SubSkillBase::HitFxName(element);
        SCOPED_TRACE(name);
        engine::GameObject* fx = pool->GetGO(name, true);
        ASSERT_NE(fx, nullptr);
        // Nothing in this test gives the effects back, so each depends on its own FxDuration to
        // return.
        const hud::FxDuration* d = fx->GetComponent<hud::FxDuration>();
        ASSERT_NE(d, nullptr);
        EXPECT_GT(d->DestroyTime, 0.0f);
    }
    // Elements outside 1 to 7 give an empty string, not a null pointer, so the name can be
    // compared directly.
    EXPECT_STREQ(SubSkillBase::HitFxName(0), "");
    EXPECT_STREQ(SubSkillBase::HitFxName(8), "");
    // Longer than any of the seven durations, so none may still be running.
    Seconds(1.1);
    EXPECT_EQ(pool->RunningCount(), 0u);
    // An effect is parked under the name it was taken by, ready to be handed out again.
    EXPECT_EQ(pool->ParkedCount("Rune_6001_hit3"), 1u);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(HitFxTest, AFlightEndsWithItsElementsHitEffectAtTheEffectsPosition) {
    auto& registry = skills::ParseSkillTxt::Instance();
    // The two definitions differ, apart from their ids, only in the last argument, the element: 1
    // has a hit effect, 0 has none.
    registry.AddDefinition("hitfx-fire",
                           skilltest::CodeSkill("hitfx-fire", data::RuneSkillType::Ball, 1.0f, 1));
    registry.AddDefinition("hitfx-none",
                           skilltest::CodeSkill("hitfx-none", data::RuneSkillType::Ball, 1.0f, 0));
    auto none = MakeSubSkill("", "", "hitfx-none");
    none->PlayHitFx();
    // Without an element the pool is not asked for anything.
    EXPECT_EQ(pool->RunningCount(), 0u);
    auto fire = MakeSubSkill("", "", "hitfx-fire");
    engine::GameObject* fx = engine::GameObject::Create("ball");
    // Away from the origin, so a hit effect left at its default position would be noticed.
    fx->transform().SetPosition(engine::Vec3(4.0f, 0.0f, 2.0f));
    fire->SetFx(fx);
    fire->PlayHitFx();
    ASSERT_EQ(pool->RunningCount(), 1u);
    engine::GameObject* hit = engine::GameObject::Find("Rune_1001_hit2");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->transform().position(), engine::Vec3(4.0f, 0.0f, 2.0f));
}

TEST_F(HitFxTest, EffectsGoBackToThePoolUnlessTheyTakeThemselvesBack) {
    auto plain = MakeSubSkill("");
    engine::GameObject* ball = pool->GetGO("Rune_Ball_Fire", true);
    ASSERT_NE(ball, nullptr);
    plain->SetFx(ball);
    // This effect has no timer of its own, so the sub-skill parks it at once.
    plain->RecycleGo();
    EXPECT_EQ(pool->ParkedCount("Rune_Ball_Fire"), 1u);

    auto timed = MakeSubSkill("");
    timed->SetFx(pool->GetGO("Rune_1001_hit2", true));
    timed->RecycleGo();  // its FxDuration takes it back
    // Parking it here as well would give the same object back twice, so it stays out until its
    // time is up.
    EXPECT_EQ(pool->ParkedCount("Rune_1001_hit2"), 0u);

    // A channelled area gives its effect back at once, any other 3000 ms after the finish.
    auto channel = std::make_shared<skills::SubSkill_Area>(true);
    // The constructor flag marks the area as channelled; it alone decides between the two ways of
    // giving back.
    channel->Init("main", "area-channel", "");
    auto lasting = std::make_shared<skills::SubSkill_Area>(false);
    lasting->Init("main", "area-lasting", "");
    channel->SetFx(pool->GetGO("Rune_AreaCircle_Fire_2001", true));
    lasting->SetFx(pool->GetGO("Rune_AreaCircle_Fire_2001", true));
    channel->RecycleFx();
    lasting->RecycleFx();
    // Both areas use the same effect name and so one count: the 1 is the channelled area's, while
    // the other's is still out.
    EXPECT_EQ(pool->ParkedCount("Rune_AreaCircle_Fire_2001"), 1u);
    // Brackets the 3 s delay: still out after 2.9 s, back after 3.1 s.
    Seconds(2.9);
    EXPECT_EQ(pool->ParkedCount("Rune_AreaCircle_Fire_2001"), 1u);
    Seconds(0.2);
    EXPECT_EQ(pool->ParkedCount("Rune_AreaCircle_Fire_2001"), 2u);
}

}  // namespace

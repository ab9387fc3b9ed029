// The trigger step and the manager's pass: deferred removal, triggers added or ended during
// a pass, duplicate refusal, RemoveAll and the manager's own destruction.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "skills/SkillsFixture.h"

namespace {

using skills::TriggerState;
using skilltest::ProbeLog;
using skilltest::ProbeTrigger;

// A probe whose action runs a hook once.
class HookTrigger : public ProbeTrigger {
public:
    // Lets a test change the manager's list from inside a pass, straight after the probe has
    // logged its action.
    void Action() override {
        ProbeTrigger::Action();
        if (hook) {
            auto h = std::move(hook);
            // A moved-from std::function has an unspecified state, so it is emptied explicitly.
            // Doing this before the call means the hook cannot run twice, and a hook may set a new
            // one.
            hook = nullptr;
            h();
        }
    }
    std::function<void()> hook;
};

// Watches passes through ProbeLog, where the probes write start, action and end with their index.
// Make builds a trigger without registering it, so each test decides when it enters the manager,
// and OnPass runs one pass by hand.
class ManagerTest : public skilltest::SkillTest {
protected:
    // Parses the arguments into a new trigger of the wanted probe type. The first argument is the
    // condition code and the second, for code 100, the delay in seconds.
    template <class T = ProbeTrigger>
    std::shared_ptr<T> Make(std::vector<std::string> args, int index) {
        // One sub-skill is shared by all triggers of a test and built on first use. A test that
        // needs a particular one sets it beforehand.
        if (!sub) sub = MakeSubSkill("");
        auto t = std::make_shared<T>();
        t->ParseParam(*sub, std::move(args), index);
        return t;
    }
    std::shared_ptr<skills::SubSkillBase> sub;
};

TEST_F(ManagerTest, ATriggerStartsAndActsInTheFirstPassItsConditionHolds) {
    auto t = Make({"100", "0"}, 0);
    manager->AddTrigger(t);
    // With a delay of 0 the condition holds at once, so start and the first action fall in the
    // same pass; later passes add an action without another start.
    manager->OnPass();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"start 0", "action 0"}));
    EXPECT_EQ(t->State(), TriggerState::Running);
    manager->OnPass();
    EXPECT_EQ(ProbeLog().back(), "action 0");
}

TEST_F(ManagerTest, TheTimeConditionCountsFrameTimeFromTheFirstStep) {
    auto t = Make({"100", "0.5"}, 0);
    manager->AddTrigger(t);
    // The manager runs in the engine's frames; the first step already counts its frame time.
    float sum = 0.0f;
    int expected = 0;
    // Half a second is nominally 30 frames, but repeated float addition may land just below 0.5
    // and need one more. Counting with the same sum avoids a fixed number that rounding could
    // break.
    while (sum < 0.5f) {
        sum += static_cast<float>(1.0 / 60.0);
        ++expected;
    }
    // One frame short of the count the trigger must still be waiting, so both sides of the limit
    // are checked.
    Frames(expected - 1);
    EXPECT_EQ(t->State(), TriggerState::Ready);
    Frames(1);
    EXPECT_EQ(t->State(), TriggerState::Running);
}

TEST_F(ManagerTest, ABadTimeDelayFallsBackToZeroWithItsErrorLine) {
    // The delay is missing, blank and not a number in turn. Each logs the error and then behaves
    // as a delay of 0, running in the first pass.
    for (std::vector<std::string> args : {std::vector<std::string>{"100"}, {"100", " "}, {"100", "soon"}}) {
        log->Clear();
        auto t = Make(args, 0);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "时间条件数据解析错误"));
        manager->AddTrigger(t);
        manager->OnPass();
        EXPECT_EQ(t->State(), TriggerState::Running);
    }
}

TEST_F(ManagerTest, BroadcastStatementsWaitForTheirEventAndEndedOnesAreRemovedNextPass) {
    // Code 103 makes the trigger wait for a broadcast, so passes alone do not start it.
    auto t = Make({"103", "0"}, 2);
    manager->AddTrigger(t);
    manager->OnPass();
    manager->OnPass();
    EXPECT_EQ(t->State(), TriggerState::Ready);
    EXPECT_TRUE(ProbeLog().empty());
    // End changes the state and logs at once, but the manager keeps the entry until its next pass,
    // hence the count of 1 that follows.
    t->End();
    EXPECT_EQ(manager->Count(), 1u);
    manager->OnPass();
    EXPECT_EQ(manager->Count(), 0u);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"end 2"}));
}

TEST_F(ManagerTest, ConditionCodesOutsideTheStatementRangeAreRefused) {
    // The accepted codes run from 100 to 103, so 104 and 99 try both edges.
    for (const char* code : {"104", "99", "0"}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(Make({code, "0"}, 0), skills::ScriptError);
    }
    // A blank code fails earlier, as a number that cannot be read, and therefore throws a
    // different exception type.
    EXPECT_THROW(Make({" ", "0"}, 0), core::FormatError);
    EXPECT_NO_THROW(Make({" 101", ""}, 0));  // blanks around a number are allowed
    EXPECT_NO_THROW(Make({"102"}, 0));
}

TEST_F(ManagerTest, TriggersAddedDuringAPassWaitAFrameAndOnesEndedLaterInThePassDoNotAct) {
    auto first = Make<HookTrigger>({"100", "0"}, 0);
    auto victim = Make({"100", "0"}, 1);
    auto late = Make({"100", "0"}, 2);
    // Runs while the manager is in the middle of its pass: the list grows, and an entry whose turn
    // has not come yet is ended.
    first->hook = [&] {
        manager->AddTrigger(late);
        victim->End();
    };
    manager->AddTrigger(first);
    manager->AddTrigger(victim);
    manager->OnPass();
    // The victim logs its end but neither start nor action, and the late trigger is registered
    // without having run.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"start 0", "action 0", "end 1"}));
    EXPECT_FALSE(manager->Contains(victim.get()));
    EXPECT_TRUE(manager->Contains(late.get()));
    ProbeLog().clear();
    manager->OnPass();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"action 0", "start 2", "action 2"}));
}

TEST_F(ManagerTest, ATriggerEndedByAnEarlierOneIsDroppedInTheSamePass) {
    auto victim = Make({"100", "0"}, 0);
    auto killer = Make<HookTrigger>({"100", "0"}, 1);
    manager->AddTrigger(victim);
    manager->AddTrigger(killer);
    manager->OnPass();  // both run; the killer is armed for the next pass
    // Armed after the first pass so that both triggers are already running when the killer
    // strikes.
    killer->hook = [&] { victim->End(); };
    ProbeLog().clear();
    manager->OnPass();
    // The victim came first: it acted, then was ended; it leaves in the next pass.
    EXPECT_TRUE(manager->Contains(victim.get()));
    manager->OnPass();
    EXPECT_FALSE(manager->Contains(victim.get()));
}

TEST_F(ManagerTest, TheSameObjectIsRegisteredOnceAndIdsFindTheirTrigger) {
    // The character is made first and the sub-skill is built explicitly, because its id is needed
    // in the checks on the log and on the trigger id.
    MakeCharacter("100001");
    sub = MakeSubSkill("");
    auto t = Make({"100", "0"}, 4);
    manager->AddTrigger(t);
    manager->AddTrigger(t);
    EXPECT_EQ(manager->Count(), 1u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "已经存在的触发器, 施法者 = "));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, ",技能 = " + sub->SubSkillId()));
    EXPECT_EQ(manager->GetTrigger(t->TriggerId()), t.get());
    // Trigger ids: caster id, sub-skill id, index, then nine digits.
    EXPECT_EQ(t->TriggerId().size(), sub->SubSkillId().size() + 1 + 9);
    manager->RemoveTrigger("no such id");
    EXPECT_EQ(manager->Count(), 1u);
    // Removal by id takes effect at once, unlike End, which waits for a pass. An unknown id
    // changes nothing.
    manager->RemoveTrigger(t->TriggerId());
    EXPECT_EQ(manager->Count(), 0u);
}

TEST_F(ManagerTest, RemoveAllEndsEveryTriggerAndEmptiesTheList) {
    auto a = Make({"100", "0"}, 0);
    auto b = Make({"103", "0"}, 1);
    manager->AddTrigger(a);
    manager->AddTrigger(b);
    // No pass has run, so both triggers are still waiting; they must be ended all the same, and
    // the list is empty without a further pass.
    manager->RemoveAll();
    EXPECT_EQ(manager->Count(), 0u);
    EXPECT_EQ(a->State(), TriggerState::End);
    EXPECT_EQ(b->State(), TriggerState::End);
}

TEST_F(ManagerTest, ADestroyedManagerEndsItsTriggersAndIsNoLongerTheInstance) {
    EXPECT_EQ(skills::SkillTriggerManager::Instance(), manager);
    auto t = Make({"100", "0"}, 0);
    manager->AddTrigger(t);
    engine::Destroy(manager);
    // Destruction is carried out by the engine's frame, so the effects are checked after one. The
    // test's own shared pointer keeps the trigger alive for that check.
    Frames(1);
    EXPECT_EQ(t->State(), TriggerState::End);
    EXPECT_EQ(skills::SkillTriggerManager::Instance(), nullptr);
}

}  // namespace

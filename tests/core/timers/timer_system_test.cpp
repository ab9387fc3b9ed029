/*
 * Tests a component that steps a list of timers, and a separate manager that keeps tagged delayed
 * calls. A timer has a lifetime in milliseconds, a final callback and, if given, an interval
 * callback that receives the time since its previous call. Tests either call UpdateTimer by hand
 * to control single passes or let the engine's frames do it, with clock jumps standing for time
 * spent suspended. A finished timer stays listed until the following pass, so list sizes depend on
 * how many passes have run.
 */
#include "core/timers/TimerSystem.h"

#include "support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/timers/MgrTimeDelegate.h"
#include "core/util/DateHandle.h"
#include "engine/GameObject.h"

using core::TimerSystem;

namespace {

class TimerSystemTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base class must set up the engine before an object can be created in it.
        EngineTest::SetUp();
        system = engine::GameObject::Create("TimerSystem")->AddComponent<TimerSystem>();
        startTicks = core::DateHandle::UtcNowTicks();
    }
    // Milliseconds since set-up. Timers added at the start of a test share this zero point, so
    // callback times compare directly with lifetimes.
    int NowMs() const { return static_cast<int>(core::DateHandle::GetTimeStampMs(startTicks)); }

    TimerSystem* system = nullptr;
    int64_t startTicks = 0;
    std::vector<std::string> journal;
};

TEST_F(TimerSystemTest, InstanceIsTheComponentEnabledLastAndGoneWithIt) {
    EXPECT_EQ(TimerSystem::Inst(), system);
    EXPECT_TRUE(system->gameObject().dontDestroyOnLoad());
    auto* other = engine::GameObject::Create("Other")->AddComponent<TimerSystem>();
    // The newest component takes over as the instance. Destroying it does not hand the role back:
    // Inst() becomes null although the first component was not destroyed.
    EXPECT_EQ(TimerSystem::Inst(), other);
    engine::Destroy(&other->gameObject());
    Frames(1);
    EXPECT_EQ(TimerSystem::Inst(), nullptr);
}

TEST_F(TimerSystemTest, ZeroLifetimeFiresInTheFirstPassAndLeavesInTheNext) {
    int calls = 0;
    auto timer = system->AddTimer(0, [&] { ++calls; });
    system->UpdateTimer();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timer->isComplete());
    // Marked complete but still listed. The next pass takes it out without calling it again.
    EXPECT_EQ(system->list().size(), 1u);
    system->UpdateTimer();
    EXPECT_EQ(system->list().size(), 0u);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerSystemTest, IntervalCallsNeedStrictlyMoreThanTheIntervalAndDriftByAFrame) {
    std::vector<int> gaps;
    std::vector<int> at;
    int finalAt = -1;
    system->AddTimer(
        3500, [&] { finalAt = NowMs(); },
        [&](int gap) {
            gaps.push_back(gap);
            at.push_back(NowMs());
        });
    Seconds(4.0);
    // No interval is given, so the default of 1000 ms applies. It is measured anew from each call,
    // so three calls take more than 3000 ms, and the lifetime of 3500 leaves no room for a fourth.
    ASSERT_EQ(gaps.size(), 3u);
    int previous = 0;
    for (size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GT(gaps[i], 1000);
        EXPECT_LE(gaps[i], 1000 + 17);  // the first frame past the interval, not later
        // The gap handed over is the real time since the previous call, so the gaps add up to the
        // time of the call.
        EXPECT_EQ(at[i] - previous, gaps[i]);
        previous = at[i];
    }
    EXPECT_GT(at[2], 3000);  // drifted: three calls of more than 1000 each
    EXPECT_GE(finalAt, 3500);
    EXPECT_LT(finalAt, 3500 + 17);
}

TEST_F(TimerSystemTest, AfterAClockGapOneIntervalCallCarriesTheWholeGap) {
    std::vector<int> gaps;
    int finals = 0;
    system->AddTimer(
        10000, [&] { ++finals; }, [&](int gap) { gaps.push_back(gap); });
    Frames(1);
    E().clock().Jump(5.0);  // the app was in the background
    Frames(1);
    // Missed intervals are not made up for: five seconds give one call with a gap of at least
    // 5000, not five calls of 1000.
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_GE(gaps[0], 5000);
    // Together with the first jump, 25 seconds have passed, well beyond the lifetime of 10.
    E().clock().Jump(20.0);
    Frames(1);
    EXPECT_EQ(gaps.size(), 1u);  // no interval call in the step that reaches the lifetime
    EXPECT_EQ(finals, 1);
}

TEST_F(TimerSystemTest, DueTogetherFireInOrderAddedAndAFailingTimerIsDropped) {
    system->AddTimer(100, [&] { journal.push_back("first"); });
    // The exception stays within this timer's step: the third timer still runs in its turn, and
    // this one is dropped, not retried.
    system->AddTimer(100, [&] { throw std::runtime_error("broken"); });
    system->AddTimer(100, [&] { journal.push_back("third"); });
    Seconds(0.2);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third"}));
    Frames(1);
    EXPECT_TRUE(system->list().empty());
}

TEST_F(TimerSystemTest, ModeTimersEndWithoutCallbacksAndPlainTimersRunOn) {
    system->AddModeTimer(500, [&] { journal.push_back("mode"); });
    // A timer can also be filled in by hand and handed over. Fields not set here keep their
    // defaults.
    auto prepared = std::make_shared<TimerSystem::Timer>();
    prepared->lifeTime = 500;
    prepared->callback = [&] { journal.push_back("prepared mode"); };
    system->AddModeTimer(prepared);
    system->AddTimer(500, [&] { journal.push_back("plain"); });
    // Both mode timers end here without running, whichever way they were added. The plain timer
    // has the same lifetime and is untouched.
    system->RemoveAllModeList();
    EXPECT_TRUE(system->ModeList().empty());
    Seconds(1.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"plain"}));
    EXPECT_TRUE(system->list().empty());
}

TEST_F(TimerSystemTest, RemoveAndRemoveAllDropWithoutCalling) {
    auto a = system->AddTimer(100, [&] { journal.push_back("a"); });
    system->AddTimer(100, [&] { journal.push_back("b"); });
    EXPECT_TRUE(system->Remove(a));
    // Removing a timer twice, or removing null, answers false, so callers need not check first.
    EXPECT_FALSE(system->Remove(a));
    EXPECT_FALSE(system->Remove(nullptr));
    system->RemoveAll();
    Seconds(0.5);
    EXPECT_TRUE(journal.empty());
    // A null timer is not added, and null comes back.
    EXPECT_EQ(system->AddTimer(nullptr), nullptr);
    EXPECT_TRUE(system->list().empty());
}

TEST_F(TimerSystemTest, RemovingAnEarlierTimerDuringThePassDelaysTheNextOne) {
    std::shared_ptr<TimerSystem::Timer> early;
    // Far from due in this test; it just occupies the first place in the list.
    early = system->AddTimer(10000, [] {});
    system->AddTimer(0, [&] {
        journal.push_back("remover");
        // Takes out place 0 while place 1 is running, so the next timer slides from place 2 to
        // place 1. The pass moves on to place 2, finds the end, and reaches that timer one pass
        // later.
        system->Remove(early);
    });
    system->AddTimer(0, [&] { journal.push_back("next"); });
    system->UpdateTimer();
    EXPECT_EQ(journal, (std::vector<std::string>{"remover"}));
    system->UpdateTimer();
    EXPECT_EQ(journal, (std::vector<std::string>{"remover", "next"}));
}

TEST_F(TimerSystemTest, TimersAddedDuringThePassAreSteppedInIt) {
    system->AddTimer(0, [&] {
        journal.push_back("outer");
        // Appended to the list while the pass is still walking it. The pass checks the current end
        // of the list, so the inner timer is reached, and being due at once it fires in the same
        // pass.
        system->AddTimer(0, [&] { journal.push_back("inner"); });
    });
    system->UpdateTimer();
    EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerSystemTest, BoundTimerEndsSilentlyWhenItsObjectIsGone) {
    auto* target = engine::GameObject::Create("Target");
    auto timer = system->AddTimer(target, 300, [&] { journal.push_back("fired"); });
    EXPECT_TRUE(timer->canCallbak());
    // Destroyed well before the 300 ms are over. The timer is not removed with its object: it runs
    // on to its end and completes, but skips the callback.
    engine::Destroy(target);
    Frames(1);
    EXPECT_FALSE(timer->canCallbak());
    Seconds(0.5);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(timer->isComplete());
}

TEST_F(TimerSystemTest, SurplusTimeCountsFromTheLastIntervalCall) {
    auto timer = system->AddTimer(
        5000, [] {}, [](int) {});
    EXPECT_EQ(timer->surplusTime(), 5000);
    // The remaining time drops when the interval callback runs, not continuously. That call came
    // shortly after 1000 ms, so the value lies just under 4000 instead of near 3900.
    Seconds(1.1);
    EXPECT_LT(timer->surplusTime(), 4000);
    EXPECT_GT(timer->surplusTime(), 3950);
    EXPECT_EQ(timer->ToString(), "[Timer: offset=0, lifeTime=5000, interval=1000, go=null]");
}

TEST(MgrTimeDelegateTest, CommonTagsAndTheStepNobodyCalls) {
    auto& mgr = core::MgrTimeDelegate::Instance();
    EXPECT_EQ(&mgr, &core::MgrTimeDelegate::Instance());
    // The manager is one shared object, so its list is emptied before use, between the two halves
    // and at the end.
    mgr.InitLogout();
    // Tag 0 asks for the next free number, here 27 and then 28. An explicit tag such as 40 is used
    // as given, and numbering continues after it with 41.
    EXPECT_EQ(mgr.OnReginCommonTimeDelegate(nullptr, 20.0, false, 0), 27);
    EXPECT_EQ(mgr.OnReginCommonTimeDelegate(nullptr, 20.0, false, 0), 28);
    EXPECT_EQ(mgr.OnReginCommonTimeDelegate(nullptr, 3.0, false, 40), 40);
    EXPECT_EQ(mgr.OnReginCommonTimeDelegate(nullptr, 3.0, false, 0), 41);
    mgr.OnUnReginTimeDelegate(28);
    // Four items were registered and tag 28 was removed, which leaves 27, 40 and 41.
    EXPECT_EQ(mgr.list.size(), 3u);

    // Driven by hand, a one-shot runs once and a repeating item again after its delay.
    mgr.InitLogout();
    int once = 0, repeat = 0;
    mgr.OnReginTimeDelegate(
        core::TimeDelegateType::UIHintShow, [&] { ++once; }, 0.25, false);
    mgr.OnReginTimeDelegate(
        core::TimeDelegateType::ChatRefresh, [&] { ++repeat; }, 0.2, true);
    // Nothing else drives the manager in this test, so time advances for it by these calls alone.
    // The one-shot leaves the list after its call, and the repeating item stays as the single
    // entry.
    for (int i = 0; i < 6; ++i) mgr.OnInvokeRepeating();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeat, 3);
    EXPECT_EQ(mgr.list.size(), 1u);
    mgr.InitLogout();
}

}  // namespace

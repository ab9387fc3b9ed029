/*
 * Checks when the engine's coroutines start, resume and stop, by comparing recorded traces,
 * counters and frame numbers with exact expected values. A body runs up to its first wait inside
 * StartCoroutine, and later resumes happen only as the tests step the engine with Frames or
 * Seconds. At 60 frames per second, waits convert directly into frame counts, so adding or moving
 * a step shifts the expected numbers after it. Several tests also read the scheduler's
 * RunningCount to confirm that ended or stopped routines are no longer held.
 */
#include "support/EngineFixture.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Shared test component: its callbacks and Steps write to one trace, so their relative order
// within a frame can be compared directly. The other routines report through references supplied
// by the test.
struct Host : Component {
    std::vector<std::string> trace;
    void Update() override { trace.push_back("Update@" + std::to_string(Time::frameCount())); }
    void LateUpdate() override { trace.push_back("Late@" + std::to_string(Time::frameCount())); }

    Routine Steps() {
        trace.push_back("begin");
        co_await NextFrame();
        trace.push_back("frame@" + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame();
        trace.push_back("end@" + std::to_string(Time::frameCount()));
    }
    // The coroutine frame stores done as a reference, not a copy, so the caller's counter must
    // still exist when the wait ends.
    Routine WaitGame(float s, int& done) {
        co_await WaitForSeconds(s);
        ++done;
    }
    Routine WaitReal(float s, int& done) {
        co_await WaitForSecondsRealtime(s);
        ++done;
    }
    // Ticks before waiting, so the count is already 1 when StartCoroutine returns and after n
    // resumed frames it is n + 1. The loop has no exit; only stopping the routine ends it.
    Routine Forever(int& ticks) {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Child(std::vector<std::string>& out) {
        out.push_back("child-start");
        co_await WaitForSeconds(0.1f);
        out.push_back("child-end");
    }
    // Awaiting Child suspends the parent until the child's body has finished, so "parent-end" can
    // only follow "child-end".
    Routine Parent(std::vector<std::string>& out) {
        out.push_back("parent-start");
        co_await Child(out);
        out.push_back("parent-end");
    }
    // Waits one frame first so that the exception is raised during a scheduler resume, not inside
    // the StartCoroutine call.
    Routine Thrower() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public testsupport::EngineTest {
protected:
    Host* MakeHost(const char* name = "Host") { return GameObject::Create(name)->AddComponent<Host>(); }
};

}  // namespace

TEST_F(RoutineTest, BodyRunsToFirstWaitInsideStartThenFollowsFrameOrder) {
    Host* h = MakeHost();
    Frames(1);
    // Drops the entries that Update and LateUpdate wrote in frame 1, leaving only what follows the
    // start.
    h->trace.clear();
    h->StartCoroutine(h->Steps());
    EXPECT_EQ(h->trace, (std::vector<std::string>{"begin"}));
    Frames(1);
    // Resumed after this frame's updates and before its late updates; end-of-frame after those.
    EXPECT_EQ(h->trace, (std::vector<std::string>{"begin", "Update@2", "frame@2", "Late@2", "end@2"}));
}

TEST_F(RoutineTest, StartedDuringUpdateWaitsAFullFrame) {
    struct Starter : Component {
        int ticks = 0;
        bool started = false;
        // Waits before counting, unlike Host::Forever, so ticks counts resumes alone and stays 0
        // until the first one.
        Routine Count() {
            for (;;) {
                co_await NextFrame();
                ++ticks;
            }
        }
        void Update() override {
            if (!started) {
                started = true;
                StartCoroutine(Count());
            }
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<Starter>();
    Frames(1);
    // The start happened in this frame's Update, ahead of the pass that resumes NextFrame waits,
    // yet that pass must not pick the new routine up.
    EXPECT_EQ(s->ticks, 0);
    Frames(1);
    EXPECT_EQ(s->ticks, 1);
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsDoNot) {
    Host* h = MakeHost();
    int game = 0, real = 0;
    h->StartCoroutine(h->WaitGame(0.3f, game));
    h->StartCoroutine(h->WaitReal(0.3f, real));
    Frames(17);  // 0.283 s
    EXPECT_EQ(game, 0);
    Time::SetTimeScale(0.0f);
    // Real time reaches about 1.283 s, well past 0.3 s, while game time stays at 17 frames.
    Seconds(1.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    Frames(1);
    EXPECT_EQ(game, 1);  // exactly 18 frames of game time = 0.3 s
}

TEST_F(RoutineTest, StopByNameReachesOnlyNamedAndRestartStopsRunningOne) {
    Host* h = MakeHost();
    int named = 0, unnamed = 0, again = 0;
    h->StartCoroutine("Tick", h->Forever(named));
    h->StartCoroutine(h->Forever(unnamed));
    Frames(2);
    h->StartCoroutine("Tick", h->Forever(again));  // the first "Tick" is stopped first
    Frames(2);
    // One tick at the start plus two frames gives 3; the restart then freezes this counter while
    // the new routine counts its own 1 + 2.
    EXPECT_EQ(named, 3);
    EXPECT_EQ(again, 3);
    h->StopCoroutine("Tick");
    Frames(2);
    EXPECT_EQ(again, 3);
    // The unnamed routine runs through all three pairs of frames: 1 + 2 + 2 + 2 = 7. Neither the
    // restart nor the stop by name touched it.
    EXPECT_EQ(unnamed, 7);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingComponentDoesNot) {
    Host* h = MakeHost();
    int ticks = 0;
    h->StartCoroutine(h->Forever(ticks));
    h->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);
    h->SetEnabled(true);
    h->gameObject().SetActive(false);
    // Reactivating at once shows that the routine was ended, not paused: ticks stays at 3 over the
    // next two frames.
    h->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(E().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyStopsRoutinesWithoutResumingThem) {
    Host* h = MakeHost();
    int ticks = 0;
    h->StartCoroutine(h->Forever(ticks));
    Destroy(&h->gameObject());
    Frames(3);
    EXPECT_EQ(ticks, 2);  // ran in the frame of the destroy, then never again
    EXPECT_EQ(E().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineStartedOnAnotherComponentDiesWithThatComponent) {
    Host* owner = MakeHost("Owner");
    Host* other = MakeHost("Other");
    int ticks = 0;
    // The body belongs to owner but StartCoroutine is called on other, and it is the latter that
    // decides the routine's lifetime.
    other->StartCoroutine(owner->Forever(ticks));
    owner->gameObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);  // hosted by `other`, so it lives on
    other->gameObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedToItsEnd) {
    Host* h = MakeHost();
    std::vector<std::string> out;
    h->StartCoroutine(h->Parent(out));
    // The child also runs to its first wait within the same StartCoroutine call, so no frame is
    // needed to see "child-start".
    EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start"}));
    Seconds(0.2);
    EXPECT_EQ(out, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
    Host* h = MakeHost();
    h->StartCoroutine(h->Thrower());
    Frames(2);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "routine failed"));
    EXPECT_EQ(E().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    Host* h = MakeHost();
    h->gameObject().SetActive(false);
    int ticks = 0;
    // The returned handle tests false. Calling Forever only creates the routine, so a refused
    // start leaves even the first ++ticks unexecuted.
    EXPECT_FALSE(h->StartCoroutine(h->Forever(ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, WaitUntilAndAsyncOperation) {
    struct W : Component {
        bool flag = false;
        bool passed = false;
        std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
        bool loaded = false;
        Routine Gate() {
            // The lambda reads flag through this each time it is evaluated, so a change made
            // between frames is seen in the next one.
            co_await WaitUntil([this] { return flag; });
            passed = true;
            co_await WaitForAsync(op);
            loaded = true;
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<W>();
    w->StartCoroutine(w->Gate());
    Frames(3);
    EXPECT_FALSE(w->passed);
    w->flag = true;
    Frames(1);
    EXPECT_TRUE(w->passed);
    // The operation is still not done, so the second wait holds even though the first has been
    // passed.
    Frames(2);
    EXPECT_FALSE(w->loaded);
    w->op->isDone = true;
    Frames(1);
    EXPECT_TRUE(w->loaded);
}

TEST_F(RoutineTest, InvokeRepeatingFiresAfterDelayThenEveryPeriodUntilCancelled) {
    Host* h = MakeHost();
    std::vector<int64_t> frames;
    h->InvokeRepeating(
        "UpdateEverySec", [&] { frames.push_back(Time::frameCount()); }, 1.0f, 1.0f);
    EXPECT_TRUE(h->IsInvoking("UpdateEverySec"));
    // This is 183 frames: the extra 0.05 s steps safely beyond the third firing at frame 180
    // without nearing the fourth at 240.
    Seconds(3.05);
    EXPECT_EQ(frames, (std::vector<int64_t>{60, 120, 180}));
    h->CancelInvoke("UpdateEverySec");
    // Runs on to frame 303, past 240 and 300, where two more calls would have landed without the
    // cancel.
    Seconds(2);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_FALSE(h->IsInvoking("UpdateEverySec"));
}

TEST_F(RoutineTest, FixedStepWaitResumesAfterPhysicsStep) {
    struct F : Component {
        int fixed = 0;
        // Starts at -1 so that a routine that never resumed differs from one that resumed before
        // any fixed step.
        int resumedAtFixed = -1;
        void FixedUpdate() override { ++fixed; }
        Routine AfterFixed() {
            co_await WaitForFixedUpdate();
            resumedAtFixed = fixed;
        }
    };
    auto* f = GameObject::Create("F")->AddComponent<F>();
    Frames(1);
    f->StartCoroutine(f->AfterFixed());
    Frames(1);
    // fixed was 1 at the start, so reading 2 proves the resume came after the second frame's step;
    // a resume ahead of it would have stored 1.
    EXPECT_EQ(f->resumedAtFixed, 2);
    EXPECT_EQ(f->fixed, 2);  // one fixed step per 1/60 s frame
}

// Waiting routines sit in queues by what they wait for; those due in the same pass still
// resume in the order they were started, whatever they waited on.
TEST_F(RoutineTest, RoutinesDueTogetherResumeInStartOrderWhateverTheyWaitedOn) {
    struct Mixed : Component {
        std::vector<std::string>* out = nullptr;
        bool flag = false;
        // name is taken by value so that the coroutine frame owns its copy. A reference to the
        // temporary built from the literal would dangle after the first suspension.
        Routine Seconds(std::string name, float s) {
            co_await WaitForSeconds(s);
            out->push_back(name);
        }
        Routine Real(std::string name, float s) {
            co_await WaitForSecondsRealtime(s);
            out->push_back(name);
        }
        // Pushes on the resume that completes the given number of waits: started after frame 1
        // with 6, that is frame 7.
        Routine Frame(std::string name, int frames) {
            for (int i = 0; i < frames; ++i) co_await NextFrame();
            out->push_back(name);
        }
        Routine Until(std::string name) {
            co_await WaitUntil([this] { return flag; });
            out->push_back(name);
        }
    };
    std::vector<std::string> order;
    auto* m = GameObject::Create("M")->AddComponent<Mixed>();
    // out is null by default and the routines dereference it when they resume, so it has to be set
    // before they come due.
    m->out = &order;
    Frames(1);
    // All of these come due in frame 7 (0.1 s after the start at frame 1 is frame 7).
    m->StartCoroutine(m->Seconds("long", 0.1f));
    m->StartCoroutine(m->Frame("frames", 6));
    m->StartCoroutine(m->Until("until"));
    m->StartCoroutine(m->Real("real", 0.1f));
    // 0.09 s is 5.4 frames, which rounds up to the sixth, frame 7. Its deadline is earlier than
    // that of "long", yet it must resume last because it was started later.
    m->StartCoroutine(m->Seconds("short", 0.09f));
    RoutineHandle stopped = m->StartCoroutine(m->Seconds("stopped", 0.1f));
    m->StartCoroutine(m->Seconds("later", 5.0f));
    Frames(5);
    EXPECT_TRUE(order.empty());
    // Stopped one frame before it was due, so "stopped" must be absent from the expected order.
    m->StopCoroutine(stopped);
    m->flag = true;
    Frames(1);
    const std::vector<std::string> expected = {"long", "frames", "until", "real", "short"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(E().routines().RunningCount(), 1u);  // "later"

    // Many long waits started and stopped leave nothing behind.
    for (int i = 0; i < 500; ++i) m->StopCoroutine(m->StartCoroutine(m->Seconds("x", 100.0f)));
    Frames(2);
    EXPECT_EQ(E().routines().RunningCount(), 1u);
    // "later" was started after frame 1 and needs 300 frames, so it is due around frame 301; this
    // runs from frame 9 to 309.
    Seconds(5.0);
    EXPECT_EQ(order.back(), "later");
    EXPECT_EQ(E().routines().RunningCount(), 0u);
}

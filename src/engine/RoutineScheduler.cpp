/*
 * Runs coroutines one step at a time. Start takes over a routine's frame and runs it to its first
 * wait; RunStep then reads the wait that await_transform left in the promise, and Enqueue files
 * the entry in the matching queue. For each phase, ResumeDue gathers what that phase can wake,
 * resumes what IsReady accepts and queues the rest again. Ending or stopping a routine destroys
 * its frame and marks the entry done, but the entry stays until the outermost ResumeDue calls
 * Compact, because the queues hold raw pointers to it. Invokes are a separate list of timed calls,
 * walked by RunInvokes.
 */
#include "engine/RoutineScheduler.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

// Bookkeeping for one started routine. Each entry is owned through a unique_ptr, so its address
// holds while the entries vector grows. Once done is true the coroutine frame has been destroyed,
// and neither handle nor its promise may be touched.
struct RoutineScheduler::Entry {
    enum class Queue : uint8_t { None, GameTimer, RealTimer, Frame, Polled, EndOfFrame, Fixed };
    uint32_t id = 0;
    Routine::Handle handle;
    Ref<Component> host;
    // Stored as an id so StopAllOnObject can match the entry without resolving the host component.
    ObjectId hostObject;
    std::string name;
    bool done = false;
    // True only inside handle.resume(). Destroying a coroutine that isn't suspended is undefined
    // behavior, so Stop consults this first.
    bool running = false;
    bool stopRequested = false;
    // The value of passStamp at the last suspension; IsReady holds the routine back until
    // passStamp has grown past it.
    uint64_t yieldStamp = 0;
    // The frame of the last suspension; the Update phase resumes the routine only in a later one.
    int64_t yieldFrame = 0;
    Queue queue = Queue::None;  // where it waits; None while it runs or is being resumed
};

// One delayed or repeating call, timed in game time. A repeat of 0 means it runs once.
struct RoutineScheduler::Invoke {
    Ref<Component> host;
    std::string name;
    std::function<void()> call;
    double nextTime = 0.0;
    double repeat = 0.0;
    // Cancelling only sets this flag; RunInvokes erases the record after its loop, so indices stay
    // good while calls run.
    bool cancelled = false;
};

namespace {

// Absorbs rounding in summed frame times: adding 0.1 ten times gives 0.9999999999999999, which
// should still satisfy a wait until 1.0.
constexpr double kTimeEpsilon = 1e-7;

// Heap order of the timer queues: the soonest on top, the earlier started first among equals.
struct LaterTimer {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        // The standard heap functions put the greatest element in front, so "greater" has to mean
        // "due later". With equal times, id 3 comes out before id 5.
        return a.at != b.at ? a.at > b.at : a.entry->id > b.entry->id;
    }
};

}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // Entries already done had their frames destroyed when they ended; doing it again here would
    // be a double destroy.
    for (auto& e : entries)
        if (!e->done && e->handle) e->handle.destroy();
}

// Can return an entry that is done but not yet compacted, so callers check done as well as null.
RoutineScheduler::Entry* RoutineScheduler::Find(uint32_t id) const {
    auto it = index.find(id);
    return it == index.end() ? nullptr : static_cast<Entry*>(it->second);
}

// Runs the routine up to its first wait before returning, so the handle may already name a
// finished routine. An invalid routine or an inactive host object gives the empty handle.
RoutineHandle RoutineScheduler::Start(Component& host, Routine routine, std::string_view name) {
    if (!routine.valid()) return {};
    if (!host.gameObject().activeInHierarchy()) {
        Debug::LogWarning("A routine could not start because '" + host.gameObject().name() + "' is inactive");
        return {};  // the Routine's destructor frees the frame
    }
    // Starting a named routine again on the same host replaces the earlier one. Nested routines
    // pass an empty name and so replace nothing.
    if (!name.empty()) StopByName(host, name);

    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    // From here the scheduler owns the frame, and the Routine's destructor has nothing left to
    // free.
    entry->handle = routine.Release();
    entry->host = Ref<Component>(&host);
    entry->hostObject = host.gameObject().Id();
    entry->name = std::string(name);
    // Both must be set before the first step: a nested await passes id to StartNested, and
    // unhandled_exception names the host in its log line.
    entry->handle.promise().host = &host;
    entry->handle.promise().id = entry->id;
    Entry* raw = entry.get();
    index[raw->id] = raw;
    entries.push_back(std::move(entry));
    // Room for every routine to fall due in one pass, taken now rather than on the frame
    // that first wakes that many of them.
    if (due.capacity() < entries.size()) due.reserve(2 * entries.size());
    RunStep(*raw);
    return RoutineHandle{raw->id};
}

// Returns 0 when the parent or its host is gone or the child can't start; the awaiting parent then
// carries on without suspending.
uint32_t RoutineScheduler::StartNested(uint32_t parent, Routine child) {
    Entry* p = Find(parent);
    Component* host = p ? p->host.Get() : nullptr;
    if (!host) return 0;
    return Start(*host, std::move(child), {}).id;
}

void RoutineScheduler::RunStep(Entry& entry) {
    RunStep(entry, entry.host.Get());
}

void RoutineScheduler::RunStep(Entry& entry, Component* host) {
    if (entry.done) return;
    // The frame is destroyed without being resumed, which still runs the destructors of the
    // routine's locals.
    if (!host || entry.stopRequested) {
        entry.handle.destroy();
        entry.done = true;
        needsCompact = true;
        return;
    }
    entry.handle.promise().host = host;
    WaitState& wait = entry.handle.promise().wait;
    // The short form of Suspend writes only kind and until, so an old predicate or operation would
    // otherwise stay alive, with all it captured, through later waits.
    wait.kind = WaitKind::None;
    if (wait.predicate) wait.predicate = nullptr;
    if (wait.op) wait.op.reset();
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    // Final suspension keeps the finished frame in existence, so it has to be destroyed here. The
    // second test catches a routine stopped during its own step, when Stop could only set the
    // flag.
    if (entry.handle.done() || entry.stopRequested) {
        entry.handle.destroy();
        entry.done = true;
        needsCompact = true;
        return;
    }
    entry.yieldStamp = passStamp;
    entry.yieldFrame = Engine::Get().time().frameCount;
    Enqueue(entry);
}

void RoutineScheduler::Enqueue(Entry& e) {
    const WaitState& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::Seconds:
            e.queue = Entry::Queue::GameTimer;
            gameTimers.push_back({w.until, &e});
            std::push_heap(gameTimers.begin(), gameTimers.end(), LaterTimer{});
            return;
        case WaitKind::RealSeconds:
            e.queue = Entry::Queue::RealTimer;
            realTimers.push_back({w.until, &e});
            std::push_heap(realTimers.begin(), realTimers.end(), LaterTimer{});
            return;
        // A suspension that recorded no kind is treated as a wait for the next frame.
        case WaitKind::None:
        case WaitKind::NextFrame:
            e.queue = Entry::Queue::Frame;
            frameWaiters.push_back(&e);
            return;
        case WaitKind::EndOfFrame:
            e.queue = Entry::Queue::EndOfFrame;
            endOfFrameWaiters.push_back(&e);
            return;
        case WaitKind::FixedUpdate:
            e.queue = Entry::Queue::Fixed;
            fixedWaiters.push_back(&e);
            return;
        // These have no known due time, so they are checked again in each Update pass.
        case WaitKind::Until:
        case WaitKind::Routine:
        case WaitKind::Async:
            e.queue = Entry::Queue::Polled;
            polled.push_back(&e);
            return;
    }
}

// Destroys a suspended frame at once but leaves the pointers in the queues, which skip done
// entries. Stopping a routine doesn't stop a nested one it awaits, since that has its own entry;
// stopping the nested one lets the parent continue.
void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = Find(handle.id);
    if (!e || e->done) return;
    e->stopRequested = true;
    if (!e->running) {
        e->handle.destroy();
        e->done = true;
        needsCompact = true;
    }
}

void RoutineScheduler::StopByName(Component& host, std::string_view name) {
    // Walked by index because destroying a frame runs destructors, which may start routines and
    // make the vector reallocate.
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (!e.done && !e.name.empty() && e.name == name && e.host.Get() == &host) Stop(RoutineHandle{e.id});
    }
}

void RoutineScheduler::StopAllHostedBy(Component& host) {
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (!e.done && e.host.Get() == &host) Stop(RoutineHandle{e.id});
    }
}

void RoutineScheduler::StopAllOnObject(GameObject& object) {
    ObjectId id = object.Id();
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (!e.done && e.hostObject == id) Stop(RoutineHandle{e.id});
    }
}

// True for a suspended routine too: it means started and not yet ended.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    Entry* e = Find(handle.id);
    return e && !e->done;
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (auto& e : entries)
        if (!e->done) ++n;
    return n;
}

// Calls the user's predicate for Until waits, so it can throw or change the scheduler; ResumeDue
// allows for both.
bool RoutineScheduler::IsReady(const Entry& e, RoutinePhase phase) const {
    if (e.done || e.running || e.yieldStamp >= passStamp) return false;
    const WaitState& w = e.handle.promise().wait;
    const Engine::TimeState& t = Engine::Get().time();
    switch (phase) {
        case RoutinePhase::Fixed:
            return w.kind == WaitKind::FixedUpdate;
        case RoutinePhase::EndOfFrame:
            return w.kind == WaitKind::EndOfFrame;
        case RoutinePhase::Update:
            break;
    }
    // Applies to the Update phase only. Even WaitForSeconds(0) begun in frame 10 waits for frame
    // 11, while an end-of-frame wait can finish in the frame it began.
    if (t.frameCount <= e.yieldFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return t.time + kTimeEpsilon >= w.until;
        case WaitKind::RealSeconds:
            return t.realtime + kTimeEpsilon >= w.until;
        case WaitKind::Until:
            return !w.predicate || w.predicate();
        case WaitKind::Routine: {
            Entry* child = Find(w.childId);
            // An entry that Compact has removed counts as ended, just like one marked done.
            return !child || child->done;
        }
        case WaitKind::Async:
            return !w.op || w.op->isDone;
        case WaitKind::EndOfFrame:
        case WaitKind::FixedUpdate:
            return false;
    }
    return false;
}

// The top is the soonest, so the loop can stop at the first timer not yet due: with 1.0, 2.0 and
// 5.0 queued and now at 2.0, it takes two and leaves 5.0 in place.
void RoutineScheduler::TakeDueTimers(std::vector<Timer>& timers, double now) {
    while (!timers.empty() && timers.front().at <= now + kTimeEpsilon) {
        std::pop_heap(timers.begin(), timers.end(), LaterTimer{});
        Entry* e = timers.back().entry;
        timers.pop_back();
        if (e->done) continue;
        e->queue = Entry::Queue::None;
        due.push_back(e);
    }
}

void RoutineScheduler::TakeAll(std::vector<Entry*>& queue) {
    for (Entry* e : queue) {
        if (e->done) continue;
        e->queue = Entry::Queue::None;
        due.push_back(e);
    }
    // Emptied before anything is resumed, so a routine that waits again during the pass lands in
    // the queue for the next one.
    queue.clear();
}

// A quick test that may say yes when nothing will resume: polled routines count without their
// conditions being evaluated, and stopped ones count until they are removed.
bool RoutineScheduler::AnyDue(RoutinePhase phase) const {
    switch (phase) {
        case RoutinePhase::Fixed:
            return !fixedWaiters.empty();
        case RoutinePhase::EndOfFrame:
            return !endOfFrameWaiters.empty();
        case RoutinePhase::Update:
            break;
    }
    if (!frameWaiters.empty() || !polled.empty()) return true;
    const Engine::TimeState& t = Engine::Get().time();
    return (!gameTimers.empty() && gameTimers.front().at <= t.time + kTimeEpsilon) ||
           (!realTimers.empty() && realTimers.front().at <= t.realtime + kTimeEpsilon);
}

void RoutineScheduler::ResumeDue(RoutinePhase phase) {
    ++resumeDepth;
    // Only the queues this phase can wake are looked at; what they hold is resumed in start
    // order. Routines started or re-queued during the pass wait for the next one.
    const size_t base = due.size();
    // The shared due vector works as a stack. A nested pass adds its entries above base and cuts
    // back to base at the end; if the outer pass holds 4 entries, the nested one starts at index 4
    // and leaves those 4 untouched.
    switch (phase) {
        case RoutinePhase::Fixed:
            TakeAll(fixedWaiters);
            break;
        case RoutinePhase::EndOfFrame:
            TakeAll(endOfFrameWaiters);
            break;
        case RoutinePhase::Update: {
            const Engine::TimeState& t = Engine::Get().time();
            TakeDueTimers(gameTimers, t.time);
            TakeDueTimers(realTimers, t.realtime);
            TakeAll(frameWaiters);
            TakeAll(polled);
            break;
        }
    }
    auto byStart = [](const Entry* a, const Entry* b) { return a->id < b->id; };
    const auto first = due.begin() + static_cast<std::ptrdiff_t>(base);
    // Timers come out by time and several queues may be joined, so the ids can be out of order;
    // the check saves a sort when they aren't.
    if (!std::is_sorted(first, due.end(), byStart)) std::sort(first, due.end(), byStart);
    // Indexed rather than iterated, because a resumed routine may call Start, which can reallocate
    // due.
    for (size_t i = base; i < due.size(); ++i) {
        Entry& e = *due[i];
        // Stopped meanwhile, or taken up and queued again by a nested pass.
        if (e.done || e.queue != Entry::Queue::None || e.running) continue;
        Component* host = e.host.Get();
        if (!host) {
            Stop(RoutineHandle{e.id});
            continue;
        }
        bool ready = false;
        try {
            ready = IsReady(e, phase);
        } catch (const std::exception& ex) {
            // A throwing condition ends only its own routine; the rest of the pass goes on.
            Debug::LogException(std::string("routine condition: ") + ex.what());
            Stop(RoutineHandle{e.id});
            continue;
        }
        // The done test matters because a condition may stop its own routine, and Enqueue would
        // then read a destroyed promise.
        if (ready)
            RunStep(e, host);
        else if (!e.done)
            Enqueue(e);
    }
    due.resize(base);
    --resumeDepth;
    // Outer passes still hold raw entry pointers in due, so entries may be freed only when the
    // outermost pass ends.
    if (resumeDepth == 0 && needsCompact) Compact();
}

void RoutineScheduler::Compact() {
    // The queues let go of stopped routines before their entries go.
    auto stale = [](const Entry* e) { return e->done; };
    auto staleTimer = [](const Timer& t) { return t.entry->done; };
    for (auto* queue : {&frameWaiters, &polled, &endOfFrameWaiters, &fixedWaiters})
        std::erase_if(*queue, stale);
    // Erasing from the middle breaks heap order, so the heap is rebuilt, but only if something was
    // removed.
    for (auto* timers : {&gameTimers, &realTimers})
        if (std::erase_if(*timers, staleTimer) > 0)
            std::make_heap(timers->begin(), timers->end(), LaterTimer{});
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::unique_ptr<Entry>& e) {
                                     if (!e->done) return false;
                                     // Removed together with the entry, so Find can't return a
                                     // pointer to freed memory.
                                     index.erase(e->id);
                                     return true;
                                 }),
                  entries.end());
    needsCompact = false;
}

// Negative delays and repeats count as 0. A delay of 0 still doesn't call at once; it waits for
// RunInvokes.
void RoutineScheduler::AddInvoke(Component& host, std::string_view name, std::function<void()> call,
                                 float delay, float repeat) {
    Invoke inv;
    inv.host = Ref<Component>(&host);
    inv.name = std::string(name);
    inv.call = std::move(call);
    inv.nextTime = Engine::Get().time().time + std::max(0.0f, delay);
    inv.repeat = std::max(0.0f, repeat);
    invokes.push_back(std::move(inv));
}

// An empty name cancels all of the host's invokes, whereas IsInvoking compares even an empty name
// exactly.
void RoutineScheduler::CancelInvoke(Component& host, std::string_view name) {
    for (Invoke& inv : invokes)
        if (inv.host.Get() == &host && (name.empty() || inv.name == name)) inv.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& host, std::string_view name) const {
    for (const Invoke& inv : invokes)
        if (!inv.cancelled && inv.host.Get() == &host && inv.name == name) return true;
    return false;
}

void RoutineScheduler::RunInvokes() {
    if (invokes.empty()) return;
    double now = Engine::Get().time().time;
    size_t count = invokes.size();  // invokes added by a call wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (invokes[i].cancelled) continue;
        Component* host = invokes[i].host.Get();
        if (!host) {
            invokes[i].cancelled = true;
            continue;
        }
        if (now + kTimeEpsilon < invokes[i].nextTime) continue;
        // Updated before the call, so the call can cancel its own repetition or schedule itself
        // afresh. The next time builds on the planned time, not on now, which avoids drift: due at
        // 1.0 with repeat 0.5 and now at 2.2, it runs once and is next due at 1.5, catching up one
        // call per RunInvokes.
        if (invokes[i].repeat > 0)
            invokes[i].nextTime += invokes[i].repeat;
        else
            invokes[i].cancelled = true;
        auto call = invokes[i].call;  // the call may add invokes and move the vector
        try {
            if (call) call();
        } catch (const std::exception& e) {
            // Looked up by index again, since the call may have moved the vector.
            Debug::LogException(std::string("invoke '") + invokes[i].name + "': " + e.what());
        }
    }
    invokes.erase(
        std::remove_if(invokes.begin(), invokes.end(), [](const Invoke& inv) { return inv.cancelled; }),
        invokes.end());
}

// Routine and its promise.

Routine& Routine::operator=(Routine&& other) noexcept {
    // A frame already held is destroyed before the new one is taken; without the self test, a
    // self-move would destroy the frame and keep a dangling handle.
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// Rethrows to learn the exception's type and logs it. The coroutine then reaches its final
// suspension, so RunStep sees an ordinary finished routine and the exception doesn't reach the
// scheduler.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("routine of '") + (host ? host->gameObject().name() : "?") +
                            "': " + e.what());
    } catch (...) {
        Debug::LogException("routine: unknown exception");
    }
}

namespace {
// The scheduler cleared the wait before resuming; a suspension sets only what it needs.
Routine::WaitAwaiter Suspend(Routine::promise_type* p, WaitKind kind, double until = 0.0) {
    p->wait.kind = kind;
    p->wait.until = until;
    return Routine::WaitAwaiter{p, false};
}
Routine::WaitAwaiter Suspend(Routine::promise_type* p, WaitState w) {
    p->wait = std::move(w);
    return Routine::WaitAwaiter{p, false};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // The deadline is absolute and fixed when the wait begins: 0.5 seconds asked at game time 12.5
    // means 13.0.
    return Suspend(this, WaitKind::Seconds, Engine::Get().time().time + w.seconds);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return Suspend(this, WaitKind::RealSeconds, Engine::Get().time().realtime + w.seconds);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return Suspend(this, WaitKind::NextFrame);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return Suspend(this, WaitKind::EndOfFrame);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    return Suspend(this, WaitKind::FixedUpdate);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    WaitState s;
    s.kind = WaitKind::Until;
    s.predicate = std::move(w.predicate);
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    WaitState s;
    s.kind = WaitKind::Until;
    auto p = std::move(w.predicate);
    // Turned into an Until wait by negating the condition. An empty predicate gives true, so the
    // wait ends at the next check.
    s.predicate = [p] { return !p || !p(); };
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForAsync w) {
    // A null or finished operation doesn't suspend; the routine continues within the same step.
    if (!w.op || w.op->isDone) return WaitAwaiter{this, true};
    WaitState s;
    s.kind = WaitKind::Async;
    s.op = std::move(w.op);
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine child) {
    // The child's first step runs here, inside the parent's own step, so a child that never waits
    // finishes before the parent would suspend. Otherwise the parent is polled. With parent id 3
    // and child id 4, an Update pass checks 3 first, so if 4 ends in that pass the parent resumes
    // in the next frame.
    uint32_t childId = Engine::Get().routines().StartNested(id, std::move(child));
    if (childId == 0 || !Engine::Get().routines().IsRunning(RoutineHandle{childId}))
        return WaitAwaiter{this, true};
    WaitState s;
    s.kind = WaitKind::Routine;
    s.childId = childId;
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle other) {
    // An ended or unknown routine means no wait. Waiting doesn't tie the two together: stopping
    // this routine leaves the other running.
    if (!Engine::Get().routines().IsRunning(other)) return WaitAwaiter{this, true};
    WaitState s;
    s.kind = WaitKind::Routine;
    s.childId = other.id;
    return Suspend(this, std::move(s));
}

}  // namespace engine

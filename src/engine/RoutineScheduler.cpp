#include "engine/RoutineScheduler.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

struct RoutineScheduler::Entry {
    uint32_t id = 0;
    Routine::Handle handle;
    Ref<Component> host;
    ObjectId hostObject;
    std::string name;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    uint64_t yieldStamp = 0;
    int64_t yieldFrame = 0;
};

struct RoutineScheduler::Invoke {
    Ref<Component> host;
    std::string name;
    std::function<void()> call;
    double nextTime = 0.0;
    double repeat = 0.0;
    bool cancelled = false;
};

namespace {

constexpr double kTimeEpsilon = 1e-7;

}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries)
        if (!e->done && e->handle) e->handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint32_t id) const {
    auto it = index.find(id);
    return it == index.end() ? nullptr : static_cast<Entry*>(it->second);
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine, std::string_view name) {
    if (!routine.valid()) return {};
    if (!host.gameObject().activeInHierarchy()) {
        Debug::LogWarning("A routine could not start because '" + host.gameObject().name() + "' is inactive");
        return {};  // the Routine's destructor frees the frame
    }
    if (!name.empty()) StopByName(host, name);

    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    entry->handle = routine.Release();
    entry->host = Ref<Component>(&host);
    entry->hostObject = host.gameObject().Id();
    entry->name = std::string(name);
    entry->handle.promise().host = &host;
    entry->handle.promise().id = entry->id;
    Entry* raw = entry.get();
    index[raw->id] = raw;
    entries.push_back(std::move(entry));
    RunStep(*raw);
    return RoutineHandle{raw->id};
}

uint32_t RoutineScheduler::StartNested(uint32_t parent, Routine child) {
    Entry* p = Find(parent);
    Component* host = p ? p->host.Get() : nullptr;
    if (!host) return 0;
    return Start(*host, std::move(child), {}).id;
}

void RoutineScheduler::RunStep(Entry& entry) {
    if (entry.done) return;
    Component* host = entry.host.Get();
    if (!host || entry.stopRequested) {
        entry.handle.destroy();
        entry.done = true;
        needsCompact = true;
        return;
    }
    entry.handle.promise().host = host;
    entry.handle.promise().wait = WaitState{};
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    if (entry.handle.done() || entry.stopRequested) {
        entry.handle.destroy();
        entry.done = true;
        needsCompact = true;
        return;
    }
    entry.yieldStamp = passStamp;
    entry.yieldFrame = Engine::Get().time().frameCount;
}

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

void RoutineScheduler::Resume(RoutinePhase phase) {
    ++passStamp;
    ++resumeDepth;
    // Routines started during the pass are appended and skipped by their stamp.
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (!e.done && !e.host.Get()) {
            Stop(RoutineHandle{e.id});
            continue;
        }
        bool ready = false;
        try {
            ready = IsReady(e, phase);
        } catch (const std::exception& ex) {
            Debug::LogException(std::string("routine condition: ") + ex.what());
            Stop(RoutineHandle{e.id});
        }
        if (ready) RunStep(e);
    }
    --resumeDepth;
    if (resumeDepth == 0 && needsCompact) Compact();
}

void RoutineScheduler::Compact() {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::unique_ptr<Entry>& e) {
                                     if (!e->done) return false;
                                     index.erase(e->id);
                                     return true;
                                 }),
                  entries.end());
    needsCompact = false;
}

void RoutineScheduler::AddInvoke(Component& host, std::string_view name, std::function<void()> call, float delay,
                                 float repeat) {
    Invoke inv;
    inv.host = Ref<Component>(&host);
    inv.name = std::string(name);
    inv.call = std::move(call);
    inv.nextTime = Engine::Get().time().time + std::max(0.0f, delay);
    inv.repeat = std::max(0.0f, repeat);
    invokes.push_back(std::move(inv));
}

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
        if (invokes[i].repeat > 0)
            invokes[i].nextTime += invokes[i].repeat;
        else
            invokes[i].cancelled = true;
        auto call = invokes[i].call;  // the call may add invokes and move the vector
        try {
            if (call) call();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("invoke '") + invokes[i].name + "': " + e.what());
        }
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](const Invoke& inv) { return inv.cancelled; }),
                  invokes.end());
}

// Routine and its promise.

Routine& Routine::operator=(Routine&& other) noexcept {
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

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("routine of '") + (host ? host->gameObject().name() : "?") + "': " + e.what());
    } catch (...) {
        Debug::LogException("routine: unknown exception");
    }
}

namespace {
Routine::WaitAwaiter Suspend(Routine::promise_type* p, WaitState w) {
    p->wait = std::move(w);
    return Routine::WaitAwaiter{p, false};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    WaitState s;
    s.kind = WaitKind::Seconds;
    s.until = Engine::Get().time().time + w.seconds;
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    WaitState s;
    s.kind = WaitKind::RealSeconds;
    s.until = Engine::Get().time().realtime + w.seconds;
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    WaitState s;
    s.kind = WaitKind::NextFrame;
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    WaitState s;
    s.kind = WaitKind::EndOfFrame;
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    WaitState s;
    s.kind = WaitKind::FixedUpdate;
    return Suspend(this, std::move(s));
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
    s.predicate = [p] { return !p || !p(); };
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForAsync w) {
    if (!w.op || w.op->isDone) return WaitAwaiter{this, true};
    WaitState s;
    s.kind = WaitKind::Async;
    s.op = std::move(w.op);
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine child) {
    uint32_t childId = Engine::Get().routines().StartNested(id, std::move(child));
    if (childId == 0 || !Engine::Get().routines().IsRunning(RoutineHandle{childId})) return WaitAwaiter{this, true};
    WaitState s;
    s.kind = WaitKind::Routine;
    s.childId = childId;
    return Suspend(this, std::move(s));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle other) {
    if (!Engine::Get().routines().IsRunning(other)) return WaitAwaiter{this, true};
    WaitState s;
    s.kind = WaitKind::Routine;
    s.childId = other.id;
    return Suspend(this, std::move(s));
}

}  // namespace engine

#include "engine/tween/TweenSystem.h"

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {
uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Frame times add up with rounding: a tween within this of its end has reached it.
constexpr double kEndSlack = 1e-5;

// EvaluateEase for progress within [0, 1], the default ease in line: there its clamp changes
// nothing and its ends are what the formula gives (1 - 1 * 1 = 0, 1 - 0 * 0 = 1), so the
// same numbers.
inline float Eased(Ease ease, float t) {
    if (ease != Ease::OutQuad) return EvaluateEase(ease, t);
    const float u = 1.0f - t;
    return 1.0f - u * u;
}

// The least play-head value x (past the delay, plus the end slack) whose loop x / d, rounded
// down, is past `cycle`: the division rounds monotonically, so every smaller x at or after
// one in `cycle` stays in it.
double NextCycleAt(int cycle, double d) {
    const double next = static_cast<double>(cycle) + 1.0;
    double x = next * d;
    // x stays a positive finite number here, where a step to the next double either way is
    // one step of its bits.
    while (x / d >= next) x = std::bit_cast<double>(std::bit_cast<uint64_t>(x) - 1);
    while (x / d < next) x = std::bit_cast<double>(std::bit_cast<uint64_t>(x) + 1);
    return x;
}

// The steady frame of a tween whose make-up allows it (started, not a sequence, a driver and
// a length, no per-update callback): within a loop it has already counted and short of its
// end, a frame is the ease and one value write, with the same arithmetic as SeekFull (which
// would go through it without a branch taken: no loop counted, no callback, nothing
// completes). False, with nothing done, when the frame needs the general path.
inline bool SteadyFrame(TweenCore& c, double pos) {
    const double t = pos - c.delay;
    const double d = c.duration;
    if (!(t >= 0.0 && (c.loops < 0 || t + kEndSlack < d * c.loops))) return false;
    const int cycle = static_cast<int>((t + kEndSlack) / d);  // t >= 0: truncation is the floor
    if (cycle > c.completedLoops) return false;
    c.position = pos;
    const double local = std::max(0.0, t - cycle * d);
    double p = std::min(1.0, local / d);
    if (c.loopType == LoopType::Yoyo && (cycle & 1)) p = 1.0 - p;
    const float eased = Eased(c.ease, static_cast<float>(p));
    const int incremental = c.loopType == LoopType::Incremental ? cycle : 0;
    if (c.write)
        c.write->Write(eased, incremental);
    else
        c.driver->Apply(eased, incremental);
    return true;
}
}  // namespace

double TweenCore::Span() const {
    if (loops < 0) return kInfinity;
    return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

TweenSystem* TweenSystem::Current() {
    Engine* e = Engine::Current();
    return e ? &e->Service<TweenSystem>() : nullptr;
}

Tween TweenSystem::Create(std::unique_ptr<TweenDriver> driver, float duration, const Object* target) {
    HandBackPositions();
    NoteChanged();
    auto core = std::make_unique<TweenCore>();
    core->serial = NextSerial();
    core->driver = std::move(driver);
    core->duration = std::max(0.0f, duration);
    if (target) {
        core->target = Ref<Object>(const_cast<Object*>(target));
        core->hasTarget = true;
    }
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        slots[slot] = std::move(core);
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back(std::move(core));
    }
    order.push_back(slot);
    Tween t;
    t.slot = slot;
    t.serial = slots[slot]->serial;
    return t;
}

Sequence TweenSystem::CreateSequence() {
    Tween t = Create(nullptr, 0.0f, nullptr);
    TweenCore* core = Resolve(t.slot, t.serial);
    core->isSequence = true;
    core->ease = Ease::Linear;
    Sequence s;
    s.slot = t.slot;
    s.serial = t.serial;
    return s;
}

TweenCore* TweenSystem::Resolve(uint32_t slot, uint64_t serial) const {
    // A tween looked up may be read or changed: its play head is its own again.
    HandBackPositions();
    if (slot == 0 || slot >= slots.size() || serial == 0) return nullptr;
    TweenCore* c = slots[slot].get();
    return c && c->serial == serial ? c : nullptr;
}

bool TweenSystem::Fire(TweenCore& core, const std::function<void()>& callback) {
    if (callback) CallGuarded("tween", "callback", [&] { callback(); });
    return !core.killed;
}

void TweenSystem::Rewind(TweenCore& seq) {
    // Latest first, so that where tweens share a value the earliest one's start wins.
    for (auto it = seq.items.rbegin(); it != seq.items.rend(); ++it) {
        it->fired = false;
        TweenCore* child = it->slot ? Resolve(it->slot, it->serial) : nullptr;
        if (!child || child->killed) continue;
        if (child->isSequence) Rewind(*child);
        if (child->started && child->driver) child->driver->Apply(EvaluateEase(child->ease, 0.0f), 0);
        child->position = 0.0;
        child->completedLoops = 0;
        child->complete = false;
    }
}

void TweenSystem::SeekChildren(TweenCore& seq, double at, bool backward) {
    for (size_t i = 0; i < seq.items.size(); ++i) {
        TweenCore::Item& item = seq.items[i];
        if (item.slot == 0) {
            if (!backward && !item.fired && at >= item.at) {
                item.fired = true;
                if (!Fire(seq, item.callback)) return;
            }
            continue;
        }
        TweenCore* child = Resolve(item.slot, item.serial);
        if (!child || child->killed) continue;
        if (child->TargetGone()) {
            // A sequence dies with the target of any of its tweens, without callbacks.
            seq.killed = true;
            freeDue = true;
            return;
        }
        double local = at - item.at;
        if (local < 0.0) {
            // Not reached yet: untouched, except once when the play head goes back over its start.
            if (child->started && child->position > 0.0) Seek(*child, 0.0, backward);
            if (seq.killed) return;
            continue;
        }
        Seek(*child, std::min(local, child->Span()), backward);
        if (seq.killed) return;
    }
}

void TweenSystem::Seek(TweenCore& c, double pos, bool parentBackward) {
    if (c.started && !c.isSequence && c.duration > 0.0 && c.driver && !c.onUpdate && SteadyFrame(c, pos))
        return;
    SeekFull(c, pos, parentBackward);
}

void TweenSystem::SeekFull(TweenCore& c, double pos, bool /*parentBackward*/) {
    c.position = pos;
    double t = pos - c.delay;
    if (t < 0.0) {
        if (c.started) {  // a sequence went back before this tween's start
            if (c.isSequence)
                SeekChildren(c, 0.0, true);
            else if (c.driver)
                c.driver->Apply(EvaluateEase(c.ease, 0.0f), 0);
        }
        return;
    }
    if (!c.started) {
        c.started = true;
        if (c.driver) {
            c.driver->Start(c.relative);
            c.write = c.driver->InlineWrite();
        }
        if (!Fire(c, c.onStart)) return;
    }
    c.plain = !c.isSequence && c.driver && c.duration > 0.0f && !c.onUpdate;
    const int loops = c.loops;
    const double d = c.duration;
    bool finished = loops >= 0 && (d <= 0.0 || t + kEndSlack >= d * loops);
    int cycle = 0;
    double local = d;
    if (finished) {
        cycle = std::max(loops - 1, 0);
    } else if (d > 0.0) {
        cycle = static_cast<int>(std::floor((t + kEndSlack) / d));
        local = std::max(0.0, t - cycle * d);
    }
    while (c.completedLoops < cycle) {
        ++c.completedLoops;
        if (!Fire(c, c.onStepComplete)) return;
        if (c.isSequence) {
            if (c.loopType == LoopType::Yoyo) {
                for (auto& item : c.items) item.fired = false;
            } else {
                Rewind(c);
            }
        }
    }
    bool backward = c.loopType == LoopType::Yoyo && cycle % 2 == 1;
    double p = d > 0.0 ? std::min(1.0, local / d) : 1.0;
    if (backward) p = 1.0 - p;
    if (c.isSequence) {
        SeekChildren(c, p * d, backward);
        if (c.killed) return;
    } else if (c.driver) {
        c.driver->Apply(EvaluateEase(c.ease, static_cast<float>(p)),
                        c.loopType == LoopType::Incremental ? cycle : 0);
    }
    if (c.onUpdate ? !Fire(c, c.onUpdate) : c.killed) return;
    if (finished && !c.complete) {
        c.completedLoops = std::max(loops, 0);
        if (!Fire(c, c.onStepComplete)) return;
        c.complete = true;
        Fire(c, c.onComplete);
        if (!c.nested && !c.killed) {
            c.killed = true;
            freeDue = true;
            Fire(c, c.onKill);
        }
    }
}

void TweenSystem::Kill(TweenCore& core, bool complete) {
    if (core.killed) return;
    HandBackPositions();
    NoteChanged();
    ++advancing;  // no slot is freed while callbacks run
    if (complete && !core.complete && !core.TargetGone()) {
        if (core.loops < 0) core.loops = core.completedLoops + 1;  // ends after this loop
        Seek(core, core.Span(), false);
    }
    freeDue = true;
    if (!core.killed) {
        core.killed = true;
        Fire(core, core.onKill);
    }
    for (auto& item : core.items)
        if (TweenCore* child = item.slot ? Resolve(item.slot, item.serial) : nullptr) child->killed = true;
    --advancing;
    if (advancing == 0) FreeKilled();
}

void TweenSystem::Restart(TweenCore& core) {
    if (core.killed) return;
    HandBackPositions();
    NoteChanged();
    if (core.isSequence) Rewind(core);
    if (core.started && core.driver) core.driver->Apply(EvaluateEase(core.ease, 0.0f), 0);
    core.position = 0.0;
    core.completedLoops = 0;
    core.complete = false;
    core.paused = false;
}

bool TweenSystem::Nest(TweenCore& seq, uint32_t childSlot, uint64_t childSerial, float at) {
    HandBackPositions();
    NoteChanged();
    TweenCore* child = Resolve(childSlot, childSerial);
    if (seq.started) {
        Debug::LogError("A sequence cannot take tweens once it has started");
        return false;
    }
    if (!child || child->killed || child->nested || child->started || child == &seq) {
        Debug::LogError("A sequence can only take a new tween that is in no other sequence");
        return false;
    }
    child->nested = true;
    std::erase(order, childSlot);
    if (child->loops < 0) {
        Debug::LogWarning("A tween with endless loops was put in a sequence; it loops once");
        child->loops = 1;
    }
    TweenCore::Item item;
    item.at = std::max(0.0f, at);
    item.slot = childSlot;
    item.serial = childSerial;
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                                [](float a, const TweenCore::Item& i) { return a < i.at; });
    seq.items.insert(pos, std::move(item));
    seq.duration = std::max(seq.duration, std::max(0.0f, at) + static_cast<float>(child->Span()));
    return true;
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    HandBackPositions();
    ObjectId id = target->Id();
    int killed = 0;
    std::vector<uint32_t> list = order;
    for (uint32_t s : list) {
        TweenCore* c = slots[s].get();
        if (!c || c->killed || !c->hasTarget || c->target.Id() != id) continue;
        Kill(*c, complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    HandBackPositions();
    ObjectId id = target->Id();
    for (uint32_t s : order) {
        const TweenCore* c = slots[s].get();
        if (c && c->Alive() && c->hasTarget && c->target.Id() == id && !c->paused) return true;
    }
    return false;
}

int TweenSystem::KillAll(bool complete) {
    HandBackPositions();
    int killed = 0;
    std::vector<uint32_t> list = order;
    for (uint32_t s : list)
        if (TweenCore* c = slots[s].get(); c && !c->killed) {
            Kill(*c, complete);
            ++killed;
        }
    return killed;
}

int TweenSystem::ActiveCount() const {
    HandBackPositions();
    int n = 0;
    for (uint32_t s : order)
        if (const TweenCore* c = slots[s].get(); c && c->Alive()) ++n;
    return n;
}

void TweenSystem::HandBackHeld() const {
    for (const Lane& lane : lanes) {
        if (!lane.held) continue;
        lane.held = false;
        for (const LaneEntry& e : lane.entries)
            if (e.step == LaneStep::ScaleOutQuad) e.core->position = e.position;
    }
}

void TweenSystem::FreeSlot(uint32_t s) {
    TweenCore* c = slots[s].get();
    if (!c) return;
    for (auto& item : c->items)
        if (item.slot && Resolve(item.slot, item.serial)) FreeSlot(item.slot);
    slots[s].reset();
    freeSlots.push_back(s);
}

void TweenSystem::FreeKilled() {
    // Nothing was killed and no object went since the last sweep: no tween can be dead (a
    // target that goes bumps the registry's gone count).
    const uint64_t gone = ObjectRegistry::GoneCount();
    if (!freeDue && gone == goneAtSweep) return;
    freeDue = false;
    goneAtSweep = gone;
    NoteChanged();
    HandBackPositions();  // while every entry's tween stands
    std::vector<uint32_t> dead;
    std::erase_if(order, [&](uint32_t s) {
        const TweenCore* c = slots[s].get();
        if (c && !c->killed && !c->TargetGone()) return false;
        dead.push_back(s);
        return true;
    });
    for (uint32_t s : dead) FreeSlot(s);
}

// One tween's part of a pass, the general way.
inline void TweenSystem::Step(TweenCore* c, TweenUpdate update, double scaledDt, double realDt) {
    if (!c || c->killed || c->update != update || c->paused) return;
    // The last sweep took out every tween whose target had gone; while no object has gone
    // since, no target can be gone (GoneCount only grows).
    if (c->hasTarget && ObjectRegistry::GoneCount() != goneAtSweep && c->TargetGone()) {
        c->killed = true;  // died with its target: no callbacks
        freeDue = true;
        return;
    }
    const double dt = c->ignoreTimeScale ? realDt : scaledDt;
    if (c->plain && dt > 0.0 && steadyShortcut) {
        // Seek's steady frame in line, its make-up already known.
        const double pos = c->position + dt;
        if (!SteadyFrame(*c, pos)) SeekFull(*c, pos, false);
        return;
    }
    if (dt <= 0.0 && c->started) return;
    Seek(*c, c->position + std::max(0.0, dt), false);
}

void TweenSystem::Refresh(LaneEntry& e, TweenUpdate update) {
    // What SteadyFrame would find at a later play head, worked out from where the tween is.
    TweenCore& c = *e.core;
    e.step = LaneStep::General;
    if (c.killed || c.paused || c.update != update || !c.plain) return;
    const double t = c.position - c.delay;
    const double d = c.duration;
    const double x = t + kEndSlack;
    if (!(t >= 0.0) || (c.loops >= 0 && !(x < d * c.loops))) return;
    const int cycle = static_cast<int>(x / d);
    if (cycle > c.completedLoops) return;
    e.duration = d;
    e.loops = c.loops;
    e.yoyo = c.loopType == LoopType::Yoyo;
    EnterLoop(e, cycle);
    e.cycleArg = c.loopType == LoopType::Incremental ? cycle : 0;
    e.realTime = c.ignoreTimeScale;
    e.delay = c.delay;
    e.easeCode = static_cast<uint8_t>(c.ease);
    e.kind = LaneWrite::Driver;
    e.crossInLane = false;
    if (const TransformWrite* w = c.write; w && e.cycleArg == 0) {
        e.transform = w->transform;
        e.axis = w->axis;
        e.from = w->from;
        e.delta = w->to - w->from;
        switch (w->field) {
            case TransformWrite::Field::LocalScale:
                e.kind = LaneWrite::Scale;
                break;
            case TransformWrite::Field::LocalPosition:
                e.kind = LaneWrite::Position;
                break;
            case TransformWrite::Field::LocalPositionAxis:
                e.kind = LaneWrite::PositionAxis;
                break;
        }
        e.crossInLane = c.loopType != LoopType::Incremental && !c.onStepComplete;
    }
    e.position = c.position;
    SetSteadyStep(e);
}

void TweenSystem::SetSteadyStep(LaneEntry& e) {
    e.step = e.kind == LaneWrite::Scale && e.ease() == Ease::OutQuad && !e.realTime ? LaneStep::ScaleOutQuad
                                                                                 : LaneStep::Steady;
}

void TweenSystem::EnterLoop(LaneEntry& e, int cycle) {
    const double d = e.duration;
    e.until = NextCycleAt(cycle, d);
    if (e.loops >= 0) e.until = std::min(e.until, d * e.loops);
    e.cycleStart = cycle * d;
    e.back = e.yoyo && (cycle & 1);
}

namespace {
// (These take the lane's entry and write kinds, private to TweenSystem, as template
// parameters.)
// A lane entry's value written: TransformWrite::Write with no loop to add, its difference
// taken once, or the driver's Apply.
template <class Entry, class Kind>
inline void WriteFromLane(const Entry& e, float eased) {
    if (e.kind == Kind::Scale) [[likely]] {
        e.transform->SetLocalScale(e.from + e.delta * eased);
    } else if (e.kind == Kind::Position) {
        e.transform->SetLocalPosition(e.from + e.delta * eased);
    } else if (e.kind == Kind::PositionAxis) {
        Vec3 v = e.transform->localPosition();
        v[e.axis] = e.from[e.axis] + e.delta[e.axis] * eased;
        e.transform->SetLocalPosition(v);
    } else {
        e.core->driver->Apply(eased, e.cycleArg);
    }
}

// A steady lane entry's frame: SteadyFrame with its loop known, the same play head, progress,
// ease and write. The play head only went forward since the entry was worked out (anything
// else moving it changes the epoch or refreshes the entry), and the rounded sums and
// quotients follow it, so t >= 0 and the loop found then still hold: only the end can come.
// False, with nothing done, at the end of the loop.
template <class Entry, class Kind>
inline bool SteadyLaneFrame(const Entry& e, double dt) {
    TweenCore* c = e.core;
    const double pos = c->position + dt;
    const double t = pos - e.delay;
    if (!(t + kEndSlack < e.until)) return false;
    c->position = pos;
    double p = std::min(1.0, std::max(0.0, t - e.cycleStart) / e.duration);
    if (e.back) p = 1.0 - p;
    WriteFromLane<Entry, Kind>(e, Eased(e.ease(), static_cast<float>(p)));
    return true;
}

// The play head moved on by dt over its loop's end, short of the tween's last loop: the loop
// it enters and the progress there (turned on a yoyo's way back), with the core's position
// and loop count moved on; false, with nothing changed, when it ends the tween or stays in
// its loop. The settings come as doubles, the tween's own or a lane entry's copy of them.
[[gnu::always_inline]] inline bool EnterNextLoop(TweenCore& c, double dt, double delay, double d, int loops,
                                                 bool yoyo, int& cycle, double& progress) {
    const double pos = c.position + dt;
    const double t = pos - delay;
    if (loops >= 0 && t + kEndSlack >= d * loops) return false;
    const int next = static_cast<int>(std::floor((t + kEndSlack) / d));
    if (next <= c.completedLoops) return false;
    c.position = pos;
    c.completedLoops = next;
    const double local = std::max(0.0, t - next * d);
    double p = std::min(1.0, local / d);
    if (yoyo && next % 2 == 1) p = 1.0 - p;
    cycle = next;
    progress = p;
    return true;
}
}  // namespace

bool TweenSystem::CrossLoop(TweenCore& c, double dt) {
    // SeekFull over the loop's end of a tween with no callback there, short of its last
    // loop: the same loop count, progress, ease and value; its other branches are not taken.
    if (c.onStepComplete) return false;
    int cycle = 0;
    double p = 0.0;
    if (!EnterNextLoop(c, dt, c.delay, c.duration, c.loops, c.loopType == LoopType::Yoyo, cycle, p))
        return false;
    c.driver->Apply(EvaluateEase(c.ease, static_cast<float>(p)),
                    c.loopType == LoopType::Incremental ? cycle : 0);
    return true;
}

bool TweenSystem::CrossLoopInLane(LaneEntry& e, double dt) {
    // CrossLoop's steps, its tween's settings read from the entry (Refresh took them; a
    // change to any of them moves the epoch): the driver's Apply is the entry's write, and
    // the ease, in [0, 1], is Eased. Then the entry as Refresh would find it after.
    int cycle = 0;
    double p = 0.0;
    if (!EnterNextLoop(*e.core, dt, e.delay, e.duration, e.loops, e.yoyo, cycle, p)) return false;
    EnterLoop(e, cycle);
    e.position = e.core->position;
    SetSteadyStep(e);
    WriteFromLane<LaneEntry, LaneWrite>(e, Eased(e.ease(), static_cast<float>(p)));
    return true;
}

bool TweenSystem::StepLaneEntry(LaneEntry& e, TweenUpdate update, double scaledDt, double realDt) {
    const uint64_t epoch = changeEpoch;
    const uint64_t gone = goneAtSweep;
    // The ways below read and set the tween's own play head: the entry's goes back to it, and
    // the entry holds none until Refresh takes it again.
    if (e.step == LaneStep::ScaleOutQuad) {
        e.core->position = e.position;
        e.step = LaneStep::Steady;
    }
    // (RunLane looks at the epoch and the gone count after every entry.)
    if (e.Steady() && e.crossInLane && CrossLoopInLane(e, e.realTime ? realDt : scaledDt)) return true;
    // A steady entry comes here at its loop's end (or the tween's): the way over a loop's
    // end with nothing to call is taken here, anything else the general way.
    if (!(e.Steady() && CrossLoop(*e.core, e.realTime ? realDt : scaledDt)))
        Step(e.core, update, scaledDt, realDt);
    if (changeEpoch != epoch || ObjectRegistry::GoneCount() != gone) return false;
    Refresh(e, update);
    return true;
}

size_t TweenSystem::RunLane(Lane& lane, TweenUpdate update, double scaledDt, double realDt) {
    const uint64_t epoch = changeEpoch;
    const uint64_t gone = goneAtSweep;
    LaneEntry* const entries = lane.entries.data();
    const size_t n = lane.entries.size();
    const double dts[2] = {scaledDt, realDt};
    size_t k = 0;
    for (;;) {
        // Anything called since the last loop may have handed the play heads back.
        lane.held = true;
        // The steady frames of scale writes, SteadyLaneFrame and WriteFromLane for that step
        // in line (the same play head, progress, ease as Eased's OutQuad, and value), in a
        // loop that calls nothing: while a write leaves the moved list and watchers alone,
        // no tween and no object changed, and the next entry goes on without looking.
        bool listDue = false;
        {
            // The change clock is handed back as the run ends, before anything is called.
            Transform::StampedScales scales;
            for (; k < n; ++k) {
                LaneEntry& e = entries[k];
                if (e.step != LaneStep::ScaleOutQuad) break;
                const double pos = e.position + scaledDt;
                const double t = pos - e.delay;
                if (!(t + kEndSlack < e.until)) break;
                e.position = pos;
                double p = std::min(1.0, std::max(0.0, t - e.cycleStart) / e.duration);
                if (e.back) p = 1.0 - p;
                const float u = 1.0f - static_cast<float>(p);
                if (scales.Set(*e.transform, e.from + e.delta * (1.0f - u * u))) {
                    listDue = true;
                    break;
                }
            }
        }
        if (k == n) return n;
        LaneEntry& e = entries[k];
        if (listDue)
            e.transform->FinishNoteMoved();
        else if (!(e.step == LaneStep::Steady && SteadyLaneFrame<LaneEntry, LaneWrite>(e, dts[e.realTime])) &&
                 !StepLaneEntry(e, update, scaledDt, realDt))
            return k + 1;
        // A setter or a watcher of the value may have changed tweens or objects.
        if (changeEpoch != epoch || ObjectRegistry::GoneCount() != gone) return k + 1;
        ++k;
    }
}

void TweenSystem::Advance(TweenUpdate update, double scaledDt, double realDt) {
    ++advancing;
    Lane& lane = lanes[static_cast<int>(update)];
    const size_t count = order.size();  // tweens made during the pass start on the next one
    size_t i = 0;
    // The lane stands for `order` while nothing changed through a call; it is used only when
    // every tween's time goes forward (a frame without time leaves started tweens alone).
    if (lane.valid && lane.epoch == changeEpoch && steadyShortcut && scaledDt > 0.0 && realDt > 0.0 &&
        ObjectRegistry::GoneCount() == goneAtSweep) {
        i = RunLane(lane, update, scaledDt, realDt);
        // The steady frame: the lane ran to the end and left nothing to finish. FinishAdvance
        // would step no tween, find nothing for FreeKilled to free (nothing killed, no object
        // gone) and keep the lane as it is: it is not called, and its code stays apart.
        if (i >= count && advancing == 1 && !freeDue && ObjectRegistry::GoneCount() == goneAtSweep &&
            lane.valid && lane.epoch == changeEpoch) {
            --advancing;
            return;
        }
    }
    FinishAdvance(lane, update, scaledDt, realDt, i, count);
}

void TweenSystem::FinishAdvance(Lane& lane, TweenUpdate update, double scaledDt, double realDt, size_t i,
                                size_t count) {
    // The general way reads and sets the tweens' own play heads.
    if (i < count) HandBackPositions();
    for (; i < count && i < order.size(); ++i) Step(slots[order[i]].get(), update, scaledDt, realDt);
    --advancing;
    if (advancing == 0) FreeKilled();
    // The lane is made again once a whole pass went by without a change (a game that makes
    // or changes tweens every frame keeps the general loop and pays nothing for the lane).
    if (lane.valid && lane.epoch == changeEpoch) return;
    HandBackPositions();  // before the entries go
    lane.valid = false;
    if (advancing != 0 || epochAtLastPass != changeEpoch) {
        epochAtLastPass = changeEpoch;
        return;
    }
    count = order.size();
    lane.entries.resize(count);
    for (size_t k = 0; k < count; ++k) {
        lane.entries[k].core = slots[order[k]].get();
        Refresh(lane.entries[k], update);
    }
    lane.epoch = changeEpoch;
    lane.valid = true;
}

void TweenSystem::Update() {
    const Engine::TimeState& t = Engine::Get().time();
    Advance(TweenUpdate::Normal, t.deltaTime, t.unscaledDeltaTime);
}

void TweenSystem::FixedStep(double fixedDt) {
    // Most games step no tween with the physics: then the pass has nothing to visit.
    if (anyFixed) Advance(TweenUpdate::Fixed, fixedDt, fixedDt);
}

TweenCore* Tween::Core() const {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->Resolve(slot, serial) : nullptr;
}

TweenCore* Tween::CoreToChange() const {
    TweenSystem* sys = TweenSystem::Current();
    TweenCore* c = sys ? sys->Resolve(slot, serial) : nullptr;
    if (c) sys->NoteChanged();
    return c;
}

bool Tween::IsActive() const {
    TweenCore* c = Core();
    return c && c->Alive();
}

bool Tween::IsPlaying() const {
    TweenCore* c = Core();
    return c && c->Alive() && !c->paused;
}

bool Tween::IsComplete() const {
    TweenCore* c = Core();
    return c && c->complete;
}

float Tween::Duration(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0.0f;
    if (!includeLoops) return c->duration;
    return c->loops < 0 ? -1.0f : c->duration * static_cast<float>(c->loops);
}

float Tween::Elapsed(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0.0f;
    double t = std::max(0.0, c->position - c->delay);
    if (!includeLoops && c->duration > 0) t = std::fmod(t, static_cast<double>(c->duration));
    return static_cast<float>(t);
}

int Tween::CompletedLoops() const {
    TweenCore* c = Core();
    return c ? c->completedLoops : 0;
}

void Tween::Kill(bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    if (TweenCore* c = sys ? sys->Resolve(slot, serial) : nullptr) sys->Kill(*c, complete);
}

void Tween::Pause() {
    if (TweenCore* c = CoreToChange()) c->paused = true;
}

void Tween::Play() {
    if (TweenCore* c = CoreToChange()) c->paused = false;
}

void Tween::Restart() {
    TweenSystem* sys = TweenSystem::Current();
    if (TweenCore* c = sys ? sys->Resolve(slot, serial) : nullptr) sys->Restart(*c);
}

Tween& Tween::SetEase(Ease e) {
    if (TweenCore* c = CoreToChange()) c->ease = e;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenCore* c = CoreToChange(); c && !c->started) c->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = CoreToChange(); c && !c->started) {
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenCore* c = CoreToChange()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetUpdate(TweenUpdate update, bool ignoreTimeScale) {
    if (TweenCore* c = CoreToChange()) {
        c->update = update;
        c->ignoreTimeScale = ignoreTimeScale;
        if (update == TweenUpdate::Fixed) TweenSystem::Current()->NoteFixedTween();
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenCore* c = CoreToChange(); c && !c->started) c->relative = relative;
    return *this;
}

Tween& Tween::SetLink(const Object* target) {
    if (TweenCore* c = CoreToChange()) {
        c->target = Ref<Object>(const_cast<Object*>(target));
        c->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> cb) {
    if (TweenCore* c = CoreToChange()) c->onStart = std::move(cb);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> cb) {
    if (TweenCore* c = CoreToChange()) {
        c->onUpdate = std::move(cb);
        c->plain = false;
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> cb) {
    if (TweenCore* c = CoreToChange()) c->onStepComplete = std::move(cb);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> cb) {
    if (TweenCore* c = CoreToChange()) c->onComplete = std::move(cb);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> cb) {
    if (TweenCore* c = CoreToChange()) c->onKill = std::move(cb);
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    TweenSystem* sys = TweenSystem::Current();
    TweenCore* c = sys ? sys->Resolve(slot, serial) : nullptr;
    if (!c) return *this;
    float at = c->duration;
    if (sys->Nest(*c, tween.slot, tween.serial, at)) c->lastAppendAt = at;
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenSystem* sys = TweenSystem::Current();
    if (TweenCore* c = sys ? sys->Resolve(slot, serial) : nullptr)
        sys->Nest(*c, tween.slot, tween.serial, c->lastAppendAt);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    TweenSystem* sys = TweenSystem::Current();
    if (TweenCore* c = sys ? sys->Resolve(slot, serial) : nullptr)
        sys->Nest(*c, tween.slot, tween.serial, atSeconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* c = CoreToChange(); c && !c->started) c->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenCore* c = CoreToChange();
    if (!c || c->started) return *this;
    float s = std::max(0.0f, seconds);
    for (auto& item : c->items) item.at += s;
    c->duration += s;
    c->lastAppendAt += s;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenCore* c = CoreToChange()) return InsertCallback(c->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    TweenCore* c = CoreToChange();
    if (!c || c->started) return *this;
    float at = std::max(0.0f, atSeconds);
    TweenCore::Item item;
    item.at = at;
    item.callback = std::move(callback);
    auto pos = std::upper_bound(c->items.begin(), c->items.end(), at,
                                [](float a, const TweenCore::Item& i) { return a < i.at; });
    c->items.insert(pos, std::move(item));
    c->duration = std::max(c->duration, at);
    return *this;
}

}  // namespace engine

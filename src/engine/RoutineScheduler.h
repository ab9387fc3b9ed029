#pragma once
// Runs the stepwise routines and timed invokes of every component. Owned by the Engine.
// A routine belongs to its host component: deactivating or destroying the host's object
// ends it (its frame is destroyed without resuming); disabling the component does not.
// A waiting routine sits in the queue of what it waits for (a time, the next frame, the
// end of the frame, the fixed step, or a condition polled every frame), so routines cost
// nothing until they are due; those due in one pass resume in the order they started.

#include "engine/Handle.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;

enum class RoutinePhase { Fixed, Update, EndOfFrame };

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Component& host, Routine routine, std::string_view name);
    void Stop(RoutineHandle handle);
    void StopByName(Component& host, std::string_view name);
    void StopAllHostedBy(Component& host);
    void StopAllOnObject(GameObject& object);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    void Resume(RoutinePhase phase) {
        ++passStamp;
        // Nothing this phase wakes is waiting or due (the soonest timers are not): the pass
        // would take no routine up. Most passes are such; the fixed step's and the frame
        // end's are told from their queues in line.
        const bool any = phase == RoutinePhase::Fixed        ? !fixedWaiters.empty()
                         : phase == RoutinePhase::EndOfFrame ? !endOfFrameWaiters.empty()
                                                             : AnyDue(phase);
        if (!any) {
            if (resumeDepth == 0 && needsCompact) Compact();
            return;
        }
        ResumeDue(phase);
    }

    void AddInvoke(Component& host, std::string_view name, std::function<void()> call, float delay,
                   float repeat);
    void CancelInvoke(Component& host, std::string_view name);  // empty name: all of host
    bool IsInvoking(const Component& host, std::string_view name) const;
    void RunInvokes();
    bool HasInvokes() const { return !invokes.empty(); }

    // Starts `child` on the host of the routine `parent` (for co_await of a nested routine).
    uint32_t StartNested(uint32_t parent, Routine child);

private:
    struct Entry;
    struct Invoke;
    struct Timer {
        double at;  // game or real time it is due
        Entry* entry;
    };
    Entry* Find(uint32_t id) const;
    void RunStep(Entry& entry);
    void RunStep(Entry& entry, Component* host);  // host: the entry's live host or null
    bool IsReady(const Entry& entry, RoutinePhase phase) const;
    // Files a suspended routine under what it waits for.
    void Enqueue(Entry& entry);
    void TakeDueTimers(std::vector<Timer>& timers, double now);
    // Whether a pass of `phase` would find anything to take up.
    bool AnyDue(RoutinePhase phase) const;
    // Resume's pass, once something may be due.
    void ResumeDue(RoutinePhase phase);
    void TakeAll(std::vector<Entry*>& queue);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries;  // in start order
    std::unordered_map<uint32_t, Entry*> index;
    // The wait queues; a stopped routine stays in its queue until the next Compact.
    std::vector<Timer> gameTimers;  // heaps, soonest first
    std::vector<Timer> realTimers;
    std::vector<Entry*> frameWaiters;  // next frame
    std::vector<Entry*> polled;        // a condition, another routine, an async operation
    std::vector<Entry*> endOfFrameWaiters;
    std::vector<Entry*> fixedWaiters;
    std::vector<Entry*> due;  // the routines of the running passes, nested ones stacked
    std::vector<Invoke> invokes;
    uint64_t passStamp = 1;  // a routine never resumes in the pass it yielded in
    uint32_t nextId = 1;
    int resumeDepth = 0;
    bool needsCompact = false;
};

}  // namespace engine

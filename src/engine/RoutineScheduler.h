#pragma once
// Runs the stepwise routines and timed invokes of every component. Owned by the Engine.
// A routine belongs to its host component: deactivating or destroying the host's object
// ends it (its frame is destroyed without resuming); disabling the component does not.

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

    void Resume(RoutinePhase phase);

    void AddInvoke(Component& host, std::string_view name, std::function<void()> call, float delay, float repeat);
    void CancelInvoke(Component& host, std::string_view name);  // empty name: all of host
    bool IsInvoking(const Component& host, std::string_view name) const;
    void RunInvokes();

    // Starts `child` on the host of the routine `parent` (for co_await of a nested routine).
    uint32_t StartNested(uint32_t parent, Routine child);

private:
    struct Entry;
    struct Invoke;
    Entry* Find(uint32_t id) const;
    void RunStep(Entry& entry);
    bool IsReady(const Entry& entry, RoutinePhase phase) const;
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<uint32_t, Entry*> index;
    std::vector<Invoke> invokes;
    uint64_t passStamp = 1;  // a routine never resumes in the pass it yielded in
    uint32_t nextId = 1;
    int resumeDepth = 0;
    bool needsCompact = false;
};

}  // namespace engine

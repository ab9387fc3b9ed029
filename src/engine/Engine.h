#pragma once
// The frame loop. One Engine exists at a time (Engine::Get()); tests make a fresh one per
// case. Tick(dt) runs one frame in this order:
//   1. pending scene load (old objects destroyed, new ones awake and enabled, loaded event),
//      then Start of components that became ready since the last frame
//   2. fixed steps at 1/60 s: FixedUpdate, systems' FixedStep (physics, then trigger and
//      contact callbacks), routines waiting for the fixed step
//   3. Start of components that the fixed steps made ready, then every Update
//   4. systems' Update (tweens, web replies, ...), then routines waiting a frame, seconds,
//      a condition, another routine or an async operation; then invokes
//   5. every LateUpdate, then systems' LateUpdate
//   6. destruction of everything destroyed during the frame
//   7. systems' EndOfFrame (drawing, preference flush), then routines waiting for the end
//      of the frame
// Objects are updated in creation order, components in the order they were added.

#include "engine/Clock.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Object;
class Component;
class RoutineScheduler;
class SceneManager;

// A platform service advanced by the frame loop (physics, tweens, web, preferences ...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(double /*fixedDt*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void EndOfFrame() {}
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnQuit() {}
};

// The frame hooks of a system (FixedStep, Update, LateUpdate, EndOfFrame), as bits: a frame
// pass visits only the systems whose type has its own.
enum SystemFrameHook : uint8_t {
    kSystemFixedStep = 1,
    kSystemUpdate = 2,
    kSystemLateUpdate = 4,
    kSystemEndOfFrame = 8,
    kAllSystemFrameHooks = 15,
};
// The frame hooks T (the system's own type, not a base of it) overrides: a hook T does not
// override names the base class's member, and that one does nothing.
template <class T>
constexpr uint8_t SystemFrameHooksOf() {
    uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&T::FixedStep), void (EngineSystem::*)(double)>) hooks |= kSystemFixedStep;
    if (!std::is_same_v<decltype(&T::Update), void (EngineSystem::*)()>) hooks |= kSystemUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (EngineSystem::*)()>) hooks |= kSystemLateUpdate;
    if (!std::is_same_v<decltype(&T::EndOfFrame), void (EngineSystem::*)()>) hooks |= kSystemEndOfFrame;
    return hooks;
}

struct EngineOptions {
    int64_t startUnixMs = 1767225600000LL;  // 2026-01-01 00:00:00 UTC, for simulated runs
    bool realTimeClock = false;             // read the machine's wall clock instead
    int timeZoneOffsetMinutes = 0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; aborts with a message if there is none. In line: asked for on hot paths.
    static Engine& Get() {
        if (!liveEngine) [[unlikely]]
            NoEngine();
        return *liveEngine;
    }
    static Engine* Current() { return liveEngine; }  // the live engine or null

    // One frame of `dt` real seconds (the headless runner passes exactly 1/60).
    void Tick(double dt);
    void RunFrames(int frames, double dt = 1.0 / 60.0);
    void RunSeconds(double seconds, double dt = 1.0 / 60.0);

    // The app goes to the background for `seconds`: pause(true) and focus(false) are sent,
    // the wall clock and real time jump, then focus(true) and pause(false).
    void SimulateBackground(double seconds);
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    // Sends OnApplicationQuit and the systems' OnQuit once and marks the engine as quitting.
    void Quit();
    bool IsQuitRequested() const { return quitRequested; }

    Clock& clock() { return wallClock; }
    RoutineScheduler& routines() { return *routineScheduler; }
    SceneManager& scenes() { return *sceneManager; }

    // Systems are advanced in the order of their priority (lower first), then of adding.
    // `frameHooks` (SystemFrameHook bits) may leave out hooks the system's type does not
    // override; the passes of those skip it.
    void AddSystem(EngineSystem* system, int priority = 0, uint8_t frameHooks = kAllSystemFrameHooks);
    // A frame hook's call, by SystemFrameHook bit (FixedStep's time step; the others ignore it).
    using SystemHookCall = void (*)(EngineSystem& system, double fixedDt);
    struct SystemHookCalls {
        SystemHookCall calls[4];
    };
    // AddSystem for a system whose hooks are called through `calls` (what Service<T> passes:
    // T's own hooks called directly, without reaching its table).
    void AddSystem(EngineSystem* system, int priority, uint8_t frameHooks, const SystemHookCalls& calls);
    void RemoveSystem(EngineSystem* system);
    // An engine-owned system of type T, created on first use.
    template <class T>
    T& Service();
    template <class T>
    [[gnu::noinline]] T& FindService();  // Service's first call in an engine: look up or create

    // Every live object, in creation order (destroyed ones stay until the destruction point).
    std::vector<GameObject*> AllObjects() const;
    size_t ObjectCount() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindByName(std::string_view name) const;  // active objects only

    // Destroys every object now (used by scene loads and engine teardown), survivors of loads
    // only when `keepSurvivors` is false. Pending destructions run before and after: nothing
    // destroyed before or during the call is left marked but alive.
    void DestroyAllObjects(bool keepSurvivors);

    // Time state, read through engine::Time.
    struct TimeState {
        double deltaTime = 0.0;
        double unscaledDeltaTime = 0.0;
        double time = 0.0;
        double unscaledTime = 0.0;
        double realtime = 0.0;
        double fixedTime = 0.0;
        double timeScale = 1.0;
        double fixedAccumulator = 0.0;
        int64_t frameCount = 0;
        bool inFixedStep = false;
        int targetFrameRate = 60;
    };
    TimeState& time() { return timeState; }
    const TimeState& time() const { return timeState; }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    void Register(GameObject* object);
    void QueueStart(Component* component);
    // Per-frame hook lists: a component is listed for each Component::FrameHook bit it
    // has, so that components (and objects) without hooks cost nothing per frame, and a
    // pass reaches each hooked component directly, in object creation order and then the
    // order the components were added.
    void ListFrameHooks(Component& component);
    void UnlistFrameHooks(Component& component);
    void InsertHooked(Component& component, uint8_t bits);
    void FlushPendingHooked();
    template <int HookIndex, bool stopInactive>
    void RunHookPass(const char* hookName);
    // RunHookPass' judging of each listed component from place `i` on, the last object
    // judged being `judged` (and found `live`); it records the calls when it is the outermost
    // pass and judges the whole list. Apart from the pass that replays, whose steady frame
    // needs none of its code.
    template <int HookIndex, bool stopInactive>
    [[gnu::noinline]] void JudgeHookPass(const char* hookName, uint64_t epoch, size_t i, uint64_t judged,
                                         bool live);
    template <int HookIndex>
    size_t ReplayHookCalls(size_t r, uint64_t epoch, const char* hookName);
    template <int HookIndex>
    static void CallHook(Component* c);
    // Logs what a hook threw, naming its object if that still stands: the hook may have
    // destroyed its component or its object before throwing.
    [[gnu::cold]] void LogHookException(const char* hookName, int hookIndex, size_t listed, const char* what) const;
    void RequestDestroy(Object* object, float delay);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunDestruction();
    void RunDelayedDestroys();
    void CompactObjects();
    template <class F>
    void ForEachSystem(F&& f);
    void TidySystems();

    struct SystemEntry {
        EngineSystem* system;
        int priority;
        uint64_t order;
        uint8_t frameHooks;
        SystemHookCalls calls;
    };
    // A system in a frame hook's list: the call is made from the list alone (the system's
    // place in `systems`, its table and its table's slot are not read on the way).
    struct FrameSystem {
        EngineSystem* system;  // null once removed
        SystemHookCall call;
    };
    // ForEachSystem's pass over the systems with the frame hook 1 << Phase (SystemFrameHook)
    // only, calling that hook.
    template <int Phase>
    void RunFrameSystems(double fixedDt);
    struct DelayedDestroy {
        ObjectId id;
        double at;
    };
    struct HookedComponent {
        uint64_t objectSerial;     // the object's creation order, the first sort key
        uint64_t componentSerial;  // the order of adding, the second
        Component* component;      // null once destroyed, until the list is compacted
        bool operator<(const HookedComponent& o) const {
            return objectSerial != o.objectSerial ? objectSerial < o.objectSerial
                                                  : componentSerial < o.componentSerial;
        }
    };
    static constexpr int kHookKinds = 3;  // Update, LateUpdate, FixedUpdate
    // The calls of the last hook pass of a kind that ran with the hook state standing still.
    struct HookReplay {
        struct Call {
            Component* component;
            uint32_t index;  // its place in the hook list
        };
        std::vector<Call> calls;
        uint64_t epoch = 0;  // Object::hookStateEpoch during that pass
        bool valid = false;
    };

    uint64_t serial;  // unique per engine made in this process, from 1
    EngineOptions options;
    Clock wallClock;
    [[noreturn]] static void NoEngine();
    static inline Engine* liveEngine = nullptr;  // one engine lives at a time
    TimeState timeState;
    std::unique_ptr<RoutineScheduler> routineScheduler;
    std::unique_ptr<SceneManager> sceneManager;
    std::vector<GameObject*> objects;
    std::vector<ObjectId> startQueue;
    std::vector<ObjectId> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<HookedComponent> hooked[kHookKinds];
    HookReplay replays[kHookKinds];
    // Components added while a hook pass ran; they join the lists after it (they have not
    // started, so the running pass would skip them anyway).
    std::vector<Component*> pendingHooked;
    int hookPassDepth = 0;
    bool hookedCompactNeeded = false;
    std::vector<SystemEntry> systems;
    std::vector<std::shared_ptr<EngineSystem>> ownedSystems;
    std::vector<std::pair<const void*, EngineSystem*>> serviceIndex;
    uint64_t systemOrder = 0;
    int systemPassDepth = 0;    // nesting of ForEachSystem; the list is reordered only at 0
    bool systemsDirty = false;  // added or removed since the list was last put in order
    // Per frame hook (bit k of SystemFrameHook), the systems with it, in order; made again
    // with the list's order (a removed one's entry turns null at once).
    std::vector<FrameSystem> frameSystems[4];
    uint64_t creationSerial = 0;
    uint64_t componentSerial = 0;  // hands out Component::hookSerial
    bool quitRequested = false;
    bool destroying = false;
    bool compactNeeded = false;
};

namespace detail {
// The last engine that answered Service<T>(), by serial (an address may come back for a new
// engine): services are asked for on hot paths, and one engine lives at a time.
template <class T>
struct ServiceCache {
    static inline const char key = 0;
    static inline uint64_t engine = 0;
    static inline T* service = nullptr;
};
}  // namespace detail

template <class T>
inline T& Engine::Service() {
    using Cache = detail::ServiceCache<T>;
    if (Cache::engine == serial) [[likely]]
        return *Cache::service;
    return FindService<T>();
}

template <class T>
T& Engine::FindService() {
    using Cache = detail::ServiceCache<T>;
    const void* key = &Cache::key;
    uint64_t& cachedEngine = Cache::engine;
    T*& cached = Cache::service;
    for (auto& [k, s] : serviceIndex)
        if (k == key) {
            cachedEngine = serial;
            cached = static_cast<T*>(s);
            return *cached;
        }
    auto owned = std::make_shared<T>();
    T* raw = owned.get();
    ownedSystems.push_back(owned);
    serviceIndex.emplace_back(key, raw);
    // The object is a T itself, so T's own hooks are the ones its table would reach.
    static constexpr SystemHookCalls calls{{
        [](EngineSystem& s, double dt) { static_cast<T&>(s).T::FixedStep(dt); },
        [](EngineSystem& s, double) { static_cast<T&>(s).T::Update(); },
        [](EngineSystem& s, double) { static_cast<T&>(s).T::LateUpdate(); },
        [](EngineSystem& s, double) { static_cast<T&>(s).T::EndOfFrame(); },
    }};
    AddSystem(raw, T::kPriority, SystemFrameHooksOf<T>(), calls);
    cachedEngine = serial;
    cached = raw;
    return *raw;
}

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (GameObject* go : objects) {
        if (!go || go->IsDestroyRequested()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* go : objects) {
        if (!go || go->IsDestroyRequested()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

}  // namespace engine

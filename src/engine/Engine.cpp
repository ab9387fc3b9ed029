#include "engine/Engine.h"

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
uint64_t enginesMade = 0;

template <class F>
void Each(std::vector<GameObject*>& objects, F&& f) {
    // Objects created during the pass are appended; they wait for the next frame.
    size_t count = objects.size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* go = objects[i];
        if (go && !go->IsDestroyRequested() && go->activeInHierarchy() && !go->IsBeingBuilt()) f(*go);
    }
}
}  // namespace

Engine::Engine(EngineOptions opts) : serial(++enginesMade), options(opts) {
    if (liveEngine) {
        std::fprintf(stderr, "fatal: a second Engine was created while one is alive\n");
        std::abort();
    }
    liveEngine = this;
    if (options.realTimeClock)
        wallClock.SetReal();
    else
        wallClock.SetSimulated(options.startUnixMs);
    wallClock.SetTimeZoneOffsetMinutes(options.timeZoneOffsetMinutes);
    routineScheduler = std::make_unique<RoutineScheduler>();
    sceneManager = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    DestroyAllObjects(/*keepSurvivors=*/false);
    // Services may hold objects' handles; they go after the objects, in reverse order.
    systems.clear();
    while (!ownedSystems.empty()) ownedSystems.pop_back();
    sceneManager.reset();
    routineScheduler.reset();
    liveEngine = nullptr;
}

void Engine::NoEngine() {
    std::fprintf(stderr, "fatal: the engine was used before it was created\n");
    std::abort();
}

void Engine::Register(GameObject* object) {
    object->creationSerial = ++creationSerial;
    object->sceneId = sceneManager ? sceneManager->GetActiveScene().handle : 0;
    objects.push_back(object);
}

void Engine::QueueStart(Component* component) {
    startQueue.push_back(component->Id());
}

namespace {
constexpr uint8_t kHookBits[] = {Component::kUpdateHook, Component::kLateUpdateHook,
                                 Component::kFixedUpdateHook};
}  // namespace

void Engine::ListFrameHooks(Component& component) {
    component.hookSerial = ++componentSerial;
    if (hookPassDepth > 0)
        pendingHooked.push_back(&component);
    else
        InsertHooked(component, component.frameHookBits);
}

void Engine::InsertHooked(Component& component, uint8_t bits) {
    Object::NoteHookStateChanged();
    const HookedComponent entry{component.owner->creationSerial, component.hookSerial, &component};
    for (int k = 0; k < kHookKinds; ++k) {
        if (!(bits & kHookBits[k])) continue;
        auto& list = hooked[k];
        if (list.empty() || list.back() < entry) {
            list.push_back(entry);  // the usual case: a new object
            continue;
        }
        list.insert(std::lower_bound(list.begin(), list.end(), entry), entry);
    }
}

void Engine::UnlistFrameHooks(Component& component) {
    if (component.hookSerial == 0) return;
    Object::NoteHookStateChanged();
    std::erase(pendingHooked, &component);
    const HookedComponent key{component.owner->creationSerial, component.hookSerial, nullptr};
    for (int k = 0; k < kHookKinds; ++k) {
        if (!(component.frameHookBits & kHookBits[k])) continue;
        auto& list = hooked[k];
        auto it = std::lower_bound(list.begin(), list.end(), key);
        if (it != list.end() && it->component == &component) {
            it->component = nullptr;
            hookedCompactNeeded = true;
        }
    }
    component.hookSerial = 0;
}

// Components wait here only in the frames that added or enabled some: apart from the passes
// that look at the list every frame.
[[gnu::noinline, gnu::cold]] void Engine::FlushPendingHooked() {
    if (hookPassDepth > 0 || pendingHooked.empty()) return;
    for (Component* c : pendingHooked) InsertHooked(*c, c->frameHookBits);
    pendingHooked.clear();
}

// Calls one per-frame hook on each listed component that has started, is enabled and not
// destroyed, whose object is live, active and built, in list order. The object is judged
// once, at its first listed component, as a per-object pass would: a component that
// destroys its own object does not take the object's later components out of this pass.
// With `stopInactive`, an object that went inactive during its own components' hooks gets
// no more of them. A hook that throws is logged with its object and the pass goes on with
// the next component; the try block spans the loop, so a call pays nothing for the guard.
//
// What a pass decides depends only on the state Object::hookStateEpoch follows. A pass
// during which it stood still records the components it called; the next pass, if it still
// stands, calls those again without judging, until a hook changes that state: from there
// on the pass judges each listed component as usual.
template <int HookIndex>
inline void Engine::CallHook(Component* c) {
    if constexpr (HookIndex == 0)
        c->Update();
    else if constexpr (HookIndex == 1)
        c->LateUpdate();
    else
        c->FixedUpdate();
}

void Engine::LogHookException(const char* hookName, int hookIndex, size_t listed, const char* what) const {
    // A listed slot turns null when its component goes, before anything is freed, and the
    // list does not move during a pass: a slot still set names a standing component.
    const HookedComponent& entry = hooked[hookIndex][listed];
    const GameObject* owner = entry.component ? entry.component->owner : nullptr;
    if (!owner)  // the component went; its object may stand
        for (const GameObject* go : objects)
            if (go && go->creationSerial == entry.objectSerial) {
                owner = go;
                break;
            }
    if (owner)
        Debug::LogException(std::string(hookName) + " of '" + owner->name() + "': " + what);
    else
        Debug::LogException(std::string(hookName) + " of an object it destroyed: " + what);
}

// Makes the recorded calls from `r` on while the hook state stands (a hook that throws is
// logged and the calls go on). Returns the index of the call after which the state moved,
// or the number of calls when they were all made with it standing. Its own small loop, so
// that its few locals stay in registers.
template <int HookIndex>
size_t Engine::ReplayHookCalls(size_t r, uint64_t epoch, const char* hookName) {
    const HookReplay::Call* calls = replays[HookIndex].calls.data();  // only a recording pass writes it
    const size_t n = replays[HookIndex].calls.size();
    for (;;) {
        try {
            for (; r < n; ++r) {
                CallHook<HookIndex>(calls[r].component);
                if (Object::hookStateEpoch != epoch) return r;
            }
            return n;
        } catch (const std::exception& e) {
            // The object is looked up only here: the calls need nothing of it, and its
            // component's owner often lies in a cache line the call does not touch.
            LogHookException(hookName, HookIndex, calls[r].index, e.what());
        } catch (...) {
            LogHookException(hookName, HookIndex, calls[r].index, "unknown exception");
        }
        if (Object::hookStateEpoch != epoch) return r;
        ++r;
    }
}

template <int HookIndex, bool stopInactive>
void Engine::RunHookPass(const char* hookName) {
    if (!pendingHooked.empty()) FlushPendingHooked();
    if (hooked[HookIndex].empty()) return;  // no component has this hook: nothing to judge or replay
    const HookReplay& replay = replays[HookIndex];
    const uint64_t epoch = Object::hookStateEpoch;
    if (hookPassDepth != 0 || !replay.valid || replay.epoch != epoch) {
        JudgeHookPass<HookIndex, stopInactive>(hookName, epoch, 0, 0, false);
        return;
    }
    // The outermost pass with the state its recording was made in: the recorded calls again.
    ++hookPassDepth;
    const size_t r = ReplayHookCalls<HookIndex>(0, epoch, hookName);
    if (r == replay.calls.size()) {  // every recorded call made, nothing changed
        --hookPassDepth;
        return;
    }
    // After recorded call r the state moved: judge from the next listed component, with the
    // called one's object judged live (it was, and its later components check activity).
    // (Nothing is inserted in or taken out of the list while a pass runs.)
    --hookPassDepth;
    const uint32_t called = replay.calls[r].index;
    JudgeHookPass<HookIndex, stopInactive>(hookName, epoch, called + 1, hooked[HookIndex][called].objectSerial, true);
}

template <int HookIndex, bool stopInactive>
void Engine::JudgeHookPass(const char* hookName, uint64_t epoch, size_t i, uint64_t judged, bool live) {
    ++hookPassDepth;
    // Nothing is inserted while the pass runs, so the list stays where it is; a destroyed
    // component's slot turns null.
    const HookedComponent* list = hooked[HookIndex].data();
    const size_t count = hooked[HookIndex].size();
    HookReplay& replay = replays[HookIndex];
    // A pass that replayed part of its calls (live) records nothing; the outermost other
    // pass records what it calls.
    const bool recording = hookPassDepth == 1 && !live;
    if (recording) {
        replay.valid = false;
        replay.calls.clear();
        if (replay.calls.capacity() < count) replay.calls.reserve(count);
    }
    for (;;) {
        try {
            for (; i < count; ++i) {
                const HookedComponent& h = list[i];
                Component* c = h.component;
                if (!c) continue;
                const GameObject* go = c->owner;
                if (h.objectSerial != judged) {
                    judged = h.objectSerial;
                    live = !go->destroyRequested && go->activeInHierarchyFlag && !go->building;
                }
                if (!live) continue;
                if (!go->activeInHierarchyFlag) {
                    if constexpr (stopInactive) live = false;
                    continue;
                }
                if (!c->started || !c->isEnabled || c->destroyRequested) continue;
                if constexpr (HookIndex == 0)
                    if (c->updateAsleep) continue;
                if (recording) replay.calls.push_back({c, static_cast<uint32_t>(i)});
                CallHook<HookIndex>(c);
            }
            break;
        } catch (const std::exception& e) {
            LogHookException(hookName, HookIndex, i, e.what());
        } catch (...) {
            LogHookException(hookName, HookIndex, i, "unknown exception");
        }
        ++i;  // go on after the component that threw
    }
    if (recording && Object::hookStateEpoch == epoch) {
        replay.valid = true;
        replay.epoch = epoch;
    }
    --hookPassDepth;
}

void Engine::AddSystem(EngineSystem* system, int priority, uint8_t frameHooks) {
    // Its type is not known here: the hooks go through its table.
    static constexpr SystemHookCalls calls{{
        [](EngineSystem& s, double dt) { s.FixedStep(dt); },
        [](EngineSystem& s, double) { s.Update(); },
        [](EngineSystem& s, double) { s.LateUpdate(); },
        [](EngineSystem& s, double) { s.EndOfFrame(); },
    }};
    AddSystem(system, priority, frameHooks, calls);
}

void Engine::AddSystem(EngineSystem* system, int priority, uint8_t frameHooks, const SystemHookCalls& calls) {
    if (!system) return;
    for (auto& s : systems)
        if (s.system == system) return;
    systems.push_back({system, priority, systemOrder++, frameHooks, calls});
    systemsDirty = true;
    if (systemPassDepth == 0) TidySystems();  // during a pass the new one waits at the end
}

void Engine::RemoveSystem(EngineSystem* system) {
    for (auto& s : systems)
        if (s.system == system) {
            s.system = nullptr;  // the slot goes when no pass is running
            systemsDirty = true;
        }
    for (auto& list : frameSystems)
        for (FrameSystem& f : list)
            if (f.system == system) f.system = nullptr;
    if (systemPassDepth == 0) TidySystems();
}

void Engine::TidySystems() {
    if (!systemsDirty) return;
    systemsDirty = false;
    std::erase_if(systems, [](const SystemEntry& s) { return s.system == nullptr; });
    std::stable_sort(systems.begin(), systems.end(), [](const SystemEntry& a, const SystemEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    for (int k = 0; k < 4; ++k) {
        frameSystems[k].clear();
        for (size_t i = 0; i < systems.size(); ++i)
            if (systems[i].frameHooks & (1u << k))
                frameSystems[k].push_back({systems[i].system, systems[i].calls.calls[k]});
    }
}

template <class F>
void Engine::ForEachSystem(F&& f) {
    // A system may add or remove systems while it runs: removed ones are skipped at once,
    // added ones join from the next pass, and the list is put in order after the pass.
    ++systemPassDepth;
    const size_t count = systems.size();
    for (size_t i = 0; i < count; ++i)
        if (EngineSystem* s = systems[i].system) f(*s);
    if (--systemPassDepth == 0) TidySystems();
}

template <int Phase>
void Engine::RunFrameSystems(double fixedDt) {
    // As ForEachSystem: the lists change only when the systems are put in order, which
    // waits for the outermost pass to end, and a removed system's entry turns null.
    ++systemPassDepth;
    const FrameSystem* list = frameSystems[Phase].data();
    const size_t count = frameSystems[Phase].size();
    for (size_t i = 0; i < count; ++i)
        if (EngineSystem* s = list[i].system) list[i].call(*s, fixedDt);
    if (--systemPassDepth == 0) TidySystems();
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects.size());
    for (GameObject* go : objects)
        if (go) out.push_back(go);
    return out;
}

size_t Engine::ObjectCount() const {
    size_t n = 0;
    for (GameObject* go : objects)
        if (go) ++n;
    return n;
}

GameObject* Engine::FindByName(std::string_view name) const {
    for (GameObject* go : objects)
        if (go && !go->IsDestroyRequested() && go->activeInHierarchy() && go->name() == name) return go;
    return nullptr;
}

void Engine::Tick(double dt) {
    if (dt < 0) dt = 0;
    TimeState& t = timeState;
    t.frameCount += 1;
    t.unscaledDeltaTime = std::min(dt, Time::kMaximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    t.realtime += dt;
    wallClock.Advance(dt);

    // A step with nothing to do is passed over here, without its call (a steady frame has no
    // load, start, invoke or destruction waiting).
    if (sceneManager->HasPendingLoad()) sceneManager->ProcessPendingLoad();
    // Start runs before a component's first fixed step as well as before its first update;
    // the second pass catches what the physics callbacks created.
    if (!startQueue.empty()) RunStarts();
    RunFixedSteps();
    if (!startQueue.empty()) RunStarts();
    RunUpdates();
    RunFrameSystems<1>(0.0);
    routineScheduler->Resume(RoutinePhase::Update);
    if (routineScheduler->HasInvokes()) routineScheduler->RunInvokes();
    if (!delayedDestroys.empty()) RunDelayedDestroys();
    RunLateUpdates();
    RunFrameSystems<2>(0.0);
    if (!destroyQueue.empty() || hookedCompactNeeded || compactNeeded) RunDestruction();
    RunFrameSystems<3>(0.0);
    routineScheduler->Resume(RoutinePhase::EndOfFrame);
}

void Engine::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested; ++i) Tick(dt);
}

void Engine::RunSeconds(double seconds, double dt) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    RunFrames(frames, dt);
}

void Engine::RunFixedSteps() {
    TimeState& t = timeState;
    t.fixedAccumulator += t.deltaTime;
    // Guard against a spiral of death after a long stall.
    int budget = 8;
    while (t.fixedAccumulator + 1e-9 >= Time::kFixedStep && budget-- > 0) {
        t.fixedAccumulator -= Time::kFixedStep;
        t.fixedTime += Time::kFixedStep;
        t.inFixedStep = true;
        // A pass with no component listed or waiting to be does nothing: not called (most
        // games have no fixed-step component, and the call and its code cost every step).
        // The pass itself out of line: the step loop's code runs every frame, the pass's
        // only in games that have fixed-step components.
        if (!pendingHooked.empty() || !hooked[2].empty())
            [this]() __attribute__((noinline)) { RunHookPass<2, false>("FixedUpdate"); }();
        RunFrameSystems<0>(Time::kFixedStep);
        t.inFixedStep = false;
        routineScheduler->Resume(RoutinePhase::Fixed);
    }
    if (budget < 0) t.fixedAccumulator = 0;
}

void Engine::RunStarts() {
    if (startQueue.empty()) return;
    // Only what was ready before this point starts now; what Start creates waits for the next pass.
    std::vector<ObjectId> queue;
    queue.swap(startQueue);
    for (ObjectId id : queue) {
        auto* c = static_cast<Component*>(ObjectRegistry::Resolve(id));
        if (!c || c->started) continue;
        if (!c->isActiveAndEnabled() || c->IsDestroyRequested()) {
            // It starts when it is next enabled.
            c->startQueued = false;
            continue;
        }
        c->started = true;
        Object::NoteHookStateChanged();
        c->startQueued = false;
        CallGuarded(c->gameObject().name(), "Start", [c] { c->Start(); });
    }
}

void Engine::RunUpdates() {
    RunHookPass<0, true>("Update");
}

void Engine::RunLateUpdates() {
    // As the fixed-step pass: no call when nothing is listed or waiting to be.
    if (!pendingHooked.empty() || !hooked[1].empty()) RunHookPass<1, true>("LateUpdate");
}

void Engine::RequestDestroy(Object* object, float delay) {
    if (delay > 0) {
        delayedDestroys.push_back({object->Id(), timeState.time + delay});
        return;
    }
    if (object->destroyRequested) return;
    object->destroyRequested = true;
    Object::NoteHookStateChanged();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Children go with their parent; mark them so lookups skip them from now on.
        std::vector<Transform*> stack(go->transform().children().begin(), go->transform().children().end());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().destroyRequested = true;
            for (Transform* c : t->children()) stack.push_back(c);
        }
    }
    destroyQueue.push_back(object->Id());
}

void Engine::RunDelayedDestroys() {
    if (delayedDestroys.empty()) return;
    double now = timeState.time;
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
        if (d.at > now + 1e-9) return false;
        due.push_back(d);
        return true;
    });
    for (const DelayedDestroy& d : due)
        if (Object* o = ObjectRegistry::Resolve(d.id)) RequestDestroy(o, 0.0f);
}

void Engine::RunDestruction() {
    // Destroy hooks may destroy more; keep going until the queue is empty.
    while (!destroyQueue.empty()) {
        std::vector<ObjectId> queue;
        queue.swap(destroyQueue);
        for (ObjectId id : queue) {
            Object* o = ObjectRegistry::Resolve(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
    CompactObjects();
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || dynamic_cast<Transform*>(c)) return;
    GameObject& go = c->gameObject();
    routineScheduler->StopAllHostedBy(*c);
    c->destroyRequested = true;
    Object::NoteHookStateChanged();
    c->RunDisable();
    if (c->awoken) CallGuarded(go.name(), "OnDestroy", [c] { c->OnDestroy(); });
    auto& list = go.componentList;
    auto it = std::find_if(list.begin(), list.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    UnlistFrameHooks(*c);
    if (it != list.end()) list.erase(it);
    uint8_t still = 0;
    for (const auto& other : list) still |= other->frameHookBits;
    go.frameHooks = still;
}

void Engine::DestroyNow(GameObject* root) {
    if (!root) return;
    // The whole hierarchy, parents before children.
    std::vector<GameObject*> all;
    all.push_back(root);
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* c : all[i]->transform().children()) all.push_back(&c->gameObject());
    for (GameObject* go : all) go->destroyRequested = true;
    Object::NoteHookStateChanged();

    for (GameObject* go : all) {
        routineScheduler->StopAllOnObject(*go);
        for (auto& c : go->componentList) {
            c->destroyRequested = true;
            c->RunDisable();
        }
    }
    for (GameObject* go : all)
        for (size_t i = 0; i < go->componentList.size(); ++i) {
            Component* c = go->componentList[i].get();
            if (c->awoken) CallGuarded(go->name(), "OnDestroy", [c] { c->OnDestroy(); });
        }
    for (GameObject* go : all) ForEachSystem([go](EngineSystem& s) { s.OnObjectDestroyed(*go); });

    root->transform().DetachFromParent();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* go = *it;
        auto pos = std::find(objects.begin(), objects.end(), go);
        if (pos != objects.end()) *pos = nullptr;
        compactNeeded = true;
        for (auto& c : go->componentList) UnlistFrameHooks(*c);
        go->transform().childList.clear();
        delete go;
    }
}

void Engine::CompactObjects() {
    if (hookedCompactNeeded && hookPassDepth == 0) {
        for (auto& list : hooked)
            std::erase_if(list, [](const HookedComponent& h) { return h.component == nullptr; });
        Object::NoteHookStateChanged();
        hookedCompactNeeded = false;
    }
    if (!compactNeeded) return;
    std::erase(objects, nullptr);
    compactNeeded = false;
}

void Engine::DestroyAllObjects(bool keepSurvivors) {
    // What was destroyed outside the frame's destruction point (between ticks, at the end of
    // the frame) goes first; a survivor among it must not outlive the load marked as destroyed.
    RunDestruction();
    // By id: a destroy hook may take a later root with it.
    std::vector<ObjectId> roots;
    for (GameObject* go : objects)
        if (go && !go->transform().parent() && !(keepSurvivors && go->keepOnLoad)) roots.push_back(go->Id());
    for (ObjectId id : roots)
        if (auto* go = static_cast<GameObject*>(ObjectRegistry::Resolve(id))) DestroyNow(go);
    // Destroy hooks of the unloaded objects may have destroyed survivors: those go now too.
    RunDestruction();
}

void Engine::SendApplicationPause(bool paused) {
    ForEachSystem([paused](EngineSystem& s) { s.OnApplicationPause(paused); });
    Each(objects, [paused](GameObject& go) {
        for (size_t i = 0; i < go.components().size(); ++i) {
            Component* c = go.components()[i].get();
            if (c->isEnabled && c->awoken)
                CallGuarded(go.name(), "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachSystem([focused](EngineSystem& s) { s.OnApplicationFocus(focused); });
    Each(objects, [focused](GameObject& go) {
        for (size_t i = 0; i < go.components().size(); ++i) {
            Component* c = go.components()[i].get();
            if (c->isEnabled && c->awoken)
                CallGuarded(go.name(), "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
        }
    });
}

void Engine::SimulateBackground(double seconds) {
    SendApplicationFocus(false);
    SendApplicationPause(true);
    wallClock.Jump(seconds);
    timeState.realtime += seconds;
    SendApplicationPause(false);
    SendApplicationFocus(true);
}

void Engine::Quit() {
    if (quitRequested) return;
    quitRequested = true;
    Each(objects, [](GameObject& go) {
        for (size_t i = 0; i < go.components().size(); ++i) {
            Component* c = go.components()[i].get();
            if (c->awoken) CallGuarded(go.name(), "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
        }
    });
    ForEachSystem([](EngineSystem& s) { s.OnQuit(); });
}

}  // namespace engine

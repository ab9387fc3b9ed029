/*
 * Drives a component's lifecycle hooks and passes its coroutine and Invoke calls to the engine's
 * scheduler with the component as host. RunAwake, RunEnable and RunDisable each test a flag, so a
 * repeated call does nothing, and SetEnabled runs them when the owner is active and fully built.
 * The first enable also queues the component for Start.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Serialization.h"

namespace engine {

namespace {

// Passes the owner's name along with the hook, so the component must already be attached.
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
    CallGuarded(c.gameObject().name(), hook, std::forward<F>(f));
}

}  // namespace

Component::Component() = default;

Component::~Component() = default;

const std::string& Component::name() const { return owner ? owner->name() : objectName; }

void Component::SetName(std::string value) {
    if (owner)
        owner->SetName(std::move(value));
    else
        objectName = std::move(value);
}

// Needs an owner, where name() falls back to the component's own text.
const std::string& Component::tag() const { return owner->tag(); }

bool Component::CompareTag(std::string_view value) const { return owner->CompareTag(value); }

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    NoteHookStateChanged();
    // With the object inactive or still being built, only the flag changes and no hook runs here.
    if (!owner || !owner->activeInHierarchy() || owner->IsBeingBuilt()) return;
    if (value) {
        RunAwake();
        RunEnable();
    } else {
        RunDisable();
    }
}

void Component::RunAwake() {
    if (awoken) return;
    // Set before the hook runs, so a SetEnabled call from inside Awake can't run it twice.
    awoken = true;
    Guarded(*this, "Awake", [&] { Awake(); });
}

void Component::RunEnable() {
    if (enableCalled) return;
    enableCalled = true;
    Guarded(*this, "OnEnable", [&] { OnEnable(); });
    // A component switched off and on while it waits for Start is not queued a second time.
    if (!started && !startQueued) {
        startQueued = true;
        Engine::Get().QueueStart(this);
    }
}

void Component::RunDisable() {
    if (!enableCalled) return;
    enableCalled = false;
    Guarded(*this, "OnDisable", [&] { OnDisable(); });
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::Get().routines().Start(*this, std::move(routine), {});
}

RoutineHandle Component::StartCoroutine(std::string_view name, Routine routine) {
    return Engine::Get().routines().Start(*this, std::move(routine), name);
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Get().routines().Stop(handle); }

void Component::StopCoroutine(std::string_view name) { Engine::Get().routines().StopByName(*this, name); }

void Component::StopAllCoroutines() { Engine::Get().routines().StopAllHostedBy(*this); }

void Component::Invoke(std::string_view name, std::function<void()> call, float time) {
    Engine::Get().routines().AddInvoke(*this, name, std::move(call), time, 0.0f);
}

void Component::InvokeRepeating(std::string_view name, std::function<void()> call, float time, float repeatRate) {
    Engine::Get().routines().AddInvoke(*this, name, std::move(call), time, repeatRate);
}

void Component::CancelInvoke(std::string_view name) { Engine::Get().routines().CancelInvoke(*this, name); }

void Component::CancelInvoke() { Engine::Get().routines().CancelInvoke(*this, {}); }

bool Component::IsInvoking(std::string_view name) const { return Engine::Get().routines().IsInvoking(*this, name); }

// The default reads nothing; a type with serialised fields overrides it.
void Component::ApplyFields(const FieldReader& /*fields*/) {}

}  // namespace engine

/*
 * Runs a state machine over named, timed states and sends their events to receivers on the same
 * object. Update first lets a set trigger take a transition, then Advance moves the time within
 * the state, fires the events passed and hands over to the next state at the end. Event methods
 * may play another state in the middle of this, so Enter raises stateSerial and the loops compare
 * it after firing, to stop working on a state that was left. Without states it only stores
 * parameters.
 */
#include "engine/render/Animator.h"

#include "engine/GameObject.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/render/FieldHelpers.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxHandOvers = 16;  // states entered within one advance, against zero-length cycles
// Limits the cycles whose events fire in one advance. The state's time still moves the whole way,
// so the events of cycles beyond the limit are passed over.
constexpr int kMaxLoopsPerAdvance = 64;
// currentStateName returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoState;
}  // namespace

void AnimationEventReceiver::AddAnimationEvent(std::string functionName, std::function<void()> method) {
    // Wraps the method in one that ignores the event, so both overloads share one list and one way
    // of calling.
    methods.emplace_back(std::move(functionName), [m = std::move(method)](const AnimationEvent&) { m(); });
}

void AnimationEventReceiver::AddAnimationEvent(std::string functionName,
                                               std::function<void(const AnimationEvent&)> method) {
    methods.emplace_back(std::move(functionName), std::move(method));
}

// Calls each method registered under the name, in order of registration, and tells whether there
// was one. The size is read again on each pass, so a method added under the same name during a
// call still runs in this round.
bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& event) {
    bool any = false;
    for (size_t i = 0; i < methods.size(); ++i)
        if (methods[i].first == event.functionName) {
            any = true;
            auto call = methods[i].second;  // the method may register more methods
            call(event);
        }
    return any;
}

// Finds the parameter or adds it, so setting an unknown name creates it. The kind of the latest
// setter wins.
Animator::Parameter& Animator::Param(std::string_view name, Kind kind) {
    for (Parameter& p : parameters)
        if (p.name == name) {
            p.kind = kind;
            return p;
        }
    parameters.push_back(Parameter{std::string(name), kind});
    return parameters.back();
}

const Animator::Parameter* Animator::FindParam(std::string_view name) const {
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The trigger stays set until a transition uses it or it is reset. Setting it twice before that
// still leads to one transition, though setCount rises by 2.
void Animator::SetTrigger(std::string_view name) {
    Parameter& p = Param(name, Kind::Trigger);
    p.triggerSet = true;
    ++p.setCount;
}

void Animator::ResetTrigger(std::string_view name) {
    for (Parameter& p : parameters)
        if (p.name == name) p.triggerSet = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p && p->triggerSet;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = FindParam(name);
    // The setters of all kinds raise setCount, so the kind is checked to give 0 for a name last
    // written as a number or bool.
    return p && p->kind == Kind::Trigger ? p->setCount : 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    Parameter& p = Param(name, Kind::Int);
    p.value = static_cast<float>(value);
    ++p.setCount;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = FindParam(name);
    // Numbers and bools share one float, so a parameter set to 2.6 with SetFloat reads as 3 here.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    Parameter& p = Param(name, Kind::Float);
    p.value = value;
    ++p.setCount;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p ? p->value : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    Parameter& p = Param(name, Kind::Bool);
    p.value = value ? 1.0f : 0.0f;
    ++p.setCount;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p && p->value != 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

void Animator::AddState(AnimatorState state) {
    state.length = std::max(0.0f, state.length);
    for (AnimatorState& s : states)
        if (s.name == state.name) {
            // Replacing in place keeps the index, so current and the entry count still belong to
            // this name.
            s = std::move(state);
            return;
        }
    states.push_back(std::move(state));
    // entered runs parallel to states and must grow with it; Enter and playCount use the same
    // index for both.
    entered.push_back(0);
    if (defaultState.empty()) defaultState = states.back().name;
}

void Animator::AddTransition(AnimatorTransition transition) { transitions.push_back(std::move(transition)); }

void Animator::SetDefaultState(std::string_view name) { defaultState = std::string(name); }

// The pointer leads into states. Callers subtract states.data() from it to get the index for
// Enter, so it must be used before states are added.
const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::HasState(std::string_view name) const { return FindState(name) != nullptr; }

// States are entered only through here. The serial also rises when a state is entered again from
// itself, which comparing current alone would not show.
void Animator::Enter(int index, float seconds) {
    current = index;
    stateTime = seconds;
    ++stateSerial;
    if (index >= 0) ++entered[static_cast<size_t>(index)];
}

// normalizedTime is a fraction of the length: 0.5 in a state of 2 s starts at 1 s. Negative or
// non-finite values start at 0. An unknown name only logs a warning and leaves the current state
// running.
void Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) {
            float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
            Enter(static_cast<int>(i), n * states[i].length);
            return;
        }
    Debug::LogWarning("Animator on '" + gameObject().name() + "': no state \"" + std::string(stateName) + "\" to play");
}

// The switch is immediate; the transition time has no effect.
void Animator::CrossFade(std::string_view stateName, float /*transitionSeconds*/, int layer, float normalizedTime) {
    Play(stateName, layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    if (current < 0) return info;
    const AnimatorState& s = states[static_cast<size_t>(current)];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    // stateTime isn't wrapped, so a 2 s loop after 5 s reads 2.5: two full cycles and half of the
    // third. A zero-length state reads as finished.
    info.normalizedTime = s.length > 0 ? stateTime / s.length : 1.0f;
    return info;
}

const std::string& Animator::currentStateName() const {
    return current < 0 ? kNoState : states[static_cast<size_t>(current)].name;
}

int Animator::playCount(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return entered[i];
    return 0;
}

void Animator::Fire(const AnimatorState& state, const AnimationEvent& e) {
    AnimationEvent fired = e;
    fired.stateName = state.name;
    bool received = false;
    // Receivers may add components; index over a count taken first.
    const auto& list = gameObject().components();
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->IsDestroyRequested()) continue;
        auto* r = dynamic_cast<AnimationEventReceiver*>(c);
        if (!r) continue;
        // The call stands before the ||, so a receiver is still reached when an earlier one has
        // already taken the event.
        CallGuarded(gameObject().name(), "animation event", [&] { received = r->ReceiveAnimationEvent(fired) || received; });
    }
    // Each function name is reported once per animator, or a looping state would repeat the
    // warning every cycle.
    if (!received && std::find(reportedEvents.begin(), reportedEvents.end(), e.functionName) == reportedEvents.end()) {
        reportedEvents.push_back(e.functionName);
        Debug::LogWarning("Animator on '" + gameObject().name() + "': animation event '" + e.functionName + "' of state '" +
                          state.name + "' has no receiver");
    }
}

// Fires the events with from <= time < to. Leaving out the end keeps an event on the border of two
// advances from firing twice: one at 0.5 is skipped by 0.4 to 0.5 and fired by 0.5 to 0.6.
// includeEnd closes the range for the last stretch of a state that doesn't loop; a loop passes
// false, as its end is the next cycle's 0.
void Animator::FireEvents(const AnimatorState& state, float from, float to, bool includeEnd) {
    uint64_t serial = stateSerial;
    for (const AnimationEvent& e : state.events) {
        bool inside = e.time >= from && (e.time < to || (includeEnd && e.time <= to));
        if (!inside) continue;
        Fire(state, e);
        // An event that played another state ends this state's part of the advance.
        if (stateSerial != serial || !isActiveAndEnabled()) return;
    }
}

// Takes at most one transition per update, the first in the list that fits. Only its trigger is
// used up; others stay set for later updates. Before any state is entered, only transitions from
// "Any" or with an empty from can fit.
void Animator::CheckTransitions() {
    for (const AnimatorTransition& t : transitions) {
        bool fromHere = t.from.empty() || t.from == "Any" || (current >= 0 && states[static_cast<size_t>(current)].name == t.from);
        if (!fromHere || !IsTriggerSet(t.trigger)) continue;
        const AnimatorState* target = FindState(t.to);
        // Skipped before the reset, so a missing target doesn't use up the trigger.
        if (!target) continue;
        ResetTrigger(t.trigger);
        Enter(static_cast<int>(target - states.data()), 0.0f);
        return;
    }
}

// Moves the current state on by seconds times its own speed and spends what is left in the states
// that follow. The default state is entered first if none is current, even when no time passes.
void Animator::Advance(float seconds) {
    if (states.empty()) return;
    if (current < 0) {
        const AnimatorState* d = FindState(defaultState);
        if (!d) return;
        Enter(static_cast<int>(d - states.data()), 0.0f);
    }
    for (int handOvers = 0; handOvers < kMaxHandOvers && current >= 0; ++handOvers) {
        const AnimatorState& s = states[static_cast<size_t>(current)];
        float dt = seconds * s.speed;
        // A speed or time step of zero or less holds the state where it is; states don't play
        // backwards.
        if (dt <= 0.0f) return;
        uint64_t serial = stateSerial;
        float from = stateTime;
        float to = from + dt;
        if (s.loop && s.length > 0.0f) {
            // Fire each cycle's events in order.
            int firstCycle = static_cast<int>(std::floor(from / s.length));
            int lastCycle = std::min(static_cast<int>(std::floor(to / s.length)), firstCycle + kMaxLoopsPerAdvance);
            // With length 1, going from 0.8 to 2.3 covers cycles 0 to 2 and fires the ranges 0.8
            // to 1, 0 to 1 and 0 to 0.3.
            for (int k = firstCycle; k <= lastCycle; ++k) {
                float base = static_cast<float>(k) * s.length;
                float segFrom = std::max(from, base) - base;
                float segTo = std::min(to, base + s.length) - base;
                // When the advance ends exactly on a cycle border, the last range is empty; an
                // event at 0 then fires in the next advance.
                if (segTo > segFrom) FireEvents(s, segFrom, segTo, false);
                if (stateSerial != serial) break;
            }
            // If an event entered a state, stateTime already belongs to that one and must not be
            // overwritten.
            if (stateSerial == serial) stateTime = to;
            return;
        }
        // A zero-length state does not stop here but goes on below, where its events at time 0
        // still fire.
        if (from >= s.length && s.length > 0.0f) {
            // Already at its end (played from the end): rest there or hand over at once.
            stateTime = to;
            const AnimatorState* next = s.next.empty() ? nullptr : FindState(s.next);
            if (!next) return;
            Enter(static_cast<int>(next - states.data()), 0.0f);
            continue;
        }
        bool reachesEnd = to >= s.length;
        // The range is cut at the length and closed there when the end is reached, so an event
        // exactly at the end fires too.
        FireEvents(s, from, std::min(to, s.length), reachesEnd);
        if (stateSerial != serial) return;  // an event changed the state
        stateTime = to;
        if (!reachesEnd || s.next.empty()) return;
        const AnimatorState* next = FindState(s.next);
        if (!next) return;
        // Dividing by the speed turns state time back into seconds, which the next state scales by
        // its own speed. With length 1 and speed 2, 0.3 s from 0.9 leads to 1.5; the 0.5 too much
        // is 0.25 s.
        float leftover = (to - s.length) / s.speed;
        Enter(static_cast<int>(next - states.data()), 0.0f);
        seconds = leftover;
        if (seconds <= 0.0f) return;
    }
}

void Animator::Awake() {
    // Keeps a state that was played before Awake. Entering fires no events; those at time 0 come
    // with the first advance, whose range includes its start.
    if (current < 0 && !states.empty()) {
        if (const AnimatorState* d = FindState(defaultState)) Enter(static_cast<int>(d - states.data()), 0.0f);
    }
}

void Animator::Update() {
    if (states.empty()) return;  // a pure parameter store has nothing to play
    // Comes before Advance, so a state entered by a trigger already moves in this update. A
    // trigger set by an animation event waits for the next update.
    CheckTransitions();
    float dt = updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Advance(dt * speed);
}

// Clears the triggers, puts the parameters back to their default values and starts the default
// state from 0. setCount and the entry counts are kept, so TriggerCount and playCount go on
// counting across a reset. If the default state is missing, no state is current.
void Animator::ResetToDefault() {
    for (Parameter& p : parameters) {
        p.triggerSet = false;
        p.value = p.defaultValue;
    }
    const AnimatorState* d = FindState(defaultState);
    current = -1;
    stateTime = 0.0f;
    if (d) Enter(static_cast<int>(d - states.data()), 0.0f);
}

void Animator::OnDisable() {
    // Like the phone engine, a disabled animator starts over when enabled again.
    if (!keepAnimatorStateOnDisable) ResetToDefault();
}

// A name that points at no state would only show when the animation got there; say it at load.
void Animator::ReportMissingStates(const std::string& context) const {
    if (!defaultState.empty() && !states.empty() && !FindState(defaultState))
        Debug::LogError(context + ": the default state \"" + defaultState +
                        "\" is not one of its states; nothing plays until a state is played by name");
    for (const AnimatorState& s : states)
        if (!s.next.empty() && !FindState(s.next))
            Debug::LogError(context + ": state '" + s.name + "' goes on to \"" + s.next +
                            "\", which is not one of its states; it stops there");
    for (const AnimatorTransition& t : transitions)
        if (!FindState(t.to))
            Debug::LogError(context + ": the transition on '" + t.trigger + "' leads to \"" + t.to +
                            "\", which is not one of its states; it is never taken");
}

void Animator::ApplyFields(const FieldReader& f) {
    speed = f.Float("speed", speed);
    static const std::pair<std::string_view, UpdateMode> modes[] = {{"Normal", UpdateMode::Normal},
                                                                    {"UnscaledTime", UpdateMode::UnscaledTime}};
    fields::ReadEnum(f, "updateMode", modes, updateMode);
    keepAnimatorStateOnDisable = f.Bool("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
    if (const Json* list = f.Raw("states"); list && list->is_array()) {
        for (const Json& js : *list) {
            if (!js.is_object() || !js.contains("name")) {
                Debug::LogError(f.Context() + ": an animator state needs a name; skipped");
                continue;
            }
            FieldReader sf(js, nullptr, f.Context() + " state");
            AnimatorState s;
            s.name = sf.String("name");
            s.length = std::max(0.0f, sf.Float("length", 1.0f));
            s.loop = sf.Bool("loop", false);
            s.speed = sf.Float("speed", 1.0f);
            s.next = sf.String("next");
            if (const Json* evs = sf.Raw("events"); evs && evs->is_array()) {
                for (const Json& je : *evs) {
                    FieldReader ef(je, nullptr, f.Context() + " state '" + s.name + "' event");
                    AnimationEvent e;
                    e.functionName = ef.String("function");
                    if (e.functionName.empty()) {
                        Debug::LogError(ef.Context() + ": an event needs a function; skipped");
                        continue;
                    }
                    e.time = ef.Float("time", 0.0f);
                    e.intParameter = ef.Int("int", 0);
                    e.floatParameter = ef.Float("float", 0.0f);
                    e.stringParameter = ef.String("string");
                    s.events.push_back(std::move(e));
                }
                // FireEvents goes through the list in order, so sorting makes events of one
                // advance fire by time; those at equal times keep the order of the description.
                // AddState itself doesn't sort.
                std::stable_sort(s.events.begin(), s.events.end(),
                                 [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            }
            AddState(std::move(s));
        }
    }
    // Read after the states, so it replaces the default that AddState took from the first one.
    if (f.Has("defaultState")) SetDefaultState(f.String("defaultState"));
    if (const Json* list = f.Raw("transitions"); list && list->is_array()) {
        for (const Json& jt : *list) {
            FieldReader tf(jt, nullptr, f.Context() + " transition");
            AnimatorTransition t{tf.String("from"), tf.String("to"), tf.String("trigger")};
            // An empty 'from' is allowed and fits every state.
            if (t.to.empty() || t.trigger.empty()) {
                Debug::LogError(tf.Context() + ": a transition needs 'to' and 'trigger'; skipped");
                continue;
            }
            AddTransition(std::move(t));
        }
    }
    // Checked only after the whole lists are read, since a state may go on to one listed after it.
    ReportMissingStates(f.Context());
    if (const Json* ps = f.Raw("parameters"); ps && ps->is_object()) {
        for (auto it = ps->begin(); it != ps->end(); ++it) {
            const Json& v = it.value();
            // The JSON type picks the kind: true gives a bool, 3 an int, 3.0 a float, and anything
            // else, such as null, a trigger, which starts unset.
            Kind kind = v.is_boolean() ? Kind::Bool : v.is_number_integer() ? Kind::Int : v.is_number() ? Kind::Float : Kind::Trigger;
            Parameter& p = Param(it.key(), kind);
            p.value = v.is_boolean() ? (v.get<bool>() ? 1.0f : 0.0f) : v.is_number() ? v.get<float>() : 0.0f;
            // Remembered as the value that ResetToDefault goes back to.
            p.defaultValue = p.value;
        }
    }
    fields::ReadEnabled(f, *this);
}

}  // namespace engine

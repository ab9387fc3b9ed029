#pragma once
// The animator as a state holder. It records what the game sets (triggers, int, float and
// bool parameters, speed) and, when its template declares states, plays them: each state
// has a length, may loop or hand over to a next state at its end, and carries animation
// events that call a method by name at set times. Triggers start the transitions declared
// for them; a trigger nothing consumes stays set, as on the phone engine.
//
// Events reach the components of the animator's object that are AnimationEventReceivers:
// a component registers its methods by name (AddAnimationEvent) and the animator calls
// every receiver that knows the name. An event nobody receives is reported once per name.
//
// Template fields:
//   "states": [{"name": "Cd1_ani", "length": 0.5, "loop": false, "speed": 1, "next": "Idle",
//               "events": [{"time": 0.5, "function": "PlayEnd", "int": 0, "float": 0, "string": ""}]}],
//   "defaultState": "Idle", "transitions": [{"from": "Any", "to": "Attack", "trigger": "Attack"}],
//   "parameters": {"Speed": 0.0, "SkillNum": 0, "IsOpen": false}, "speed": 1,
//   "updateMode": "Normal" | "UnscaledTime", "keepAnimatorStateOnDisable": false

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AnimationEvent {
    std::string functionName;
    float time = 0.0f;  // seconds into the state
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
    std::string stateName;  // set when fired
};

// Mixed into a component whose methods animation events call by name.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    void AddAnimationEvent(std::string functionName, std::function<void()> method);
    void AddAnimationEvent(std::string functionName, std::function<void(const AnimationEvent&)> method);
    // Calls the methods registered under the event's name; false when there is none.
    bool ReceiveAnimationEvent(const AnimationEvent& event);

private:
    std::vector<std::pair<std::string, std::function<void(const AnimationEvent&)>>> methods;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::string next;     // played when a non-looping state ends ("" stays on the last frame)
    std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
    std::string from;  // a state's name, or "" / "Any" for every state
    std::string to;
    std::string trigger;
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;
    float normalizedTime = 0.0f;  // grows past 1 (whole loops for looping states)
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    int TriggerCount(std::string_view name) const;  // how often it was set
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    float speed = 1.0f;
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    void AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition);
    void SetDefaultState(std::string_view name);
    bool HasState(std::string_view name) const;
    // Plays the named state from `normalizedTime` of its length; an unknown state is
    // reported and nothing changes. The layer is accepted for the phone engine's calls;
    // there is one layer.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    void CrossFade(std::string_view stateName, float transitionSeconds, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const;
    int playCount(std::string_view stateName) const;  // how often the state was entered

    // Moves the animation on by `seconds` of animator time (the frame does this itself).
    void Advance(float seconds);

    void ApplyFields(const FieldReader& fields) override;
    std::string_view TypeName() const override { return "Animator"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Kind { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        Kind kind;
        float value = 0.0f;  // ints and bools stored exactly in a float's integer range
        float defaultValue = 0.0f;
        bool triggerSet = false;
        int setCount = 0;
    };
    Parameter& Param(std::string_view name, Kind kind);
    const Parameter* FindParam(std::string_view name) const;
    const AnimatorState* FindState(std::string_view name) const;
    void Enter(int stateIndex, float seconds);
    void CheckTransitions();
    void FireEvents(const AnimatorState& state, float from, float to, bool includeEnd);
    void Fire(const AnimatorState& state, const AnimationEvent& event);
    void ResetToDefault();
    void ReportMissingStates(const std::string& context) const;

    std::vector<Parameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> entered;  // per state, times entered
    std::vector<std::string> reportedEvents;
    std::string defaultState;
    int current = -1;         // index into states
    float stateTime = 0.0f;   // seconds into the current state
    uint64_t stateSerial = 0; // changes whenever a state is entered, to notice it mid-advance
};

}  // namespace engine

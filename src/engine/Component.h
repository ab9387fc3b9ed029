#pragma once
// Behaviour attached to a GameObject. The engine calls the hooks in this order:
// Awake (once, when the object is first active), OnEnable, Start (once, before the first
// Update), then every frame FixedUpdate per physics step, Update, LateUpdate; OnDisable
// when the component or its object stops being active, OnDestroy at the frame's
// destruction point. Physics contacts and application events arrive through the On* hooks.

#include "engine/Object.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
class FieldReader;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    const std::string& name() const override;
    void SetName(std::string value) override;
    Transform& transform() const;

    // Behaviours can be switched off on their own; a disabled component gets no updates
    // but keeps its routines running (only deactivating the object stops them).
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    // In line (GameObject.h): asked for at the start of every move. Reads the flags as they
    // stand; nothing is cached, so every writer of them stays as it is.
    inline bool isActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    // Shortcuts to the owning object.
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    template <class T>
    T* GetComponent() const;

    // Stepwise routines hosted by this component: they die when its object is deactivated
    // or destroyed. Starting runs the body up to its first wait before returning.
    RoutineHandle StartCoroutine(Routine routine);
    // Named start: a running routine of the same name on this component is stopped first.
    RoutineHandle StartCoroutine(std::string_view name, Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // Call after `time` seconds of game time and then every `repeatRate` seconds (0: once).
    void Invoke(std::string_view name, std::function<void()> call, float time);
    void InvokeRepeating(std::string_view name, std::function<void()> call, float time, float repeatRate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Reads the component's serialised fields from a scene or template description.
    virtual void ApplyFields(const FieldReader& fields);
    // The registered type name ("" for components never described in data).
    virtual std::string_view TypeName() const { return {}; }

protected:
    friend class GameObject;
    friend class Engine;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // A component whose Update only waits for a change can leave the Update passes until
    // the change wakes it; the pass then reaches it in its usual place, in this very pass
    // if the pass has not passed it yet.
    void SleepUpdate() {
        if (updateAsleep) return;
        updateAsleep = true;
        NoteHookStateChanged();
    }
    void WakeUpdate() {
        if (!updateAsleep) return;
        updateAsleep = false;
        NoteHookStateChanged();
    }
    bool UpdateAsleep() const { return updateAsleep; }

public:
    // Physics, called after the physics step, never from inside it.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

    // Application events, sent to every active component.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // The per-frame hooks a component type overrides; the engine visits a component only
    // for those. An override the engine cannot name (private in the type) counts as one.
    enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kAllHooks = 7 };
    template <class T>
    static constexpr uint8_t FrameHooksOf() {
        using Base = void (Component::*)();
        uint8_t bits = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Base>; }) bits |= kUpdateHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Base>; })
            bits |= kLateUpdateHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Base>; })
            bits |= kFixedUpdateHook;
        return bits;
    }
    uint8_t frameHooks() const { return frameHookBits; }

    // The same for the physics contact hooks: a side whose object has none of the kind is
    // not called at all.
    enum ContactHook : uint8_t { kTriggerHooks = 1, kCollisionHooks = 2, kAllContactHooks = 3 };
    template <class T>
    static constexpr uint8_t ContactHooksOf() {
        using OnCollider = void (Component::*)(Collider&);
        using OnCollision = void (Component::*)(const Collision&);
        uint8_t bits = 0;
        if constexpr (
            !requires { requires std::is_same_v<decltype(&T::OnTriggerEnter), OnCollider>; } ||
            !requires { requires std::is_same_v<decltype(&T::OnTriggerStay), OnCollider>; } ||
            !requires { requires std::is_same_v<decltype(&T::OnTriggerExit), OnCollider>; })
            bits |= kTriggerHooks;
        if constexpr (
            !requires { requires std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>; } ||
            !requires { requires std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>; } ||
            !requires { requires std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>; })
            bits |= kCollisionHooks;
        return bits;
    }
    // Whether the type overrides OnControllerColliderHit: a mover's hits are offered only to
    // the components that do (the same answer for an override the engine cannot name).
    template <class T>
    static constexpr bool HearsControllerHitsOf() {
        using OnHit = void (Component::*)(const ControllerColliderHit&);
        return !requires {
            requires std::is_same_v<decltype(&T::OnControllerColliderHit), OnHit>;
        };
    }
    bool hearsControllerHits() const { return controllerHitHook; }

private:
    void RunAwake();
    void RunEnable();
    void RunDisable();

    GameObject* owner = nullptr;
    Transform* ownerTransform = nullptr;  // the owner's transform (it keeps the same one all its life)
    uint8_t frameHookBits =
        kAllHooks;  // FrameHook bits; set from the type when added through AddComponent<T>
    uint8_t contactHookBits = kAllContactHooks;  // ContactHook bits, the same way
    bool controllerHitHook = true;               // HearsControllerHitsOf, the same way
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool updateAsleep = false;  // SleepUpdate: left out of the Update passes
    uint64_t hookSerial = 0;    // its place among the engine's hooked components (0: not listed)
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
}  // namespace engine

#pragma once
// A scene object: name, tag, layer, active flag, a transform and owned components.
// Objects are owned by the engine; hold them through Ref<GameObject> across frames.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;
class Transform;

class GameObject final : public Object {
public:
    // Creates an active object at the origin; its components' Awake and OnEnable run
    // inside the calls that add them. `parent` may be null.
    static GameObject* Create(std::string_view name = "GameObject", Transform* parent = nullptr);
    // Same, with a transform of a derived type (a UI rect transform).
    static GameObject* CreateWith(std::unique_ptr<Transform> transform, std::string_view name,
                                  Transform* parent = nullptr);

    ~GameObject() override;

    // An active object by name, or by a "/"-separated path from a root object ("Canvas/Ui_Offline").
    static GameObject* Find(std::string_view pathOrName);
    // The first active object with the tag, and all of them, in creation order.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    Transform& transform() const { return *xform; }

    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }
    bool CompareTag(std::string_view value) const { return objectTag == value; }

    int layer() const { return objectLayer; }
    void SetLayer(int value);
    // Moves on whenever any object's layer changes: what was found of layers stands while it does.
    static inline uint64_t layerStamp = 0;

    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    // Deactivating calls OnDisable on active components of this object and its children and
    // stops their routines; reactivating calls OnEnable again (and Awake on the first time).
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponentInstance(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }
    // The parent's object (null at the root) and the children's objects, in order.
    GameObject* ParentObject() const;
    std::vector<GameObject*> ChildObjects() const;

    // Survive-scene-load flag (applies to the root of the hierarchy, like the phone engine).
    bool dontDestroyOnLoad() const;
    void SetDontDestroyOnLoad(bool value) { keepOnLoad = value; }

    // Scene this object belongs to (the active scene's handle at creation).
    int sceneHandle() const { return sceneId; }

    // Component::ContactHook bits of the components it has had: the physics skips a side
    // without handlers of the contact's kind.
    uint8_t contactHookKinds() const { return contactHooks; }
    // Moves on whenever any object's contactHookKinds gains a bit (they never lose one), so
    // that the physics may judge which contacts are heard once per step.
    static inline uint64_t contactHooksGained = 0;
    // Whether any component it has had overrides OnControllerColliderHit (never unset).
    bool hearsControllerHits() const { return controllerHitHooks; }

    // Whether the object was made from a template and is still being filled in; awake is
    // held back until the whole template stands.
    bool IsBeingBuilt() const { return building; }

    // For the scene builder: hold back Awake/OnEnable until the description stands, then run them.
    void BeginBuilding() {
        building = true;
        NoteHookStateChanged();
    }
    void FinishBuilding();
    void SetSourceDescription(std::shared_ptr<const void> source) { sourceDescription = std::move(source); }
    const std::shared_ptr<const void>& SourceDescription() const { return sourceDescription; }

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend class PhysicsWorld;

    GameObject(std::string_view name, std::unique_ptr<Transform> transform);
    Component* TransformAsComponent() const;
    void RefreshActiveInHierarchy(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();

    std::unique_ptr<Transform> xform;
    std::vector<std::unique_ptr<Component>> componentList;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = true;
    bool keepOnLoad = false;
    bool building = false;
    int sceneId = 0;
    uint64_t creationSerial = 0;
    int physicsProxy = -1;  // the physics world's first collider slot of this object, -1: none
    uint8_t frameHooks = 0;
    uint8_t contactHooks = 0;  // Component::ContactHook bits of the components it has had  //
                               // Component::FrameHook bits of its components; the engine lists it per bit
    bool controllerHitHooks = false;                // a component it has had hears a mover's hits
    std::shared_ptr<const void> sourceDescription;  // the description it was built from, for copies
};

// Free functions in the phone engine's style.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
void Destroy(Object* object, float delaySeconds = 0.0f);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine

#include "engine/Component.h"

namespace engine {

// Inline: asked for on every movement and physics path (one load, not two).
inline Transform& Component::transform() const {
    return *ownerTransform;
}

inline bool Component::isActiveAndEnabled() const {
    return isEnabled && owner && owner->activeInHierarchy() && !owner->IsBeingBuilt();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->frameHookBits = Component::FrameHooksOf<T>();
    component->contactHookBits = Component::ContactHooksOf<T>();
    component->controllerHitHook = Component::HearsControllerHitsOf<T>();
    return static_cast<T*>(AddComponentInstance(std::move(component)));
}

namespace detail {
// dynamic_cast<T*>(c), remembered by c's dynamic type: a failed cast compares type names
// along the class tree, and lookups run on every frame. Within an object of one dynamic
// type the place of its T part is fixed, so the type's answer and offset hold for good.
template <class T>
T* CastComponent(Component* c) {
    if (!c) return nullptr;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;  // from the Component part to the T part; kNotA when not a T
    };
    constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    constexpr int kKept = 16;
    static Seen seen[kKept];
    static int used = 0;
    static unsigned replace = 0;  // round robin once full (more dynamic types are rare)
    const std::type_info* type = &typeid(*c);
    for (int i = 0; i < used; ++i)
        if (seen[i].type == type)
            return seen[i].offset == kNotA
                       ? nullptr
                       : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + seen[i].offset);
    T* t = dynamic_cast<T*>(c);
    const std::ptrdiff_t offset =
        t ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(t)) - reinterpret_cast<char*>(c) : kNotA;
    const int slot = used < kKept ? used++ : static_cast<int>(replace++ % kKept);
    seen[slot] = {type, offset};
    return t;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    if (auto* t = detail::CastComponent<T>(TransformAsComponent())) return t;
    for (const auto& c : componentList)
        if (!c->IsDestroyRequested())
            if (auto* t = detail::CastComponent<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if (auto* t = detail::CastComponent<T>(TransformAsComponent())) out.push_back(t);
    for (const auto& c : componentList)
        if (!c->IsDestroyRequested())
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->ParentObject()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (GameObject* child : ChildObjects())
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* c : GetComponents<T>()) out.push_back(c);
    for (GameObject* child : ChildObjects())
        for (T* c : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
}

}  // namespace engine

#include "engine/Transform.h"

/*
 * Creates scene objects, links them into the hierarchy and runs their components' awake, enable
 * and disable hooks as activity changes. Creation registers an object with the engine, whose
 * object list the tag and path searches walk. An object counts as active when its own flag and its
 * parent's state are both true; the result is cached and pushed down the tree on a change. While
 * an object is being built its hooks are held back until FinishBuilding runs them, parent before
 * children.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string_view name, std::unique_ptr<Transform> transform)
    : xform(std::move(transform)) {
    objectName = std::string(name);
    // The transform is itself a component but never passes through AddComponentInstance, so its
    // links are set here. Its ownerTransform points at itself, which lets transform() work on it
    // as on the others.
    xform->owner = this;
    xform->ownerTransform = xform.get();
}

GameObject::~GameObject() {
    // Components go before the transform they may point at.
    componentList.clear();
    xform.reset();
}

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
    return CreateWith(std::make_unique<Transform>(), name, parent);
}

GameObject* GameObject::CreateWith(std::unique_ptr<Transform> transform, std::string_view name,
                                   Transform* parent) {
    auto* go = new GameObject(name, std::move(transform));
    Engine& engine = Engine::Get();
    engine.Register(go);
    if (parent) {
        go->xform->parentTransform = parent;
        parent->childList.push_back(go->xform.get());
        // The object's own flag starts true, so its state is simply the parent's. It has no
        // components yet, hence no hooks to run; those added under an inactive parent wait for
        // activation.
        go->activeInHierarchyFlag = parent->gameObject().activeInHierarchy();
        NoteHookStateChanged();
    }
    return go;
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    Engine& engine = Engine::Get();
    // A path splits at its first slash: "A/B/C" looks for an active root named A and asks its
    // transform for "B/C". Roots may share a name, so a miss moves on to the next.
    size_t slash = pathOrName.find('/');
    if (slash == std::string_view::npos) return engine.FindByName(pathOrName);
    std::string_view rootName = pathOrName.substr(0, slash);
    for (GameObject* go : engine.objects) {
        if (!go || go->transform().parent() || go->name() != rootName || !go->activeInHierarchy()) continue;
        Transform* t = go->transform().Find(pathOrName.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : Engine::Get().objects)
        if (go && go->activeInHierarchy() && !go->IsDestroyRequested() && go->CompareTag(tag)) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::Get().objects)
        if (go && go->activeInHierarchy() && !go->IsDestroyRequested() && go->CompareTag(tag))
            out.push_back(go);
    return out;
}

Component* GameObject::TransformAsComponent() const {
    return xform.get();
}

GameObject* GameObject::ParentObject() const {
    Transform* p = xform->parent();
    return p ? &p->gameObject() : nullptr;
}

std::vector<GameObject*> GameObject::ChildObjects() const {
    std::vector<GameObject*> out;
    out.reserve(xform->children().size());
    for (Transform* t : xform->children()) out.push_back(&t->gameObject());
    return out;
}

void GameObject::SetLayer(int value) {
    // Masks are built as 1 << layer in 32 bits, so 31 is the highest layer. A value out of range
    // leaves the old layer in place.
    if (value < 0 || value > 31) {
        Debug::LogError("A layer must be between 0 and 31; '" + objectName + "' was given " +
                        std::to_string(value));
        return;
    }
    if (value == objectLayer) return;
    objectLayer = value;
    ++layerStamp;
    xform->NoteMoved();  // the physics looks at this object's contacts again
}

bool GameObject::dontDestroyOnLoad() const {
    const GameObject* top = &xform->gameObject();
    for (const Transform* t = xform.get(); t; t = t->parent()) top = &t->gameObject();
    return top->keepOnLoad;
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    Transform* p = xform->parent();
    // A root has no parent to hold it back, hence true. Under an inactive parent the result stays
    // false, so only the own flag changes and no hook runs.
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelfFlag;
    // Children derive their state from this one, so an unchanged result ends the walk for the
    // whole subtree.
    if (now == activeInHierarchyFlag) return;
    // Stored before the hooks run: they must see the new state, and ActivateComponents reads it to
    // notice a hook that switched the object off.
    activeInHierarchyFlag = now;
    NoteHookStateChanged();
    if (!building) {  // a template's activation runs once it stands
        if (now)
            ActivateComponents();
        else
            DeactivateComponents();
    }
    // Children may be added or removed by the hooks; walk a copy.
    std::vector<Transform*> kids = xform->children();
    for (Transform* child : kids) child->gameObject().RefreshActiveInHierarchy(now);
}

void GameObject::ActivateComponents() {
    // Indexes, not iterators: Awake may add components.
    for (size_t i = 0; i < componentList.size(); ++i) {
        Component* c = componentList[i].get();
        if (c->IsDestroyRequested()) continue;
        c->RunAwake();
        if (!activeInHierarchyFlag) return;  // Awake deactivated us
    }
    // Enabling waits for the Awake pass to end, so an OnEnable meets siblings that are already
    // awake.
    for (size_t i = 0; i < componentList.size(); ++i) {
        Component* c = componentList[i].get();
        if (c->IsDestroyRequested()) continue;
        if (c->isEnabled) c->RunEnable();
        if (!activeInHierarchyFlag) return;
    }
}

void GameObject::DeactivateComponents() {
    Engine::Get().routines().StopAllOnObject(*this);
    // RunDisable is called without an enabled check, on disabled components and those awaiting
    // destruction too.
    for (size_t i = 0; i < componentList.size(); ++i) componentList[i]->RunDisable();
}

void GameObject::FinishBuilding() {
    // Cleared before the hooks run, since isActiveAndEnabled is false during building and a
    // component added by an Awake would otherwise miss its own.
    building = false;
    NoteHookStateChanged();
    if (activeInHierarchyFlag) ActivateComponents();
    std::vector<Transform*> kids = xform->children();
    // A child that an Awake has just created is not being built and has no held-back hooks, so it
    // is passed over.
    for (Transform* child : kids)
        if (child->gameObject().building) child->gameObject().FinishBuilding();
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->owner = this;
    raw->ownerTransform = xform.get();
    componentList.push_back(std::move(component));
    // The counter moves only for a new bit: with hooks 01, adding 01 leaves it alone, while adding
    // 10 gives 11 and raises it by one.
    if ((contactHooks | raw->contactHookBits) != contactHooks) ++contactHooksGained;
    contactHooks |= raw->contactHookBits;
    controllerHitHooks = controllerHitHooks || raw->controllerHitHook;
    frameHooks |= raw->frameHookBits;
    if (raw->frameHookBits) Engine::Get().ListFrameHooks(*raw);
    if (activeInHierarchyFlag && !building) {
        raw->RunAwake();
        // Tested again because Awake may have disabled the component, deactivated the object or
        // asked for the component's destruction.
        if (raw->isEnabled && activeInHierarchyFlag && !raw->IsDestroyRequested()) raw->RunEnable();
    }
    return raw;
}

void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // A transform cannot go alone, as transform() dereferences it unchecked; its whole object goes
    // instead.
    if (auto* t = dynamic_cast<Transform*>(object)) object = &t->gameObject();
    Engine::Get().RequestDestroy(object, delaySeconds);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* t = dynamic_cast<Transform*>(object)) object = &t->gameObject();
    Engine& engine = Engine::Get();
    if (auto* go = dynamic_cast<GameObject*>(object))
        engine.DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        engine.DestroyComponentNow(c);
}

void DontDestroyOnLoad(GameObject& object) {
    // The flag lives on the root, as in the phone engine.
    object.transform().root().gameObject().SetDontDestroyOnLoad(true);
}

}  // namespace engine

#pragma once
// Base of everything the engine can reference by handle: game objects and components.

#include "engine/Handle.h"

#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    // A small number unique among live objects, for log lines and pool keys.
    int GetInstanceID() const { return static_cast<int>(id.index); }

    // A component answers with its object's name, as the phone engine does.
    virtual const std::string& name() const { return objectName; }
    virtual void SetName(std::string value) { objectName = std::move(value); }

    // True from Destroy() until the deletion at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested; }

protected:
    friend class Engine;
    friend class GameObject;
    std::string objectName;
    bool destroyRequested = false;
    // Moves on whenever something a per-frame hook pass decides by changes: an object's
    // activity, building or destruction, a component's enabled, started or destroyed state,
    // the hook lists themselves. While it stands still a pass may replay the calls of the last
    // one instead of judging every listed component again.
    static inline uint64_t hookStateEpoch = 0;
    static void NoteHookStateChanged() { ++hookStateEpoch; }

private:
    ObjectId id;
};

template <class T>
Ref<T>::Ref(T* object) : id(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}

template <class T>
T* Ref<T>::Get() const {
    if (id.IsNull()) return nullptr;
    return static_cast<T*>(ObjectRegistry::Resolve(id));
}

}  // namespace engine

#pragma once
// Generation-checked references to engine objects. An object registers itself when it is
// constructed and unregisters when it is really deleted (at the frame's destruction point),
// so a Ref held anywhere tests as gone afterwards instead of dangling.

#include <cstdint>
#include <functional>

namespace engine {

class Object;

struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;

    bool operator==(const ObjectId&) const = default;
    bool IsNull() const { return index == 0; }
};

class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    // Inline: every handle dereference comes here, many times a frame.
    static Object* Resolve(ObjectId id) {
        if (id.index == 0 || id.index >= slotCount) return nullptr;
        const Slot& slot = slotData[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();
    // How many objects have gone so far: while it stands still, every id resolves as before.
    static uint64_t GoneCount() { return goneCount; }

    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

private:
    // The registry's slot table as Resolve reads it; Object.cpp owns the storage and
    // updates both whenever the table grows. One thread drives the engine.
    static inline const Slot* slotData = nullptr;
    static inline size_t slotCount = 0;
    static inline uint64_t goneCount = 0;  // GoneCount, inline: asked for on every contact and tween
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object);  // defined in Object.h once Object is complete

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsGone() const { return Get() == nullptr; }
    ObjectId Id() const { return id; }

    bool operator==(const Ref& other) const { return id == other.id; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    ObjectId id;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    size_t operator()(const engine::ObjectId& id) const noexcept {
        return (static_cast<size_t>(id.generation) << 32) ^ id.index;
    }
};

/*
 * Gives every live object an id made of a slot index and a generation, and retires that id when
 * the object is destroyed. The Object constructor and destructor drive Register and Unregister.
 */
#include "engine/Object.h"

#include <vector>

namespace engine {

namespace {

using Slot = ObjectRegistry::Slot;

struct Registry {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

ObjectId ObjectRegistry::Register(Object* object) {
    Registry& r = TheRegistry();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.emplace_back();
        // Growing the vector may move the slots, so the cached pointer and count are renewed here;
        // reusing a freed slot moves nothing.
        slotData = r.slots.data();
        slotCount = r.slots.size();
    }
    r.slots[index].object = object;
    ++r.live;
    return ObjectId{index, r.slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    Registry& r = TheRegistry();
    if (id.index == 0 || id.index >= r.slots.size()) return;
    Slot& slot = r.slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // Makes old ids stale: if slot 5 was at generation 3, id {5, 3} no longer matches, even once a
    // new object takes the slot.
    ++slot.generation;
    r.freeList.push_back(id.index);
    --r.live;
    ++goneCount;
}

size_t ObjectRegistry::LiveCount() {
    return TheRegistry().live;
}

Object::Object() : id(ObjectRegistry::Register(this)) {}

Object::~Object() {
    ObjectRegistry::Unregister(id);
}

}  // namespace engine

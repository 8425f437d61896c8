#include "engine/Object.hpp"

#include <cassert>
#include <cstddef>
#include <vector>

namespace kep {
namespace {

struct Slot {
    ObjectBase* object = nullptr;
    std::uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the empty handle
    std::vector<std::uint32_t> freeList;
    std::uint32_t live = 0;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

ObjectBase::ObjectBase() {
    HandleTable& t = Table();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    ++t.live;
    _handle = {index, t.slots[index].generation};
}

ObjectBase::~ObjectBase() {
    HandleTable& t = Table();
    Slot& slot = t.slots[_handle.index];
    assert(slot.object == this);
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // never hand out generation 0
    t.freeList.push_back(_handle.index);
    --t.live;
}

namespace detail {

ObjectBase* ResolveHandle(HandleId id) {
    if (!id) return nullptr;
    HandleTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::uint32_t LiveHandleCount() { return Table().live; }

}  // namespace detail
}  // namespace kep

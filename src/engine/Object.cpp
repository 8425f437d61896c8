#include "engine/Object.hpp"

#include <cstddef>
#include <vector>

namespace kep {
namespace {

using Slot = detail::HandleSlot;

struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the empty handle
    std::vector<std::uint32_t> freeList;
    std::uint32_t live = 0;
};

HandleTable& Table() {
    // Never destroyed: objects that die during static teardown, and the inline look-up through
    // g_handleSlots, must still find it.
    static HandleTable* const table = new HandleTable;
    return *table;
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
        detail::g_handleSlots = t.slots.data();
        detail::g_handleSlotCount = static_cast<std::uint32_t>(t.slots.size());
    }
    t.slots[index].object = this;
    ++t.live;
    _handle = {index, t.slots[index].generation};
}

ObjectBase::~ObjectBase() {
    HandleTable& t = Table();
    Slot& slot = t.slots[_handle.index];
    KEP_ASSERT(slot.object == this, "the handle slot belongs to another object");
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // never hand out generation 0
    t.freeList.push_back(_handle.index);
    --t.live;
}

namespace detail {

HandleSlot* g_handleSlots = nullptr;
std::uint32_t g_handleSlotCount = 0;

std::uint32_t LiveHandleCount() { return Table().live; }

}  // namespace detail
}  // namespace kep

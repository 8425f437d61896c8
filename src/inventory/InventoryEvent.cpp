/*
 * Packs inventory events and hands them to the registered listeners through one process-wide
 * broadcaster.
 */
#include "inventory/InventoryEvent.hpp"

#include <utility>

#include "framework/Broadcaster.hpp"

namespace kep {
namespace {
// Never destroyed: listeners may unregister from static destructors at exit.
Broadcaster<InventoryEventListener>& Listeners() {
    // Built on first use, so a listener registering from a static initializer does not depend on
    // initialization order.
    static auto* listeners = new Broadcaster<InventoryEventListener>();
    return *listeners;
}
}  // namespace

void InventoryEvent::Trigger(InventoryEventType type, InventorySlot* slot, std::string targetInventoryName,
                             std::shared_ptr<const InventoryItem> item, int quantity, int index,
                             std::string playerID) {
    // The event is a temporary that lives until the last listener has returned. It owns its
    // strings and a share of the item, while Slot stays a raw pointer, so a listener must not keep
    // the event's address.
    InventoryEventManager::Trigger(InventoryEvent{type, slot, std::move(targetInventoryName), std::move(item),
                                                  quantity, index, std::move(playerID)});
}

void InventoryEventManager::AddListener(InventoryEventListener* listener) { Listeners().Add(listener); }
void InventoryEventManager::RemoveListener(InventoryEventListener* listener) { Listeners().Remove(listener); }
void InventoryEventManager::Trigger(const InventoryEvent& event) {
    Listeners().Trigger([&](InventoryEventListener& l) { l.OnInventoryEvent(event); });
}
std::size_t InventoryEventManager::ListenerCount() { return Listeners().Count(); }

}  // namespace kep

#pragma once
// The inventory framework's event channel: every inventory, display, slot, picker and listener
// talks through it. Each event names a target inventory and a player id; listeners compare them
// themselves. A trigger is synchronous, listeners are called most recently added first, like the
// named game event (Broadcaster.hpp). Main thread only.
#include <cstddef>
#include <memory>
#include <string>

namespace kep {

class InventoryItem;
class InventorySlot;

enum class InventoryEventType {
    Pick,                   // add the item to the target inventory (quantity units)
    Select,                 // a slot was selected
    Click,                  // a slot was clicked
    Move,                   // an item moved between slots
    UseRequest,             // use the item at the index
    ItemUsed,               // an item was used
    EquipRequest,           // equip the item at the index
    ItemEquipped,
    UnEquipRequest,         // unequip the item at the index
    ItemUnEquipped,
    Drop,                   // drop the item at the index into the level
    Destroy,                // remove the item at the index
    Error,                  // an operation was refused
    Redraw,                 // displays should draw the inventory again
    ContentChanged,         // the inventory's slots changed
    InventoryOpens,
    InventoryCloseRequest,
    InventoryCloses,
    InventoryLoaded,        // the inventory's save was read (or there was none)
};

struct InventoryEvent {
    InventoryEventType EventType = InventoryEventType::ContentChanged;
    InventorySlot* Slot = nullptr;  // may be null
    std::string TargetInventoryName;
    std::shared_ptr<const InventoryItem> EventItem;  // may be null
    int Quantity = 0;
    int Index = 0;
    std::string PlayerID;

    static void Trigger(InventoryEventType type, InventorySlot* slot, std::string targetInventoryName,
                        std::shared_ptr<const InventoryItem> item, int quantity, int index,
                        std::string playerID);
};

class InventoryEventListener {
  public:
    virtual ~InventoryEventListener() = default;
    virtual void OnInventoryEvent(const InventoryEvent& event) = 0;
};

class InventoryEventManager {
  public:
    InventoryEventManager() = delete;
    // Adding a registered listener again changes nothing; removing an absent one is silent.
    static void AddListener(InventoryEventListener* listener);
    static void RemoveListener(InventoryEventListener* listener);
    static void Trigger(const InventoryEvent& event);
    [[nodiscard]] static std::size_t ListenerCount();
};

}  // namespace kep

/*
 * Stores items in a row of slots and keeps the rest of the game informed through events. Requests
 * arrive as inventory events or direct calls, and a change to _content is followed by a
 * ContentChanged event. Awake sizes and fills the slots before the inventory enters a shared list,
 * through which Find locates inventories by runtime, name and player. Equipping moves an item
 * between two inventories found that way. Saving turns the slots into a record of item IDs and
 * quantities, and loading checks such a record before it touches the slots.
 */
#include "inventory/Inventory.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemLibrary.hpp"

namespace kep {
namespace {

// Inventories that have woken and not yet been destroyed, of every runtime, in registration order.
std::vector<Inventory*>& Registered() {
    // Never deleted, so an inventory destroyed during program shutdown still finds the list when
    // it erases itself.
    static auto* inventories = new std::vector<Inventory*>();
    return *inventories;
}

// At least 1: with a MaximumStack of 0, AddItem would otherwise put nothing into a free slot.
int StackOf(const InventoryItem& item) { return std::max(1, item.MaximumStack); }

}  // namespace

// Searches from the newest registration back, so of two matches the one that woke last wins.
// Inventories waiting to be destroyed are skipped, which lets a replacement of the same name be
// found.
Inventory* Inventory::Find(Runtime& runtime, std::string_view name, std::string_view playerID) {
    const std::vector<Inventory*>& all = Registered();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Inventory* inventory = *it;
        if (&inventory->GetRuntime() == &runtime && inventory->GetObject().Name() == name &&
            inventory->PlayerID == playerID && !inventory->GetObject().IsDestroyPending())
            return inventory;
    }
    return nullptr;
}

Inventory* Inventory::Find(std::string_view name, std::string_view playerID) {
    Runtime* runtime = Runtime::Current();
    return runtime ? Find(*runtime, name, playerID) : nullptr;
}

std::vector<Inventory*> Inventory::All(Runtime& runtime) {
    std::vector<Inventory*> out;
    for (Inventory* inventory : Registered())
        if (&inventory->GetRuntime() == &runtime && !inventory->GetObject().IsDestroyPending())
            out.push_back(inventory);
    return out;
}

InventoryItem* Inventory::Item(int index) const { return ItemShared(index).get(); }

// Null for an index out of range as well as for an empty slot. Item, QuantityAt and IsEmptySlot go
// through here and so need no range check of their own.
std::shared_ptr<InventoryItem> Inventory::ItemShared(int index) const {
    if (index < 0 || index >= Size()) return nullptr;
    return _content[static_cast<std::size_t>(index)];
}

int Inventory::QuantityAt(int index) const {
    const InventoryItem* item = Item(index);
    return InventoryItem::IsNull(item) ? 0 : item->Quantity;
}

bool Inventory::IsEmptySlot(int index) const { return InventoryItem::IsNull(Item(index)); }

int Inventory::NumberOfFreeSlots() const {
    int free = 0;
    for (const auto& item : _content) free += InventoryItem::IsNull(item.get()) ? 1 : 0;
    return free;
}

// Slots come in ascending order, which UseItem by ID relies on to pick the last one. An empty ID
// matches nothing.
std::vector<int> Inventory::InventoryContains(std::string_view itemID) const {
    std::vector<int> out;
    if (itemID.empty()) return out;
    for (int i = 0; i < Size(); ++i)
        if (const InventoryItem* item = Item(i); !InventoryItem::IsNull(item) && item->ItemID == itemID)
            out.push_back(i);
    return out;
}

int Inventory::QuantityOf(std::string_view itemID) const {
    int total = 0;
    if (itemID.empty()) return total;
    for (const auto& item : _content)
        if (!InventoryItem::IsNull(item.get()) && item->ItemID == itemID) total += item->Quantity;
    return total;
}

// The smaller of two limits: room in the slots, and what MaximumQuantity still allows. With a
// stack of 30, one slot holding 20 of the item and two free, the room is 10 + 30 + 30 = 70; a
// MaximumQuantity of 50 leaves 50 - 20 = 30, so the answer is 30. Slots with other items add no
// room.
int Inventory::CanTake(const InventoryItem& item) const {
    if (InventoryItem::IsNull(&item)) return 0;
    const int stack = StackOf(item);
    long room = 0;
    for (int i = 0; i < Size(); ++i) {
        const InventoryItem* held = Item(i);
        if (InventoryItem::IsNull(held))
            room += stack;
        else if (held->ItemID == item.ItemID)
            room += std::max(0, stack - held->Quantity);
    }
    const long cap = std::max(0, item.MaximumQuantity - QuantityOf(item.ItemID));
    return static_cast<int>(std::min(room, cap));
}

// Cuts the quantity to what CanTake allows, tops up existing stacks, then fills free slots. Adding
// 50 with a stack of 30, one slot holding 20 and two slots free puts 10, 30 and 10, if
// MaximumQuantity allows it. One ContentChanged covers the whole addition, and the return value is
// the amount added, which may be less than asked.
int Inventory::AddItem(const InventoryItem& item, int quantity) {
    int remaining = std::min(quantity, CanTake(item));
    if (remaining <= 0) return 0;
    const int wanted = remaining;
    const int stack = StackOf(item);
    for (int i = 0; i < Size() && remaining > 0; ++i) {
        InventoryItem* held = Item(i);
        if (InventoryItem::IsNull(held) || held->ItemID != item.ItemID || held->Quantity >= stack) continue;
        const int put = std::min(remaining, stack - held->Quantity);
        held->Quantity += put;
        remaining -= put;
    }
    for (int i = 0; i < Size() && remaining > 0; ++i) {
        if (!IsEmptySlot(i)) continue;
        const int put = std::min(remaining, stack);
        SetSlot(i, &item, put);
        remaining -= put;
    }
    RaiseContentChanged();
    return wanted - remaining;
}

// Uses the one slot given and never spills into others: 25 added to a slot holding 20 with a stack
// of 30 puts at most 10. A slot with a different item takes nothing, and no event goes out.
int Inventory::AddItemAt(const InventoryItem& item, int quantity, int index) {
    if (InventoryItem::IsNull(&item) || index < 0 || index >= Size() || quantity <= 0) return 0;
    const int cap = std::max(0, item.MaximumQuantity - QuantityOf(item.ItemID));
    InventoryItem* held = Item(index);
    int put = 0;
    if (InventoryItem::IsNull(held)) {
        put = std::min({quantity, StackOf(item), cap});
        if (put > 0) SetSlot(index, &item, put);
    } else if (held->ItemID == item.ItemID) {
        put = std::min({quantity, StackOf(item) - held->Quantity, cap});
        if (put > 0) held->Quantity += put;
    }
    if (put <= 0) return 0;
    RaiseContentChanged();
    return put;
}

bool Inventory::RemoveItem(int index, int quantity) {
    InventoryItem* held = Item(index);
    if (InventoryItem::IsNull(held) || quantity < 1) return false;
    // Asking for more than the slot holds empties it and still returns true, so RemoveItemByID
    // limits its amount first to keep its count right.
    held->Quantity -= quantity;
    if (held->Quantity <= 0) _content[static_cast<std::size_t>(index)].reset();
    RaiseContentChanged();
    return true;
}

// Takes from the last slot backwards: removing 15 with 30 in slot 0 and 10 in slot 3 takes 10 from
// slot 3, then 5 from slot 0. Returns less than asked when the inventory runs out, and raises
// ContentChanged once per slot touched.
int Inventory::RemoveItemByID(std::string_view itemID, int quantity) {
    if (itemID.empty() || quantity < 1) return 0;
    int removed = 0;
    for (int i = Size() - 1; i >= 0 && removed < quantity; --i) {
        const InventoryItem* item = Item(i);
        if (InventoryItem::IsNull(item) || item->ItemID != itemID) continue;
        const int take = std::min(quantity - removed, item->Quantity);
        if (take > 0 && RemoveItem(i, take)) removed += take;
    }
    return removed;
}

// Moving into a free slot needs CanMove, while an occupied one needs CanSwap on both items. Equal
// items are swapped too, not merged.
bool Inventory::MoveItem(int startIndex, int endIndex) {
    InventoryItem* from = Item(startIndex);
    if (InventoryItem::IsNull(from) || endIndex < 0 || endIndex >= Size() || startIndex == endIndex) return false;
    InventoryItem* to = Item(endIndex);
    if (InventoryItem::IsNull(to)) {
        if (!from->CanMove) return false;
    } else {
        if (!from->CanSwap || !to->CanSwap) return false;
        from->Swap(PlayerID);
        to->Swap(PlayerID);
    }
    std::swap(_content[static_cast<std::size_t>(startIndex)], _content[static_cast<std::size_t>(endIndex)]);
    InventoryEvent::Trigger(InventoryEventType::Move, nullptr, GetObject().Name(), ItemShared(endIndex), 0,
                            endIndex, PlayerID);
    RaiseContentChanged();
    return true;
}

bool Inventory::MoveItemToInventory(int startIndex, Inventory& target, int endIndex) {
    std::shared_ptr<InventoryItem> from = ItemShared(startIndex);
    if (InventoryItem::IsNull(from.get()) || &target == this) return false;
    if (endIndex < 0) {
        for (int i = 0; i < target.Size() && endIndex < 0; ++i)
            if (target.IsEmptySlot(i)) endIndex = i;
    }
    if (endIndex < 0 || endIndex >= target.Size() || !target.IsEmptySlot(endIndex)) return false;
    target._content[static_cast<std::size_t>(endIndex)] = from;
    _content[static_cast<std::size_t>(startIndex)].reset();
    RaiseContentChanged();
    target.RaiseContentChanged();
    return true;
}

bool Inventory::UseItem(int index) {
    // Holding a shared pointer keeps the item alive if its own Use or an event listener empties
    // the slot.
    std::shared_ptr<InventoryItem> item = ItemShared(index);
    if (InventoryItem::IsNull(item.get()) || !item->Usable) return false;
    if (!item->Use(PlayerID)) return false;
    InventoryEvent::Trigger(InventoryEventType::ItemUsed, nullptr, GetObject().Name(), item, 0, index, PlayerID);
    // Consumed only if the same item is still in the slot, as Use or a listener may have changed
    // it. A ConsumeQuantity of 0 still takes one.
    if (item->Consumable && ItemShared(index) == item) RemoveItem(index, std::max(1, item->ConsumeQuantity));
    return true;
}

bool Inventory::UseItem(std::string_view itemID) {
    const std::vector<int> slots = InventoryContains(itemID);
    return !slots.empty() && UseItem(slots.back());
}

bool Inventory::EquipItem(int index) {
    std::shared_ptr<InventoryItem> item = ItemShared(index);
    if (InventoryItem::IsNull(item.get()) || !item->Equippable) return false;
    Inventory* equipment = Find(GetRuntime(), item->TargetEquipmentInventoryName, PlayerID);
    if (!equipment || equipment == this) return false;
    // A single occupied equipment slot is cleared first by sending the worn item back to its own
    // target inventory. That needs a free slot there, and a refusal stops the equip; equipment
    // with several slots, all taken, is refused without clearing any.
    if (equipment->IsFull() && equipment->Size() == 1 && !equipment->UnEquipItem(0)) return false;
    if (equipment->IsFull()) return false;
    if (!item->Equip(PlayerID)) return false;
    MoveItemToInventory(index, *equipment);
    InventoryEvent::Trigger(InventoryEventType::ItemEquipped, nullptr, equipment->GetObject().Name(), item, 0,
                            0, PlayerID);
    return true;
}

bool Inventory::UnEquipItem(int index) {
    std::shared_ptr<InventoryItem> item = ItemShared(index);
    if (InventoryItem::IsNull(item.get()) || InventoryType != InventoryTypes::Equipment) return false;
    Inventory* target = Find(GetRuntime(), item->TargetInventoryName, PlayerID);
    // Room is checked before UnEquip runs, so the item's own handling does not happen for a move
    // that cannot follow.
    if (!target || target == this || target->IsFull()) return false;
    if (!item->UnEquip(PlayerID)) return false;
    MoveItemToInventory(index, *target);
    InventoryEvent::Trigger(InventoryEventType::ItemUnEquipped, nullptr, GetObject().Name(), item, 0, index,
                            PlayerID);
    return true;
}

bool Inventory::DropItem(int index) {
    std::shared_ptr<InventoryItem> item = ItemShared(index);
    if (InventoryItem::IsNull(item.get()) || !item->CanDrop) return false;
    if (!item->Drop(PlayerID)) return false;
    item->SpawnPrefab(*this);
    _content[static_cast<std::size_t>(index)].reset();
    RaiseContentChanged();
    return true;
}

// Unlike DropItem, asks neither CanDrop nor the item and spawns nothing.
bool Inventory::DestroyItem(int index) {
    if (IsEmptySlot(index)) return false;
    _content[static_cast<std::size_t>(index)].reset();
    RaiseContentChanged();
    return true;
}

void Inventory::EmptyInventory() {
    for (auto& item : _content) item.reset();
    RaiseContentChanged();
}

// Raises no event, so a caller that fills several slots can raise one at the end. The slot gets
// its own copy, whose Quantity can change without touching the source item.
void Inventory::SetSlot(int index, const InventoryItem* item, int quantity) {
    if (index < 0 || index >= Size()) return;
    auto& slot = _content[static_cast<std::size_t>(index)];
    if (InventoryItem::IsNull(item) || quantity <= 0) {
        slot.reset();
        return;
    }
    slot = item->Copy();
    if (slot) slot->Quantity = quantity;
}

Transform* Inventory::FindTargetTransform() const {
    if (Transform* t = TargetTransform.Get()) return t;
    for (Character* character : GetRuntime().FindObjectsOfType<Character>())
        if (character->PlayerID == PlayerID && character->CharacterType == CharacterTypes::Player)
            return &character->GetObject().GetTransform();
    return nullptr;
}

// Built from the object's name and the player, as in MainInventory_Player1.inventory. After a
// change to either one, earlier saves are no longer found.
std::string Inventory::SaveFileName() const { return GetObject().Name() + "_" + PlayerID + ".inventory"; }

// The method and key are set on SaveLoadManager itself, not per call, so WriteRecord and
// ReadRecord select them right before use.
void Inventory::SelectMethod() const { SaveLoadManager::SetMethod(SaveLoadMethod, EncryptionKey); }

// Both lists keep one entry per slot so positions survive; an empty slot is written as an empty ID
// with quantity 0.
void Inventory::FillSerializedInventory(SerializedInventory& record) const {
    record.InventoryType = static_cast<int>(InventoryType);
    record.DrawContentInInspector = DrawContentInInspector;
    record.ContentType.assign(_content.size(), std::string());
    record.ContentQuantity.assign(_content.size(), 0);
    for (std::size_t i = 0; i < _content.size(); ++i) {
        if (InventoryItem::IsNull(_content[i].get())) continue;
        record.ContentType[i] = _content[i]->ItemID;
        record.ContentQuantity[i] = _content[i]->Quantity;
    }
}

// Checks the whole record first: a record that does not fit returns false with type and slots
// unchanged. Problems are logged in either case, and an unknown type keeps the present one.
bool Inventory::ExtractSerializedInventory(const SerializedInventory& record, std::string_view file) {
    Runtime& runtime = GetRuntime();
    const CheckedInventoryRecord checked = CheckSerializedInventory(
        record, _content.size(), [&](std::string_view id) { return ItemLibrary::Find(runtime, id); });
    if (const std::string problems = checked.Problems(file); !problems.empty()) Log::Warning(problems);
    if (!checked.fits) return false;
    if (checked.typeKnown) InventoryType = static_cast<InventoryTypes>(record.InventoryType);
    DrawContentInInspector = record.DrawContentInInspector;
    for (int i = 0; i < Size(); ++i)
        SetSlot(i, checked.items[static_cast<std::size_t>(i)].get(), checked.quantities[static_cast<std::size_t>(i)]);
    RaiseContentChanged();
    return true;
}

bool Inventory::WriteRecord(std::string_view folder) const {
    SerializedInventory record;
    FillSerializedInventory(record);
    SelectMethod();
    return SaveLoadManager::Save(record, SaveFileName(), folder);
}

bool Inventory::ReadRecord(std::string_view folder) {
    SelectMethod();
    const std::string file = SaveFileName();
    std::optional<SerializedInventory> record = SaveLoadManager::Load<SerializedInventory>(file, folder);
    if (!record) return false;
    return ExtractSerializedInventory(*record, std::string(folder) + file);
}

void Inventory::SaveInventory() { WriteRecord(_saveFolderName); }

// The loaded event goes out even when no record could be read, in which case the slots keep their
// content.
void Inventory::LoadSavedInventory() {
    ReadRecord(_saveFolderName);
    RaiseLoaded();
}

void Inventory::ResetSavedInventory() {
    SaveLoadManager::DeleteSave(SaveFileName(), _saveFolderName);
    Log::Info("Inventory save file deleted");
}

// Carries no item and index 0, so a listener learns only which inventory changed and has to read
// the slots again.
void Inventory::RaiseContentChanged() {
    InventoryEvent::Trigger(InventoryEventType::ContentChanged, nullptr, GetObject().Name(), nullptr, 0, 0,
                            PlayerID);
}

void Inventory::RaiseLoaded() {
    InventoryEvent::Trigger(InventoryEventType::InventoryLoaded, nullptr, GetObject().Name(), nullptr, 0, 0,
                            PlayerID);
}

void Inventory::Resize() {
    _content.resize(static_cast<std::size_t>(std::max(0, NumberOfSlots)));
}

// Slots must exist before AddItem, which works within Size. Registration comes last, so Find
// cannot return an inventory still being filled; start items beyond the available room are left
// out.
void Inventory::Awake() {
    Resize();
    for (const InventoryStartItem& start : InitialContent)
        if (start.Item) AddItem(*start.Item, start.Quantity);
    Registered().push_back(this);
    _registered = true;
}

void Inventory::OnEnable() {
    InventoryEventManager::AddListener(this);
    GameEventManager::AddListener(this);
    _listening = true;
}

void Inventory::OnDisable() {
    if (!_listening) return;
    InventoryEventManager::RemoveListener(this);
    GameEventManager::RemoveListener(this);
    _listening = false;
}

void Inventory::OnDestroy() {
    // Without this, Find would read a destroyed inventory.
    if (_registered) std::erase(Registered(), this);
    _registered = false;
}

bool Inventory::IsForMe(const InventoryEvent& event) const {
    return event.TargetInventoryName == GetObject().Name() && event.PlayerID == PlayerID;
}

void Inventory::OnInventoryEvent(const InventoryEvent& event) {
    if (!IsForMe(event)) return;
    switch (event.EventType) {
        case InventoryEventType::Pick:
            if (event.EventItem) {
                if (event.EventItem->ForceSlotIndex)
                    AddItemAt(*event.EventItem, event.Quantity, event.EventItem->TargetIndex);
                else
                    AddItem(*event.EventItem, event.Quantity);
            }
            break;
        case InventoryEventType::UseRequest: UseItem(event.Index); break;
        case InventoryEventType::EquipRequest: EquipItem(event.Index); break;
        case InventoryEventType::UnEquipRequest: UnEquipItem(event.Index); break;
        case InventoryEventType::Drop: DropItem(event.Index); break;
        case InventoryEventType::Destroy: DestroyItem(event.Index); break;
        // The inventory's own notices, such as ContentChanged and Move, end here, so raising them
        // does not set off further changes.
        default: break;
    }
}

void Inventory::OnGameEvent(const GameEvent& gameEvent) {
    if (!Persistent) return;
    if (gameEvent.EventName == "Save") {
        SaveInventory();
    } else if (gameEvent.EventName == "Load") {
        // With the file deleted first, the load below finds no record and the present content
        // stays.
        if (ResetSaveOnStart) ResetSavedInventory();
        LoadSavedInventory();
    }
}

void Inventory::Reflect(TypeBuilder<Inventory>& t) {
    t.Field("PlayerID", &Inventory::PlayerID);
    t.Field("InventoryType", &Inventory::InventoryType);
    t.Field("NumberOfSlots", &Inventory::NumberOfSlots);
    t.Field("NumberOfRows", &Inventory::NumberOfRows);
    t.Field("NumberOfColumns", &Inventory::NumberOfColumns);
    t.Field("Persistent", &Inventory::Persistent);
    t.Field("ResetSaveOnStart", &Inventory::ResetSaveOnStart);
    t.Field("DrawContentInInspector", &Inventory::DrawContentInInspector);
    t.Field("TargetTransform", &Inventory::TargetTransform);
    t.Field("InitialContent", &Inventory::InitialContent);
    t.Field("SaveLoadMethod", &Inventory::SaveLoadMethod);
    t.Field("EncryptionKey", &Inventory::EncryptionKey);
    t.Field("_saveFolderName", &Inventory::_saveFolderName);
    t.Operation("SaveInventory", &Inventory::SaveInventory);
    t.Operation("LoadSavedInventory", &Inventory::LoadSavedInventory);
    t.Operation("ResetSavedInventory", &Inventory::ResetSavedInventory);
    t.Operation("EmptyInventory", &Inventory::EmptyInventory);
}

}  // namespace kep

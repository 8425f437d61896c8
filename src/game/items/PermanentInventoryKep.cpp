/*
 * Keeps a permanent record beside a memory record of the live slots. Rewards added through
 * AddItemForceStack go into the live slots and onto a list; SaveInventory replays that list over
 * the last committed slots, so rewards become permanent while other live changes reach only the
 * memory record. Awake has to run first, as it keeps the start content used when no permanent
 * record fits.
 */
#include "game/items/PermanentInventoryKep.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/ItemLibrary.hpp"

namespace kep {

// Tops up existing stacks, then fills empty slots, and returns how many were placed. With one
// stack of 5, a MaximumQuantity of 12, a maximumStack of 8 and 10 to add, the cap leaves 7: 3 fill
// the stack to 8, 4 go into an empty slot, and 7 is returned.
int PermanentInventoryKep::ForceStack(Slots& slots, const InventoryItem& item, int quantity, int maximumStack) {
    int held = 0;
    for (const auto& slot : slots)
        if (!InventoryItem::IsNull(slot.get()) && slot->ItemID == item.ItemID) held += slot->Quantity;
    // The inner max stops a holding already above the cap from giving a negative amount.
    int remaining = std::min(quantity, std::max(0, item.MaximumQuantity - held));
    if (remaining <= 0 || maximumStack < 1) return 0;
    int added = 0;
    for (auto& slot : slots) {
        if (remaining <= 0) break;
        if (InventoryItem::IsNull(slot.get()) || slot->ItemID != item.ItemID || slot->Quantity >= maximumStack) continue;
        const int put = std::min(remaining, maximumStack - slot->Quantity);
        slot->Quantity += put;
        remaining -= put;
        added += put;
    }
    for (auto& slot : slots) {
        if (remaining <= 0) break;
        if (!InventoryItem::IsNull(slot.get())) continue;
        const int put = std::min(remaining, maximumStack);
        slot = item.Copy();
        if (!slot) break;
        slot->Quantity = put;
        remaining -= put;
        added += put;
    }
    return added;
}

int PermanentInventoryKep::AddItemForceStack(const InventoryItem* item, int quantity, int maximumStack) {
    if (InventoryItem::IsNull(item)) {
        Log::Warning(GetObject().Name() + " : The item you want to add to the inventory is null");
        return 0;
    }
    const int added = ForceStack(_content, *item, quantity, maximumStack);
    if (added > 0) {
        // Stores the amount that fitted, not the amount asked for, so the replay cannot grant more
        // than was received.
        _unsavedRewards.push_back({item->Copy(), added, maximumStack});
        RaiseContentChanged();
    }
    return added;
}

PermanentInventoryKep::Slots PermanentInventoryKep::CommittedSlots() {
    Slots committed;
    for (const auto& slot : _startContent) committed.push_back(slot ? slot->Copy() : nullptr);
    // Matches the live slot count; added slots are empty.
    committed.resize(_content.size());
    SelectMethod();
    const std::string file = SaveFileName();
    if (std::optional<SerializedInventory> record = SaveLoadManager::Load<SerializedInventory>(file, _permanentFolderName)) {
        Runtime& runtime = GetRuntime();
        const CheckedInventoryRecord checked = CheckSerializedInventory(
            *record, _content.size(), [&](std::string_view id) { return ItemLibrary::Find(runtime, id); });
        // A missing or unfitting record leaves the start content in place. A fitting one replaces
        // every slot, including those it holds as empty.
        if (checked.fits) {
            for (std::size_t i = 0; i < committed.size(); ++i) {
                committed[i] = checked.items[i] ? checked.items[i]->Copy() : nullptr;
                // The quantity is set on a copy, leaving the item returned by the check unchanged.
                if (committed[i]) committed[i]->Quantity = checked.quantities[i];
            }
        }
    }
    return committed;
}

void PermanentInventoryKep::WriteSlots(const Slots& slots, std::string_view folder) {
    // The record is filled from the slots as they stand; lend it the others for the one write.
    Slots live = std::move(_content);
    // The live slots must be moved out before this line and put back after the write, or the
    // committed slots would become the live inventory.
    _content = slots;
    WriteRecord(folder);
    _content = std::move(live);
}

void PermanentInventoryKep::SaveInventory() {
    // Example with room to stack: 2 committed, 1 used, then a reward of 3. The permanent record
    // gets 2 + 3 = 5, the memory record the live 4.
    Slots committed = CommittedSlots();
    for (const Reward& reward : _unsavedRewards)
        if (reward.item) ForceStack(committed, *reward.item, reward.quantity, reward.maximumStack);
    // The permanent record written next includes these rewards, so keeping them listed would add
    // them again at the next save.
    _unsavedRewards.clear();
    WriteSlots(committed, _permanentFolderName);
    WriteRecord(_memFolderName);
}

void PermanentInventoryKep::LoadSavedInventory() {
    if (!ReadRecord(_memFolderName)) ReadRecord(_permanentFolderName);
    RaiseLoaded();
}

void PermanentInventoryKep::Awake() {
    Inventory::Awake();
    // Copies, so later changes to live quantities do not alter the start content.
    for (const auto& slot : _content) _startContent.push_back(slot ? slot->Copy() : nullptr);
}

void PermanentInventoryKep::DeleteSavedData() {
    SaveLoadManager::DeleteSave(SaveFileName(), _permanentFolderName);
    SaveLoadManager::DeleteSave(SaveFileName(), _memFolderName);
}

void PermanentInventoryKep::OnGameEvent(const GameEvent& gameEvent) {
    if (!Persistent) return;
    const std::string& name = gameEvent.EventName;
    if (name == "Save") WriteRecord(_memFolderName);
    if (name == "SaveToDisk") {
        WriteRecord(_permanentFolderName);
        // The live slots just written already contain the listed rewards.
        _unsavedRewards.clear();
    }
    if (name == "Load") LoadSavedInventory();
    if (name == "Reset") {
        // With the memory record gone, the load falls back to the permanent one.
        SaveLoadManager::DeleteSave(SaveFileName(), _memFolderName);
        LoadSavedInventory();
    }
}

void PermanentInventoryKep::Reflect(TypeBuilder<PermanentInventoryKep>& t) {
    t.Base<Inventory>();
    t.Field("_permanentFolderName", &PermanentInventoryKep::_permanentFolderName);
    t.Field("_memFolderName", &PermanentInventoryKep::_memFolderName);
    t.Operation("DeleteSavedData", &PermanentInventoryKep::DeleteSavedData);
}

}  // namespace kep

/*
 * Lets the player pick a number of units from a stash slot and move them to the target inventory.
 * A click or selection event runs ResetCounter and then GetSlotData, which load the three
 * counters; IncreaseCount and DecreaseCount shift one unit at a time between them, and
 * TransferItem moves the chosen number and starts over. Between resets, each step keeps
 * countToAddUpto + freeSlotCount and countToAddUpto + itemCount constant. The buttons' enabled
 * states are updated along with the counters.
 */
#include "game/items/StashInventoryHandler.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryDisplay.hpp"
#include "inventory/InventoryItem.hpp"
#include "inventory/InventorySlot.hpp"
#include "ui/Button.hpp"
#include "ui/Text.hpp"

namespace kep {

Inventory* StashInventoryHandler::TargetInventory() const {
    return Inventory::Find(GetRuntime(), TargetInventoryName, playerID);
}

Inventory* StashInventoryHandler::StashInventory() {
    // A lookup that found nothing is not remembered: it is tried again on the next call until a
    // stash turns up.
    if (!_stash) _stash = Inventory::Find(GetRuntime(), StashInventoryName, playerID);
    return _stash.Get();
}

void StashInventoryHandler::SetInteractable(const Ref<Button>& button, bool value) {
    if (Button* b = button.Get()) b->SetInteractable(value);
}

void StashInventoryHandler::ShowCount() {
    if (Text* text = countText.Get()) text->SetText(std::to_string(countToAddUpto));
}

void StashInventoryHandler::Start() {
    if (InventoryDisplay* display = inventoryDisplay.Get()) selectedSlot = display->CurrentlySelectedInventorySlot();
    // The button callbacks hold a Ref and test it on each click, so a button that outlives this
    // handler does not call into a destroyed object.
    Ref<StashInventoryHandler> self(this);
    if (Button* b = IncreaseCountButton.Get())
        b->onClick.Add([self] { if (self) self->IncreaseCount(); }, "StashInventoryHandler.IncreaseCount");
    if (Button* b = DecreaseCountButton.Get())
        b->onClick.Add([self] { if (self) self->DecreaseCount(); }, "StashInventoryHandler.DecreaseCount");
    if (Button* b = TransferItemButton.Get())
        b->onClick.Add([self] { if (self) self->TransferItem(); }, "StashInventoryHandler.TransferItem");
    ResetCounter();
}

// Drops the selection and the chosen count and reads the free slots anew; this is the only place
// that does the latter. The increase button is left as it is, since GetSlotData decides it, and
// until that selects an item IncreaseCount returns at once.
void StashInventoryHandler::ResetCounter() {
    selectedItem.reset();
    const Inventory* target = TargetInventory();
    freeSlotCount = target ? target->NumberOfFreeSlots() : 0;
    countToAddUpto = 0;
    itemCount = 0;
    ShowCount();
    SetInteractable(DecreaseCountButton, false);
    SetInteractable(TransferItemButton, false);
}

void StashInventoryHandler::GetSlotData() {
    InventoryDisplay* display = inventoryDisplay.Get();
    InventorySlot* slot = display ? display->CurrentlySelectedInventorySlot() : nullptr;
    Inventory* stash = StashInventory();
    if (!slot || !stash || !TargetInventory()) return;
    selectedSlot = slot;
    selectedItem = stash->ItemShared(slot->Index);
    // An empty slot clears the selection, so that IncreaseCount and TransferItem cannot act on the
    // item chosen before.
    if (InventoryItem::IsNull(selectedItem.get())) {
        selectedItem.reset();
        SetInteractable(IncreaseCountButton, false);
        return;
    }
    // The units already chosen are still in the stash, so they are subtracted: a stack of 5 with 2
    // chosen leaves 3 to add.
    itemCount = selectedItem->Quantity - countToAddUpto;
    SetInteractable(IncreaseCountButton, itemCount > 0 && freeSlotCount > 0);
}

void StashInventoryHandler::IncreaseCount() {
    // Checked here as well as through the button state, because the method is also registered as
    // an operation in Reflect. With 2 free slots and a stack of 5, the third call does nothing.
    if (!selectedItem || freeSlotCount <= 0 || itemCount <= 0) return;
    SetInteractable(DecreaseCountButton, true);
    --freeSlotCount;
    ++countToAddUpto;
    --itemCount;
    ShowCount();
    OnCountIncreased.Invoke();
    SetInteractable(TransferItemButton, true);
    if (freeSlotCount <= 0 || itemCount <= 0) SetInteractable(IncreaseCountButton, false);
}

void StashInventoryHandler::DecreaseCount() {
    if (countToAddUpto <= 0) return;
    SetInteractable(IncreaseCountButton, true);
    ++freeSlotCount;
    --countToAddUpto;
    ++itemCount;
    ShowCount();
    OnCountDecreased.Invoke();
    if (countToAddUpto <= 0) {
        SetInteractable(DecreaseCountButton, false);
        SetInteractable(TransferItemButton, false);
    }
}

void StashInventoryHandler::TransferItem() {
    Inventory* stash = StashInventory();
    Inventory* target = TargetInventory();
    if (!selectedItem || !stash || !target) {
        Log::Warning("No Item to transfer in Slot. Error.");
        return;
    }
    // Content-changed events below select again: keep what this transfer is about.
    const std::shared_ptr<InventoryItem> item = selectedItem;
    // Read before AddItem for the same reason as the item: selectedSlot may point elsewhere
    // afterwards.
    const int slotIndex = selectedSlot ? selectedSlot->Index : -1;
    // AddItem may accept fewer units than asked. If 4 are chosen and 3 go in, `added` is 3 and the
    // fourth unit stays in the stash.
    const int added = target->AddItem(*item, countToAddUpto);
    // Only what went in leaves the stash: from the selected stack first, then any other.
    int remaining = added;
    // The slot is read again and its item id compared, because its content may have changed while
    // the target was being filled; another item there must not be reduced.
    if (const InventoryItem* atSlot = stash->Item(slotIndex);
        !InventoryItem::IsNull(atSlot) && atSlot->ItemID == item->ItemID) {
        const int take = std::min(remaining, atSlot->Quantity);
        if (stash->RemoveItem(slotIndex, take)) remaining -= take;
    }
    if (remaining > 0) stash->RemoveItemByID(item->ItemID, remaining);
    // Switched off first because ResetCounter does not touch this button and GetSlotData may
    // return before setting it.
    SetInteractable(IncreaseCountButton, false);
    // The count has to be back at zero before GetSlotData, which would otherwise subtract the
    // units just moved from what is left of the stack.
    ResetCounter();
    GetSlotData();
}

void StashInventoryHandler::DisableItemTransfer() {
    SetInteractable(IncreaseCountButton, false);
    SetInteractable(DecreaseCountButton, false);
    SetInteractable(TransferItemButton, false);
}

// DisableItemTransfer changes only the buttons, so the kept selection and count are enough to
// restore them: GetSlotData sets the increase button, the count the other two.
void StashInventoryHandler::AllowItemTransfer() {
    GetSlotData();
    SetInteractable(DecreaseCountButton, countToAddUpto > 0);
    SetInteractable(TransferItemButton, countToAddUpto > 0);
}

void StashInventoryHandler::OnEnable() {
    GameEventManager::AddListener(this);
    InventoryEventManager::AddListener(this);
    _listening = true;
}

void StashInventoryHandler::OnDisable() {
    if (!_listening) return;
    GameEventManager::RemoveListener(this);
    InventoryEventManager::RemoveListener(this);
    _listening = false;
}

void StashInventoryHandler::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "inventoryOpens") ResetCounter();
}

void StashInventoryHandler::OnInventoryEvent(const InventoryEvent& event) {
    // Keyboard selection changes the slot as a click does.
    if (event.EventType == InventoryEventType::Click || event.EventType == InventoryEventType::Select) {
        // Reset comes first so that a count chosen for the previous slot is not subtracted from
        // the new stack. A content change, below, skips the reset and keeps the player's count.
        ResetCounter();
        GetSlotData();
    } else if (event.EventType == InventoryEventType::ContentChanged) {
        GetSlotData();
    }
}

void StashInventoryHandler::Reflect(TypeBuilder<StashInventoryHandler>& t) {
    t.Field("playerID", &StashInventoryHandler::playerID);
    t.Field("TargetInventoryName", &StashInventoryHandler::TargetInventoryName);
    t.Field("StashInventoryName", &StashInventoryHandler::StashInventoryName);
    t.Field("countText", &StashInventoryHandler::countText);
    t.Field("OnCountIncreased", &StashInventoryHandler::OnCountIncreased);
    t.Field("OnCountDecreased", &StashInventoryHandler::OnCountDecreased);
    t.Field("IncreaseCountButton", &StashInventoryHandler::IncreaseCountButton);
    t.Field("DecreaseCountButton", &StashInventoryHandler::DecreaseCountButton);
    t.Field("TransferItemButton", &StashInventoryHandler::TransferItemButton);
    t.Field("inventoryDisplay", &StashInventoryHandler::inventoryDisplay);
    t.Operation("IncreaseCount", &StashInventoryHandler::IncreaseCount);
    t.Operation("DecreaseCount", &StashInventoryHandler::DecreaseCount);
    t.Operation("TransferItem", &StashInventoryHandler::TransferItem);
    t.Operation("GetSlotData", &StashInventoryHandler::GetSlotData);
    t.Operation("ResetCounter", &StashInventoryHandler::ResetCounter);
    t.Operation("DisableItemTransfer", &StashInventoryHandler::DisableItemTransfer);
    t.Operation("AllowItemTransfer", &StashInventoryHandler::AllowItemTransfer);
}

}  // namespace kep

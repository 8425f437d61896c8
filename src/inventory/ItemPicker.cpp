/*
 * Hands the units of a pick-up in the level to a player's inventory. Contact by a player character
 * leads through Pick to PickInto, which checks for room, asks a copy of the item, announces the
 * pick as an InventoryEvent and then lowers the remaining quantity. The target is only queried
 * here; the item and the number of units travel in the event. PickInto ends in either the success
 * or the failure hook.
 */
#include "inventory/ItemPicker.hpp"

#include <algorithm>

#include "engine/AudioMixer.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "inventory/Inventory.hpp"
#include "inventory/InventoryItem.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void ItemPicker::ResetQuantity() {
    // With Quantity 0 and an item record of 3, the pick-up holds 3. Without an item it holds 0 and
    // cannot be picked.
    _remainingQuantity = Quantity > 0 ? Quantity : (Item ? Item->Quantity : 0);
}

void ItemPicker::Awake() { ResetQuantity(); }

void ItemPicker::OnTriggerEnter2D(Collider2D& other) {
    // The collider may sit on a child object of the character, hence the search through its
    // parents.
    Character* character = other.GetObject().GetComponentInParent<Character>();
    if (!character || character->CharacterType != CharacterTypes::Player) return;
    Pick(character->PlayerID);
}

void ItemPicker::Pick(const std::string& playerID) {
    if (!Item) return;
    Pick(Item->TargetInventoryName, playerID);
}

bool ItemPicker::Pickable(const Inventory* inventory) const {
    return inventory && Item && _remainingQuantity > 0 && inventory->CanTake(*Item) > 0;
}

int ItemPicker::QuantityToPick(const Inventory& inventory) const {
    // With 5 units left and room for 3 this gives 3, and 2 stay in the pick-up.
    return Item ? std::min(_remainingQuantity, inventory.CanTake(*Item)) : 0;
}

void ItemPicker::Pick(const std::string& targetInventoryName, const std::string& playerID) {
    if (InventoryItem::IsNull(Item.get()) || _remainingQuantity <= 0) return;
    Inventory* target = Inventory::Find(GetRuntime(), targetInventoryName, playerID);
    // An unknown inventory, like an empty pick-up above, ends the attempt without invoking the
    // failure hook.
    if (!target) return;
    PickInto(*target, nullptr, playerID);
}

void ItemPicker::PickInto(Inventory& target, InventorySlot* slot, const std::string& playerID) {
    if (!Pickable(&target)) {
        PickFail();
        return;
    }
    // Taken once, before the event goes out, so that the event and Consume work with the same
    // number. Pickable has already ensured it is at least 1.
    const int quantity = QuantityToPick(target);
    // The item's own pick decides first, so a refusing item never lands in the inventory.
    std::shared_ptr<InventoryItem> picked = Item->Copy();
    if (!picked || !picked->Pick(playerID)) {
        PickFail();
        return;
    }
    InventoryEvent::Trigger(InventoryEventType::Pick, slot, target.GetObject().Name(), picked, quantity, 0, playerID);
    // Heard from where it lay, and to its end although the pick-up is gone.
    if (!PickSound.empty()) AudioMixer::Of(GetRuntime()).PlayOnce(PickSound, GetTransform().Position().xy(), true);
    // Consuming comes before the success hook, whose listeners therefore see the lowered
    // RemainingQuantity and perhaps an already inactive object.
    Consume(quantity);
    PickSuccess();
}

void ItemPicker::Consume(int picked) {
    _remainingQuantity -= picked;
    // With the flag off a depleted pick-up stays active, but Pick returns early until
    // ResetQuantity refills it.
    if (_remainingQuantity <= 0 && DisableObjectWhenDepleted) GetObject().SetActive(false);
}

void ItemPicker::PickSuccess() { OnPickSucceeded.Invoke(); }
void ItemPicker::PickFail() { OnPickFailed.Invoke(); }

void ItemPicker::Reflect(TypeBuilder<ItemPicker>& t) {
    t.Field("Item", &ItemPicker::Item);
    t.Field("Quantity", &ItemPicker::Quantity);
    t.Field("DisableObjectWhenDepleted", &ItemPicker::DisableObjectWhenDepleted);
    t.Field("OnPickSucceeded", &ItemPicker::OnPickSucceeded);
    t.Field("PickSound", &ItemPicker::PickSound);
    t.Field("OnPickFailed", &ItemPicker::OnPickFailed);
    t.Operation("ResetQuantity", &ItemPicker::ResetQuantity);
}

}  // namespace kep

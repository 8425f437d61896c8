#pragma once
// A pick-up: a trigger area holding an item record and a quantity. When the player's character
// enters it, it sends a pick to the item's target inventory (for the character's PlayerID) for as
// many units as that inventory can take, and keeps the remainder: a pick-up that does not fit stays
// in the level with what is left, and is taken again on the next contact.
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryItem;
class Inventory;
class InventorySlot;
class Collider2D;

class ItemPicker : public Behaviour {
  public:
    std::shared_ptr<const InventoryItem> Item;
    // Units this pick-up holds; a value of 0 or less takes the item record's own Quantity.
    int Quantity = 0;
    // Deactivate the object once its units are all taken.
    bool DisableObjectWhenDepleted = true;
    Hook OnPickSucceeded;
    Hook OnPickFailed;
    // The sound of a pick that took something (a clip of the SoundBank; empty: silent).
    std::string PickSound = "pickup";

    // Units not yet picked.
    [[nodiscard]] int RemainingQuantity() const { return _remainingQuantity; }
    // Starts again from Quantity (or the item's own).
    void ResetQuantity();

    // Picks for the character's player: the item's target inventory.
    virtual void Pick(const std::string& targetInventoryName, const std::string& playerID);
    void Pick(const std::string& playerID);

    // Whether `inventory` exists and can take at least one unit.
    [[nodiscard]] bool Pickable(const Inventory* inventory) const;
    // Units a pick into `inventory` would take now: at most what is left and what it can take.
    [[nodiscard]] int QuantityToPick(const Inventory& inventory) const;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void Reflect(TypeBuilder<ItemPicker>& t);

  protected:
    // Sends what `target` can take (at most what is left), once the item's own pick agreed; the
    // failure hook when nothing fits or the item refuses.
    void PickInto(Inventory& target, InventorySlot* slot, const std::string& playerID);
    virtual void PickSuccess();
    virtual void PickFail();
    // Lowers what is left by `picked`; deactivates the object when nothing is.
    void Consume(int picked);

    int _remainingQuantity = 0;
};

}  // namespace kep

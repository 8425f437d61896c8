#pragma once
// An inventory: a named scene object holding a fixed array of slots for one player id. Other code
// finds it by object name and player id (Find). Each slot owns a copy of an item record (null:
// empty) whose Quantity is the slot's quantity.
//
// It hears the inventory event channel for its own name and player id (pick, use, equip, unequip,
// drop, destroy requests) and, when Persistent, the named game events "Save" and "Load": the
// framework's own saving writes the plain record to "<name>_<player id>.inventory" in
// _saveFolderName. Game subclasses replace that handling (OnGameEvent) with their own folders.
//
// Every change raises ContentChanged for this inventory. Operations that cannot act return false
// (or 0 units) and change nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/SaveLoadManager.hpp"
#include "framework/save/SaveLoadMethods.hpp"
#include "inventory/InventoryEvent.hpp"
#include "inventory/SerializedInventory.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventoryItem;
class Transform;

enum class InventoryTypes { Main, Equipment };

// A designer-set starting stack.
struct InventoryStartItem {
    std::shared_ptr<const InventoryItem> Item;
    int Quantity = 1;

    static void Reflect(TypeBuilder<InventoryStartItem>& t);
};

class Inventory : public Behaviour, public InventoryEventListener, public GameEventListener {
  public:
    static constexpr std::string_view DefaultPlayerID = "Player1";

    std::string PlayerID = std::string(DefaultPlayerID);
    InventoryTypes InventoryType = InventoryTypes::Main;
    int NumberOfSlots = 10;
    // Rows and columns of the displays that show it (a display may choose its own).
    int NumberOfRows = 2;
    int NumberOfColumns = 5;
    // Only persistent inventories hear the game events.
    bool Persistent = true;
    // "Load" deletes the save first, so the inventory starts as the scene sets it.
    bool ResetSaveOnStart = false;
    bool DrawContentInInspector = false;
    // Where dropped items land and who uses items; empty: the character with this PlayerID.
    Ref<Transform> TargetTransform;
    // What the slots hold when the scene starts (before any load).
    std::vector<InventoryStartItem> InitialContent;
    SaveLoadMethods SaveLoadMethod = SaveLoadMethods::Binary;
    std::string EncryptionKey = std::string(SaveLoadManager::DefaultEncryptionKey);
    std::string _saveFolderName = "Inventories/";

    Inventory() = default;
    ~Inventory() override = default;

    // --- look-ups (registered inventories of the runtime, in registration order)
    // The last inventory named `name` for `playerID`, or null.
    [[nodiscard]] static Inventory* Find(Runtime& runtime, std::string_view name, std::string_view playerID);
    [[nodiscard]] static Inventory* Find(std::string_view name, std::string_view playerID);
    [[nodiscard]] static std::vector<Inventory*> All(Runtime& runtime);

    // --- content
    [[nodiscard]] int Size() const { return static_cast<int>(_content.size()); }
    // The item at `index` (null: empty, or outside the slots).
    [[nodiscard]] InventoryItem* Item(int index) const;
    [[nodiscard]] std::shared_ptr<InventoryItem> ItemShared(int index) const;
    [[nodiscard]] int QuantityAt(int index) const;
    [[nodiscard]] bool IsEmptySlot(int index) const;
    [[nodiscard]] int NumberOfFreeSlots() const;
    [[nodiscard]] int NumberOfFilledSlots() const { return Size() - NumberOfFreeSlots(); }
    [[nodiscard]] bool IsFull() const { return NumberOfFreeSlots() == 0; }
    // Slot indexes holding `itemID`, in slot order.
    [[nodiscard]] std::vector<int> InventoryContains(std::string_view itemID) const;
    // Units of `itemID` over all slots.
    [[nodiscard]] int QuantityOf(std::string_view itemID) const;
    // Units of `item` AddItem would take now.
    [[nodiscard]] int CanTake(const InventoryItem& item) const;

    // --- changes
    // Up to `quantity` units of `item`: first onto stacks of the same id below their MaximumStack,
    // then into free slots, never above the item's MaximumQuantity in all. Returns the units added.
    virtual int AddItem(const InventoryItem& item, int quantity);
    // Units put into slot `index` (empty, or a stack of the same id below its MaximumStack).
    virtual int AddItemAt(const InventoryItem& item, int quantity, int index);
    // Lowers slot `index` by `quantity`, emptying it at 0; false for an empty slot, an index
    // outside the slots or a quantity below 1.
    virtual bool RemoveItem(int index, int quantity);
    // Removes up to `quantity` units of `itemID`, from the last slot holding it backwards; returns
    // the units removed.
    virtual int RemoveItemByID(std::string_view itemID, int quantity);
    // Within this inventory: onto an empty slot if the item can move, onto an occupied one (the two
    // swap) if both can swap.
    virtual bool MoveItem(int startIndex, int endIndex);
    // Into slot `endIndex` of another inventory, which must be empty there.
    virtual bool MoveItemToInventory(int startIndex, Inventory& target, int endIndex = -1);
    // Uses the item: only a Usable item whose Use returns true; a Consumable one then loses
    // ConsumeQuantity units. Raises ItemUsed.
    virtual bool UseItem(int index);
    // Uses the item in the last slot holding `itemID`.
    virtual bool UseItem(std::string_view itemID);
    // Moves an Equippable item into its TargetEquipmentInventoryName inventory (same player) once its
    // Equip returned true; a full one-slot equipment inventory first gives back what it holds.
    virtual bool EquipItem(int index);
    // From an equipment inventory back to the item's TargetInventoryName inventory.
    virtual bool UnEquipItem(int index);
    // Drops a droppable item into the level (its pick-up carries the stack) and empties the slot.
    virtual bool DropItem(int index);
    // Empties the slot without spawning anything.
    virtual bool DestroyItem(int index);
    // Empties every slot.
    virtual void EmptyInventory();
    // Puts `item` (a copy, with `quantity`) into slot `index` as it stands, replacing what is there;
    // null empties it. For loading and tools; no stacking rules.
    void SetSlot(int index, const InventoryItem* item, int quantity);

    // Where dropped items land: TargetTransform, else the character's with this PlayerID; null.
    [[nodiscard]] Transform* FindTargetTransform() const;

    // --- saving
    [[nodiscard]] std::string SaveFileName() const;
    // Selects this inventory's method (and key) on the save/load manager.
    void SelectMethod() const;
    virtual void FillSerializedInventory(SerializedInventory& record) const;
    // Applies a loaded record slot by slot (see CheckSerializedInventory); refusals go to the log in
    // one line naming `file`. False when nothing of it fitted.
    virtual bool ExtractSerializedInventory(const SerializedInventory& record, std::string_view file);
    // Writes the record to `folder`; false (logged) on failure.
    bool WriteRecord(std::string_view folder) const;
    // Reads and applies the record from `folder`; false when there was none (or it did not fit).
    bool ReadRecord(std::string_view folder);
    virtual void SaveInventory();
    virtual void LoadSavedInventory();
    virtual void ResetSavedInventory();

    void RaiseContentChanged();
    void RaiseLoaded();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnInventoryEvent(const InventoryEvent& event) override;
    void OnGameEvent(const GameEvent& gameEvent) override;

    static void Reflect(TypeBuilder<Inventory>& t);

  protected:
    // Whether the event is addressed to this inventory.
    [[nodiscard]] bool IsForMe(const InventoryEvent& event) const;
    std::vector<std::shared_ptr<InventoryItem>> _content;

  private:
    void Resize();
    bool _listening = false;
    bool _registered = false;
};

}  // namespace kep

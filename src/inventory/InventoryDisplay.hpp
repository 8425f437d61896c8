#pragma once
// A grid of slot buttons bound to one inventory (by name and player id): built at start under this
// object, drawn again whenever the inventory's content changes, with one selected slot. Selecting
// raises the Select event (details panels follow it); moving the selection by keyboard goes
// through MoveSelection. SlotLimit > 0 shows only the first slots (a hot bar).
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Vec.hpp"
#include "inventory/InventoryEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Inventory;
class InventorySlot;
class SceneObject;

class InventoryDisplay : public Behaviour, public InventoryEventListener {
  public:
    std::string TargetInventoryName = "MainInventory";
    std::string PlayerID = "Player1";
    // 0: the inventory's own.
    int NumberOfColumns = 0;
    int SlotLimit = 0;
    Vec2 SlotSize{64, 64};
    Vec2 SlotMargin{8, 8};
    Vec2 Padding{10, 10};
    // Whether a slot is selected when the display is first drawn.
    bool SelectFirstSlot = true;
    // Slots take selection on click; a hot bar shows without it.
    bool Selectable = true;
    Color EmptySlotColor{0.16f, 0.18f, 0.21f, 1.0f};
    Color FilledSlotColor{0.27f, 0.31f, 0.36f, 1.0f};
    Color SelectedSlotColor{0.95f, 0.75f, 0.25f, 1.0f};
    // The registered slot class each slot gets (InventorySlot or a class derived from it), so a
    // game can draw more in its slots.
    std::string SlotType = "InventorySlot";

    // The display's inventory, looked up on each call (inventories may come and go with scenes).
    [[nodiscard]] Inventory* TargetInventory() const;
    [[nodiscard]] int SlotCount() const { return static_cast<int>(_slots.size()); }
    [[nodiscard]] InventorySlot* SlotAt(int index) const;
    // The selected slot, or null.
    [[nodiscard]] InventorySlot* CurrentlySelectedInventorySlot() const;
    [[nodiscard]] int SelectedIndex() const { return _selected; }
    // Selects a slot (raising Select with its item, possibly none); out of range: nothing.
    void Select(int index);
    // Moves the selection by columns and rows, staying inside the grid.
    void MoveSelection(int dx, int dy);
    // Draws every slot from the inventory.
    void Redraw();
    // Builds the slot objects if they are not there yet.
    void SetupDisplay();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnInventoryEvent(const InventoryEvent& event) override;

    static void Reflect(TypeBuilder<InventoryDisplay>& t);

  private:
    [[nodiscard]] int Columns() const;
    InventorySlot& AddSlot(SceneObject& slotObject) const;
    std::vector<Ref<InventorySlot>> _slots;
    int _selected = -1;
    bool _listening = false;
};

}  // namespace kep

#pragma once
// The stash panel: the player selects an item in the stash display, chooses a count with the
// increase and decrease buttons and transfers that many units into the target inventory. The
// count is bounded by the target's free slots (each unit counted as one slot) and by the selected
// stack. A transfer takes from the stash only the units the target accepted.
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/GameEvent.hpp"
#include "inventory/InventoryEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Button;
class Text;
class Inventory;
class InventoryDisplay;
class InventoryItem;
class InventorySlot;

class StashInventoryHandler : public Behaviour, public GameEventListener, public InventoryEventListener {
  public:
    std::string playerID;
    std::string TargetInventoryName = "MainInventory";
    std::string StashInventoryName = "StashInventory";
    Ref<Text> countText;
    Hook OnCountIncreased;
    Hook OnCountDecreased;
    Ref<Button> IncreaseCountButton;
    Ref<Button> DecreaseCountButton;
    Ref<Button> TransferItemButton;
    Ref<InventoryDisplay> inventoryDisplay;

    int freeSlotCount = 0;
    int countToAddUpto = 0;
    int itemCount = 0;
    Ref<InventorySlot> selectedSlot;
    std::shared_ptr<InventoryItem> selectedItem;

    // Looked up on every access.
    [[nodiscard]] Inventory* TargetInventory() const;
    // Looked up once (the last match wins), then kept.
    [[nodiscard]] Inventory* StashInventory();

    void IncreaseCount();
    void DecreaseCount();
    void TransferItem();
    void GetSlotData();
    void ResetCounter();
    void DisableItemTransfer();
    void AllowItemTransfer();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
    void OnInventoryEvent(const InventoryEvent& event) override;

    static void Reflect(TypeBuilder<StashInventoryHandler>& t);

  private:
    void ShowCount();
    static void SetInteractable(const Ref<Button>& button, bool value);
    Ref<Inventory> _stash;
    bool _listening = false;
};

}  // namespace kep

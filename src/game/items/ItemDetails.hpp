#pragma once
// The details panel of the selected inventory slot: title, short description, description,
// quantity and icon. It follows one inventory (multiInventory off) or every inventory but
// disabledInventories, acting on inventory-opens and select events. An empty selection fades the
// panel out (HideOnEmptySlot) or shows the default texts. The panel's canvas group (on this object)
// fades over _fadeDelay unscaled seconds; Hidden follows each fade at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "inventory/InventoryEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CanvasGroup;
class Image;
class Text;
class InventoryItem;

class ItemDetails : public Behaviour, public InventoryEventListener {
  public:
    std::string TargetInventoryName;
    bool multiInventory = true;
    std::vector<std::string> disabledInventories;
    bool HideOnEmptySlot = true;
    std::string DefaultTitle;
    std::string DefaultShortDescription;
    std::string DefaultDescription;
    std::string DefaultQuantity;
    std::string DefaultIcon;
    bool HideOnStart = true;
    Ref<Image> Icon;
    Ref<Text> Title;
    Ref<Text> ShortDescription;
    Ref<Text> Description;
    Ref<Text> Quantity;
    float _fadeDelay = 0.2f;

    [[nodiscard]] bool Hidden() const { return _hidden; }

    void DisplayDetails(const std::shared_ptr<const InventoryItem>& item);
    Routine FillDetailFields(std::shared_ptr<const InventoryItem> item, float initialDelay);
    Routine FillDetailFieldsWithDefaults(float initialDelay);

    // Before the first OnEnable: a panel shown together with its screen must not hide itself after
    // the screen's opening event has filled it.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnInventoryEvent(const InventoryEvent& event) override;

    static void Reflect(TypeBuilder<ItemDetails>& t);

  private:
    void Fade(float alpha);
    Ref<CanvasGroup> _canvasGroup;
    bool _hidden = false;
    bool _listening = false;
};

}  // namespace kep

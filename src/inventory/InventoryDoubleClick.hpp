#pragma once
// Two clicks on the same slot less than half a second apart (unscaled time, so it works on a paused
// screen) unequip an equipped item or equip an equippable one, then use the slot's item if it is
// usable. A click on another slot inside the window only cancels the pending one; a pending click
// never fires by itself.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "inventory/InventoryEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InventorySlot;

class InventoryDoubleClick : public Behaviour, public InventoryEventListener {
  public:
    static constexpr float _doubleClickMaxDelay = 0.5f;

    // A first click is pending and younger than the window.
    [[nodiscard]] bool DoubleClick() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnInventoryEvent(const InventoryEvent& event) override;

    static void Reflect(TypeBuilder<InventoryDoubleClick>& t);

  private:
    Ref<InventorySlot> _slot;
    bool _clicked = false;
    double _clickedTime = 0.0;
    bool _listening = false;
};

}  // namespace kep

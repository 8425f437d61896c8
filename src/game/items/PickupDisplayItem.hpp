#pragma once
// One pick-up notice: the item's icon, name and the units picked. The count is kept as a number;
// the quantity text only shows it.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Image;
class Text;
class InventoryItem;

class PickupDisplayItem : public Behaviour {
  public:
    Ref<Image> Icon;
    Ref<Text> Name;
    Ref<Text> Quantity;

    void Display(const InventoryItem& item, int quantity);
    void AddQuantity(int quantity);
    [[nodiscard]] int Count() const { return _count; }

    static void Reflect(TypeBuilder<PickupDisplayItem>& t);

  private:
    void ShowCount();
    int _count = 0;
};

}  // namespace kep

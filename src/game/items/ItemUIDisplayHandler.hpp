#pragma once
// Shows a name in the heads-up display's label while a collider of the `player` layers is inside
// this object's trigger: nameToDisplay with useCustomName, else the object's own name.
#include <string>

#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Collider2D;
class ItemHUDDisplay;

class ItemUIDisplayHandler : public Behaviour {
  public:
    LayerMask player;
    bool useCustomName = false;
    std::string nameToDisplay;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void Reflect(TypeBuilder<ItemUIDisplayHandler>& t);

  private:
    // Found once in the scene and kept.
    ItemHUDDisplay* Display();
    Ref<ItemHUDDisplay> _display;
    bool _searched = false;
};

}  // namespace kep

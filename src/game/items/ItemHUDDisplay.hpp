#pragma once
// The heads-up display's name label for the object the player stands at.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;
class SceneObject;

class ItemHUDDisplay : public Behaviour {
  public:
    Ref<Text> nameTitle;

    // Shows the object's name.
    void DisplayDetails(const SceneObject& object);
    void DisplayDetails(const std::string& text);
    void HideDetails();

    static void Reflect(TypeBuilder<ItemHUDDisplay>& t);
};

}  // namespace kep

/*
 * Writes a name or any given text into one label.
 */
#include "game/items/ItemHUDDisplay.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "ui/Text.hpp"

namespace kep {

void ItemHUDDisplay::DisplayDetails(const SceneObject& object) { DisplayDetails(object.Name()); }

void ItemHUDDisplay::DisplayDetails(const std::string& text) {
    // Every other display call ends here, so with no label set they all do nothing.
    if (Text* title = nameTitle.Get()) title->SetText(text);
}

// Hiding blanks the text and leaves the label object itself switched on.
void ItemHUDDisplay::HideDetails() { DisplayDetails(std::string()); }

void ItemHUDDisplay::Reflect(TypeBuilder<ItemHUDDisplay>& t) {
    t.Field("nameTitle", &ItemHUDDisplay::nameTitle);
    t.Operation("HideDetails", &ItemHUDDisplay::HideDetails);
}

}  // namespace kep

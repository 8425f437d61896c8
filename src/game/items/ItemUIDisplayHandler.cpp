/*
 * Reacts to player-layer colliders entering and leaving the trigger by setting or blanking the
 * text of the scene's ItemHUDDisplay, which is looked up on first need.
 */
#include "game/items/ItemUIDisplayHandler.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/ItemHUDDisplay.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

ItemHUDDisplay* ItemUIDisplayHandler::Display() {
    // The flag is set even when nothing was found, so the scene is searched once at most and a
    // display created later is not picked up.
    if (!_searched) {
        _display = GetRuntime().FindObjectOfType<ItemHUDDisplay>();
        _searched = true;
    }
    return _display.Get();
}

void ItemUIDisplayHandler::OnTriggerEnter2D(Collider2D& other) {
    if (!player.Contains(other.GetObject().Layer())) return;
    // The name is read on entry, so a changed nameToDisplay shows at the next contact.
    if (ItemHUDDisplay* display = Display())
        display->DisplayDetails(useCustomName ? nameToDisplay : GetObject().Name());
}

void ItemUIDisplayHandler::OnTriggerExit2D(Collider2D& other) {
    if (!player.Contains(other.GetObject().Layer())) return;
    if (ItemHUDDisplay* display = Display()) display->HideDetails();
}

void ItemUIDisplayHandler::Reflect(TypeBuilder<ItemUIDisplayHandler>& t) {
    t.Field("player", &ItemUIDisplayHandler::player);
    t.Field("useCustomName", &ItemUIDisplayHandler::useCustomName);
    t.Field("nameToDisplay", &ItemUIDisplayHandler::nameToDisplay);
}

}  // namespace kep

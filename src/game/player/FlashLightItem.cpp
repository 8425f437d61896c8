/*
 * Unlocks the light through the first flashlight ability found in the running scene; the player id
 * is ignored, so the item does not choose between several players.
 */
#include "game/player/FlashLightItem.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/player/CharacterFlashLightAbility.hpp"

namespace kep {

bool FlashLightItem::Pick(const std::string&) {
    Runtime* runtime = Runtime::Current();
    CharacterFlashLightAbility* light = runtime ? runtime->FindObjectOfType<CharacterFlashLightAbility>() : nullptr;
    if (!light) return false;
    light->AccessFlashlight();
    return true;
}

void FlashLightItem::Reflect(TypeBuilder<FlashLightItem>& t) {
    t.Base<InventoryItem>();
}

}  // namespace kep

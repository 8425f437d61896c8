/*
 * Hands a stamina bonus to the player found through the item's target inventory. Use returns false
 * before changing anything when the owner or its CharacterStamina is not found, and true once the
 * bonus was handed over.
 */
#include "game/player/StaminaItem.hpp"

#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/player/CharacterStamina.hpp"
#include "game/player/PlayerItemOwner.hpp"

namespace kep {

bool StaminaItem::Use(const std::string& playerID) {
    SceneObject* owner = InventoryOwner(*this, playerID);
    if (!owner) return false;
    CharacterStamina* stamina = owner->GetComponent<CharacterStamina>();
    if (!stamina) return false;
    stamina->ReceiveStamina(StaminaBonus);
    return true;
}

void StaminaItem::Reflect(TypeBuilder<StaminaItem>& t) {
    t.Base<InventoryItem>();
    t.Field("StaminaBonus", &StaminaItem::StaminaBonus);
}

}  // namespace kep

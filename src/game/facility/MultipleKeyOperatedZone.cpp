#include "game/facility/MultipleKeyOperatedZone.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "game/facility/FacilityUser.hpp"
#include "inventory/Inventory.hpp"

namespace kep {

void MultipleKeyOperatedZone::Reflect(TypeBuilder<MultipleKeyOperatedZone>& t) {
    t.Base<KeyOperatedZone>();
    t.Field("NumberOfKeysRequired", &MultipleKeyOperatedZone::NumberOfKeysRequired);
    t.Field("RemoveKeys", &MultipleKeyOperatedZone::RemoveKeys);
}

void MultipleKeyOperatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    // The character standing in the zone now, not whatever entered last (an enemy, a crate, an
    // object since destroyed).
    Character* user = _currentCharacter.Get();
    if (!user) return;
    if (!RequiresKey) {
        TriggerKeyAction();
        ActivateZone();
        return;
    }
    Inventory* inventory = MainInventoryOf(*user);
    if (!inventory || inventory->QuantityOf(KeyID) < NumberOfKeysRequired) {
        PromptError();
        return;
    }
    // The base key zone would use a key and run the action and activation again on its own: the
    // door takes its N keys and opens once.
    if (RemoveKeys) inventory->RemoveItemByID(KeyID, NumberOfKeysRequired);
    TriggerKeyAction();
    ActivateZone();
}

}  // namespace kep

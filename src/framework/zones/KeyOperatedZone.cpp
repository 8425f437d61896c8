/*
 * Puts a key requirement in front of the ordinary zone operation. The user is the object
 * TriggerEnter recorded last, and its inventory is looked up afresh for the check and again for
 * the use, so no inventory pointer is held across the activation hook.
 */
#include "framework/zones/KeyOperatedZone.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterInventory.hpp"

namespace kep {
namespace {

// Goes through the Character first, so the ability is found even when the collider sits on a
// child; without a Character, the parents are searched for the inventory itself.
CharacterInventory* InventoryOf(SceneObject& user) {
    if (Character* character = user.GetComponentInParent<Character>(true))
        return character->FindAbility<CharacterInventory>();
    return user.GetComponentInParent<CharacterInventory>(true);
}

}  // namespace

void KeyOperatedZone::Reflect(TypeBuilder<KeyOperatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("RequiresKey", &KeyOperatedZone::RequiresKey);
    t.Field("KeyID", &KeyOperatedZone::KeyID);
    t.Field("KeyAction", &KeyOperatedZone::KeyAction);
    t.Operation("TriggerKeyAction", &KeyOperatedZone::TriggerKeyAction);
}

void KeyOperatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    SceneObject* user = _collidingObject.Get();
    if (!user) return;
    // Checked before anything is activated, so a user without the key gets the refusal and spends
    // no activation.
    if (RequiresKey && !HasKey(*user, KeyID)) {
        PromptError();
        return;
    }
    ButtonActivatedZone::TriggerButtonAction();
    // The activation hook may have destroyed the user; the key goes with it then.
    if (RequiresKey) {
        if (SceneObject* stillThere = _collidingObject.Get()) UseKey(*stillThere, KeyID);
    }
    TriggerKeyAction();
    ActivateZone();
}

void KeyOperatedZone::TriggerKeyAction() {
    KeyAction.Invoke();
}

bool KeyOperatedZone::HasKey(SceneObject& user, const std::string& keyId) const {
    CharacterInventory* inventory = InventoryOf(user);
    return inventory && inventory->ItemQuantity(keyId) > 0;
}

bool KeyOperatedZone::UseKey(SceneObject& user, const std::string& keyId) {
    CharacterInventory* inventory = InventoryOf(user);
    return inventory && inventory->UseItem(keyId);
}

}  // namespace kep

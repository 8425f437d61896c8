#pragma once
// A button-activated zone that may ask for a key item. Operating it (TriggerButtonAction):
// refused when the use check fails; nothing when no one has entered; refused when a key is
// required and the character entering last holds none; otherwise the base trigger operation
// (use check, activation step), one key used, the key action, and the activation step again.
//
// Key look-ups go through HasKey/UseKey, which ask the character's CharacterInventory ability;
// until the inventory layer provides the items, no character holds a key.
#include <string>

#include "engine/Hook.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class KeyOperatedZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<KeyOperatedZone>& t);

    bool RequiresKey = true;
    std::string KeyID;
    Hook KeyAction;

    void TriggerButtonAction() override;
    // Runs KeyAction.
    virtual void TriggerKeyAction();

    // Whether the character owning `user` (the object that entered) holds the key in its main
    // inventory. False without an inventory ability.
    [[nodiscard]] virtual bool HasKey(SceneObject& user, const std::string& keyId) const;
    // Uses one key item from the main inventory; false when there was none to use.
    virtual bool UseKey(SceneObject& user, const std::string& keyId);
};

}  // namespace kep

/*
 * Keeps the one zone a character can operate and forwards the interact button to it. Zones write
 * the reference and the flag together; input only reads them.
 */
#include "framework/zones/CharacterButtonActivation.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

void CharacterButtonActivation::Reflect(TypeBuilder<CharacterButtonActivation>& t) {
    t.Base<CharacterAbility>();
    t.Operation("ButtonActivation", &CharacterButtonActivation::ButtonActivation);
}

void CharacterButtonActivation::SetTriggerZone(kep::ButtonActivatedZone* zone) {
    ButtonActivatedZone = Ref<kep::ButtonActivatedZone>(zone);
    InButtonActivatedZone = zone != nullptr;
}

void CharacterButtonActivation::ClearZone(const kep::ButtonActivatedZone* zone) {
    // When zones overlap, entering B before leaving A means A's exit arrives while B is held, and
    // it must not clear B.
    if (zone && ButtonActivatedZone.Get() != zone) return;
    ButtonActivatedZone.Reset();
    InButtonActivatedZone = false;
}

void CharacterButtonActivation::ButtonActivation() {
    kep::ButtonActivatedZone* zone = ButtonActivatedZone.Get();
    // The reference is tested as well as the flag, because a zone that has gone away empties the
    // former without touching the latter.
    if (!InButtonActivatedZone || !zone || !zone->IsActiveAndEnabled()) return;
    zone->TriggerButtonAction();
}

void CharacterButtonActivation::HandleInput() {
    if (!AbilityAuthorized()) return;
    InputManager* input = _inputManager.Get();
    if (!input || !input->InteractButton.IsDown()) return;
    ButtonActivation();
}

}  // namespace kep

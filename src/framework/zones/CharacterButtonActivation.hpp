#pragma once
// Lets a character operate button-activated zones: the zone it stands in tells it so on entry
// (SetTriggerZone) and on exit (ClearZone); when the Interact button goes down, it calls that
// zone's TriggerButtonAction.
#include "engine/Object.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class ButtonActivatedZone;

class CharacterButtonActivation : public CharacterAbility {
  public:
    static void Reflect(TypeBuilder<CharacterButtonActivation>& t);

    bool InButtonActivatedZone = false;
    // The zone the character stands in; the type is spelled kep:: because the member shares its name.
    Ref<kep::ButtonActivatedZone> ButtonActivatedZone;

    void SetTriggerZone(kep::ButtonActivatedZone* zone);
    // Forgets `zone` if it is the one held (any zone when null).
    void ClearZone(const kep::ButtonActivatedZone* zone = nullptr);

    // Operates the zone the character stands in, if it is switched on; for input and designers.
    void ButtonActivation();

    void HandleInput() override;

  protected:
    void OnAbilityDisable() override { ClearZone(); }
    // A dialogue that freezes its characters still advances on interact.
    [[nodiscard]] bool ActsWhileFrozen() const override { return true; }
};

}  // namespace kep

#pragma once
// A vault or door that opens with a code typed on the scene's keypad. While locked, operating it
// opens the keypad for this zone; the right code unlocks it for good (for this visit of the level),
// and from then on it works as an ordinary zone: PasswordAction and the activation step.
#include <string>

#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "framework/zones/ButtonActivatedZone.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class PasswordKeyHandler;

class PasswordActivatedZone : public ButtonActivatedZone {
  public:
    static void Reflect(TypeBuilder<PasswordActivatedZone>& t);

    std::string _requiredPassword;
    Ref<PasswordKeyHandler> _passwordKeyHandler;  // the scene's first keypad when not set
    Hook PasswordAction;
    bool unlocked = false;

    [[nodiscard]] const std::string& GetRequiredPassword() const { return _requiredPassword; }
    void TriggerButtonAction() override;
    // Unlocks, then PasswordAction and the activation step.
    void UnlockZone();
    // PasswordAction and the activation step, without unlocking.
    void AllowActivation();
    void TriggerKeyAction();
    // The keypad closes when the player walks away from the zone it asks for.
    void TriggerExit(SceneObject& object) override;

  protected:
    void Initialization() override;
};

}  // namespace kep

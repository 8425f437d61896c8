/*
 * Holds back a zone's action until a keypad confirms a code. A press on the locked zone hands the
 * code and the zone itself to the keypad and ends there; the keypad calls UnlockZone later, when
 * the entry matches. From then on the unlocked flag sends a press that passes the use check
 * straight to the action.
 */
#include "game/facility/PasswordActivatedZone.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "game/facility/PasswordKeyHandler.hpp"

namespace kep {

void PasswordActivatedZone::Reflect(TypeBuilder<PasswordActivatedZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("_requiredPassword", &PasswordActivatedZone::_requiredPassword);
    t.Field("_passwordKeyHandler", &PasswordActivatedZone::_passwordKeyHandler);
    t.Field("PasswordAction", &PasswordActivatedZone::PasswordAction);
    t.Operation("UnlockZone", &PasswordActivatedZone::UnlockZone);
    t.Operation("AllowActivation", &PasswordActivatedZone::AllowActivation);
    t.Operation("TriggerKeyAction", &PasswordActivatedZone::TriggerKeyAction);
}

void PasswordActivatedZone::Initialization() {
    ButtonActivatedZone::Initialization();
    if (!_passwordKeyHandler) _passwordKeyHandler = GetRuntime().FindObjectOfType<PasswordKeyHandler>(true);
}

void PasswordActivatedZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    if (unlocked) {
        TriggerKeyAction();
        ActivateZone();
        return;
    }
    if (!_currentCharacter) return;
    if (PasswordKeyHandler* keypad = _passwordKeyHandler.Get()) keypad->RequestPassword(_requiredPassword, this);
}

void PasswordActivatedZone::TriggerExit(SceneObject& object) {
    // The base runs first, so the test below reads _currentCharacter as it stands after the exit.
    ButtonActivatedZone::TriggerExit(object);
    if (_currentCharacter) return;
    // The keypad is shared, so it is closed only while it asks for this zone; leaving one door
    // does not cancel a request that another has made since.
    if (PasswordKeyHandler* keypad = _passwordKeyHandler.Get(); keypad && keypad->AskingZone() == this) keypad->Exit();
}

void PasswordActivatedZone::UnlockZone() {
    unlocked = true;
    TriggerKeyAction();
    ActivateZone();
}

void PasswordActivatedZone::AllowActivation() {
    TriggerKeyAction();
    ActivateZone();
}

void PasswordActivatedZone::TriggerKeyAction() {
    PasswordAction.Invoke();
}

}  // namespace kep

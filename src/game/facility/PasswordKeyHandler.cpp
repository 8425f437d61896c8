/*
 * Collects a typed code and, on a match, unlocks the zone that asked for it. RequestPassword
 * stores the expected code and the zone, the keys and the input field fill enteredPassword, and
 * AttemptToOpenVault compares the two and calls back into the zone. The comparison uses
 * enteredPassword, not the text on screen, which ShowInput redraws from it. Exit ends a request by
 * dropping both the expected code and the zone.
 */
#include "game/facility/PasswordKeyHandler.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/facility/PasswordActivatedZone.hpp"
#include "ui/Button.hpp"
#include "ui/InputField.hpp"
#include "ui/Text.hpp"

namespace kep {

// Turns false by itself once the asking zone is destroyed, because the Ref then yields null.
bool PasswordKeyHandler::Asking() const {
    return _logicActivatedZone.Get() != nullptr;
}

PasswordActivatedZone* PasswordKeyHandler::AskingZone() const {
    return _logicActivatedZone.Get();
}

void PasswordKeyHandler::Reflect(TypeBuilder<PasswordKeyHandler>& t) {
    t.Field("passwordHUD", &PasswordKeyHandler::passwordHUD);
    t.Field("passwordInput", &PasswordKeyHandler::passwordInput);
    t.Field("clearButton", &PasswordKeyHandler::clearButton);
    t.Field("enterButton", &PasswordKeyHandler::enterButton);
    t.Field("exitButton", &PasswordKeyHandler::exitButton);
    t.Field("feedbackText", &PasswordKeyHandler::feedbackText);
    t.Operation("AppendCharacter", &PasswordKeyHandler::AppendCharacter);
    t.Operation("ClearPassword", &PasswordKeyHandler::ClearPassword);
    t.Operation("AttemptToOpenVault", &PasswordKeyHandler::AttemptToOpenVault);
    t.Operation("Exit", &PasswordKeyHandler::Exit);
    t.Operation("OnPasswordInput", &PasswordKeyHandler::OnPasswordInput);
    t.Operation("ReadPasswordInput", &PasswordKeyHandler::ReadPasswordInput);
}

void PasswordKeyHandler::Start() {
    if (Button* b = clearButton.Get()) b->onClick.Add([this] { ClearPassword(); });
    if (Button* b = enterButton.Get()) b->onClick.Add([this] { AttemptToOpenVault(); });
    if (Button* b = exitButton.Get()) b->onClick.Add([this] { Exit(); });
}

// A new request replaces the one before it, so the keypad serves the zone that asked last.
void PasswordKeyHandler::RequestPassword(const std::string& requiredPassword, PasswordActivatedZone* zone) {
    if (SceneObject* hud = passwordHUD.Get()) hud->SetActive(true);
    correctPassword = requiredPassword;
    _logicActivatedZone = Ref<PasswordActivatedZone>(zone);
}

void PasswordKeyHandler::ShowInput() {
    // Set without notifying, since a value-changed action bound to ReadPasswordInput would
    // otherwise read the same text straight back in.
    if (InputField* field = passwordInput.Get()) field->SetTextWithoutNotify(enteredPassword);
}

void PasswordKeyHandler::AppendCharacter(const std::string& character) {
    // The length is tested before adding: "123" still takes a "4", and the next key is dropped.
    // Text that arrives through OnPasswordInput or ReadPasswordInput does not pass this limit.
    if (enteredPassword.size() >= MaxCharacters) return;
    enteredPassword += character;
    ShowInput();
}

void PasswordKeyHandler::ClearPassword() {
    enteredPassword.clear();
    ShowInput();
}

void PasswordKeyHandler::AttemptToOpenVault() {
    PasswordActivatedZone* zone = _logicActivatedZone.Get();
    if (!zone) {
        // Nobody is asking: the keypad was closed, or its zone is gone.
        ClearPassword();
        return;
    }
    if (enteredPassword == correctPassword) {
        if (Text* text = feedbackText.Get()) text->SetText(SuccessMessage);
        // Unlocking runs the zone's action and activation once; a second round would open twice.
        zone->UnlockZone();
        Exit();
    } else if (Text* text = feedbackText.Get()) {
        text->SetText(FailureMessage);
    }
    // Runs after a match and a mismatch alike, as Exit does not empty the entry. After a mismatch
    // the zone and correctPassword stay set, so the player can type again without operating the
    // zone a second time.
    ClearPassword();
}

void PasswordKeyHandler::Exit() {
    if (SceneObject* hud = passwordHUD.Get()) hud->SetActive(false);
    correctPassword.clear();
    _logicActivatedZone.Reset();
}

void PasswordKeyHandler::OnPasswordInput(const std::string& newPassword) {
    enteredPassword = newPassword;
}

void PasswordKeyHandler::ReadPasswordInput() {
    if (const InputField* field = passwordInput.Get()) enteredPassword = field->GetText();
}

}  // namespace kep

#pragma once
// The on-screen keypad, one per scene, borrowed by whichever code zone asks. Codes typed on its
// buttons are at most MaxCharacters long; Enter compares exactly. The right code unlocks the zone
// once and closes the keypad; a wrong one shows the retry message and empties the code. A submit
// with no zone asking (after Exit, or before anyone asked) does nothing.
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Button;
class InputField;
class PasswordActivatedZone;
class Text;

class PasswordKeyHandler : public Behaviour {
  public:
    static void Reflect(TypeBuilder<PasswordKeyHandler>& t);

    static constexpr std::size_t MaxCharacters = 4;
    static constexpr const char* SuccessMessage = "Vault opened successfully!";
    static constexpr const char* FailureMessage = "Incorrect password. Try again.";

    Ref<SceneObject> passwordHUD;
    Ref<InputField> passwordInput;
    Ref<Button> clearButton;
    Ref<Button> enterButton;
    Ref<Button> exitButton;
    Ref<Text> feedbackText;
    std::string correctPassword;
    std::string enteredPassword;

    void RequestPassword(const std::string& requiredPassword, PasswordActivatedZone* zone);
    void AppendCharacter(const std::string& character);
    void ClearPassword();
    void AttemptToOpenVault();
    void Exit();
    void OnPasswordInput(const std::string& newPassword);
    // For the input field's value-changed action: reads the field's text.
    void ReadPasswordInput();

    [[nodiscard]] bool Asking() const;
    [[nodiscard]] PasswordActivatedZone* AskingZone() const;

    void Start() override;

  private:
    void ShowInput();
    Ref<PasswordActivatedZone> _logicActivatedZone;
};

}  // namespace kep

#pragma once
// A single-line text box. Pressing it selects it and, while interactable, focuses it: typed text
// (UIEventSystem::TypeText) is appended and Backspace removes the last character; Submit, Cancel or
// pressing elsewhere ends the edit, which runs onEndEdit once (disabling the field drops the focus
// without it: the scene may be going away). Every change of the text runs onValueChanged (read it
// with GetText()).
//
// The text always obeys the field's rules, whoever writes it: control characters and malformed UTF-8
// are dropped, contentType filters what is kept, and characterLimit (0: none) caps the length in
// characters (code points). textComponent, when set, shows the text; placeholder, when set, is
// enabled only while the text is empty.
#include <string>
#include <string_view>

#include "engine/Hook.hpp"
#include "ui/Selectable.hpp"

namespace kep {

class Text;
class Graphic;

enum class InputContentType {
    Standard,
    IntegerNumber,  // digits, with an optional leading '-'
    Alphanumeric,   // ASCII letters and digits
    Pin             // digits only
};

class InputField : public Selectable,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
  public:
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    Ref<kep::Text> textComponent;
    Ref<Graphic> placeholder;
    Hook onValueChanged;
    Hook onEndEdit;

    [[nodiscard]] const std::string& GetText() const { return _text; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    [[nodiscard]] bool IsFocused() const { return _focused; }
    // Focus from code (also selects it with the event system). Refused while not interactable.
    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(UiKey key) override;

    // `input` with the field's rules applied (as if typed into an empty field).
    [[nodiscard]] std::string Sanitize(std::string_view input) const;

    static void Reflect(TypeBuilder<InputField>& t);

  private:
    void Assign(std::string text, bool notify);
    void UpdateVisuals();
    void EndEdit();

    std::string _text;
    bool _focused = false;
};

}  // namespace kep

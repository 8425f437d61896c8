/*
 * Keeps a text field's content within its rules and tracks its focus. Assigned and typed text goes
 * through Sanitize and then Assign, which stores it, refreshes the visuals and only then notifies;
 * Backspace goes to Assign directly, since shortening valid text keeps it valid. Focus begins in
 * OnSelect or ActivateInputField and ends through EndEdit, except on disable.
 */
#include "ui/InputField.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "ui/Graphic.hpp"
#include "ui/Text.hpp"
#include "ui/UIEventSystem.hpp"

namespace kep {
namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0u) == 0x80u;
}

// One code point of `s` at `i`. Returns the bytes it takes (at least 1); `valid` is false for a
// malformed sequence (overlong, surrogate, out of range, cut short), of which only the first byte is
// consumed.
std::size_t Decode(std::string_view s, std::size_t i, char32_t& cp, bool& valid) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    valid = false;
    std::size_t length = 0;
    char32_t min = 0;
    if (b0 < 0x80u) {
        cp = b0;
        valid = true;
        return 1;
    } else if (b0 >= 0xC2u && b0 <= 0xDFu) {
        // Two-byte leads start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of
        // ASCII.
        length = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0u && b0 <= 0xEFu) {
        length = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0u && b0 <= 0xF4u) {
        length = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        return 1;
    }
    if (i + length > s.size()) return 1;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(b)) return 1;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
        // 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // The minimum catches overlong forms: E0 80 80 decodes to 0, below the 0x800 that needs three
    // bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    valid = true;
    return length;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

bool IsDigit(char32_t cp) {
    return cp >= '0' && cp <= '9';
}

bool IsAsciiLetter(char32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

bool Allowed(InputContentType type, char32_t cp, bool atStart) {
    switch (type) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return IsDigit(cp) || (cp == '-' && atStart);
        case InputContentType::Alphanumeric:
            return IsDigit(cp) || IsAsciiLetter(cp);
        case InputContentType::Pin:
            return IsDigit(cp);
    }
    return false;
}

// Strips the trailing continuation bytes and then the lead byte, so a multi-byte character goes as
// a whole and the text stays valid UTF-8.
void RemoveLastCodePoint(std::string& text) {
    while (!text.empty() && IsContinuation(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

std::string InputField::Sanitize(std::string_view input) const {
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < input.size();) {
        char32_t cp = 0;
        bool valid = false;
        const std::size_t length = Decode(input, i, cp, valid);
        const std::size_t at = i;
        i += length;
        // The start is judged by what has been kept, not by the input position: in an integer
        // field "a-5" gives "-5", while "5-3" gives "53".
        if (!valid || IsControl(cp) || !Allowed(contentType, cp, out.empty())) continue;
        // Counts kept code points, so dropped characters use up none of the limit.
        if (characterLimit > 0 && count >= characterLimit) break;
        out.append(input.substr(at, length));
        ++count;
    }
    return out;
}

void InputField::Assign(std::string text, bool notify) {
    // Compared before the move overwrites _text. Assigning equal text still refreshes the visuals
    // but notifies nobody.
    const bool changed = text != _text;
    _text = std::move(text);
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke();
}

void InputField::SetText(std::string_view text) {
    Assign(Sanitize(text), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(Sanitize(text), false);
}

void InputField::UpdateVisuals() {
    if (kep::Text* shown = textComponent.Get()) shown->text = _text;
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    UIEventSystem::Of(GetRuntime()).SetSelected(&GetObject());
    _focused = true;
}

void InputField::DeactivateInputField() {
    // Ending the edit first clears _focused, so an OnDeselect caused by the deselection below
    // finds nothing left to end and onEndEdit runs once.
    if (_focused) EndEdit();
    auto* events = GetRuntime().GetService<UIEventSystem>();
    if (events && events->Selected() == &GetObject()) events->SetSelected(nullptr);
}

void InputField::EndEdit() {
    // Cleared before the hook runs, so a listener that deactivates the field does not end the edit
    // a second time.
    _focused = false;
    onEndEdit.Invoke();
}

void InputField::Awake() {
    Assign(Sanitize(_text), false);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    _focused = false;
}

void InputField::OnSelect() {
    if (IsInteractable()) _focused = true;
}

void InputField::OnDeselect() {
    if (_focused) EndEdit();
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!_focused || !IsInteractable()) return;
    // The whole text is filtered again, not just the new part, so the limit and the leading '-'
    // are judged from the real start: "12" plus "-" stays "12" in an integer field.
    Assign(Sanitize(_text + std::string(utf8)), true);
}

void InputField::OnKey(UiKey key) {
    if (!_focused || !IsInteractable()) return;
    switch (key) {
        case UiKey::Backspace: {
            std::string shorter = _text;
            RemoveLastCodePoint(shorter);
            Assign(std::move(shorter), true);
            break;
        }
        case UiKey::Submit:
        case UiKey::Cancel:
            // Cancel keeps the text typed so far, just as Submit does.
            DeactivateInputField();
            break;
        case UiKey::Up:
        case UiKey::Down:
        case UiKey::Left:
        case UiKey::Right:
            break;  // a one-line field has no cursor to move
    }
}

}  // namespace kep

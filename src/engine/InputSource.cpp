/*
 * Collects button, axis and key changes as they arrive and turns buttons and keys into per-frame
 * states when Update runs. Axes have no frame step, so a new value reads back at once. Names are
 * matched exactly by linear search, and an unknown one reads as Off or zero.
 */
#include "engine/InputSource.hpp"

namespace kep {

InputSource::Button& InputSource::FindOrAddButton(std::string_view name) {
    for (Button& b : _buttons)
        if (b.name == name) return b;
    _buttons.push_back({std::string(name)});
    return _buttons.back();
}

void InputSource::SetButton(std::string_view name, bool held) {
    Button& b = FindOrAddButton(name);
    // Only a change from released to held latches, so repeating held=true does not count as a new
    // press.
    if (held && !b.held) b.pressLatched = true;
    b.held = held;
}

void InputSource::SetAxis(std::string_view name, float value) {
    for (Axis& a : _axes) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    _axes.push_back({std::string(name), value});
}

void InputSource::PressKey(std::string_view keyName) {
    _keysPending.emplace_back(keyName);
}

void InputSource::PressPadButton(std::string_view buttonName) {
    _padPending.emplace_back(buttonName);
}

void InputSource::Clear() {
    _buttons.clear();
    _axes.clear();
    _keysPending.clear();
    _keysPressed.clear();
    _padPending.clear();
    _padPressed.clear();
}

void InputSource::Update() {
    // Swapping and then clearing makes each press last for one Update and reuses both buffers.
    _keysPressed.swap(_keysPending);
    _keysPending.clear();
    _padPressed.swap(_padPending);
    _padPending.clear();
    for (Button& b : _buttons) {
        const bool wasDown = b.state == ButtonState::Down || b.state == ButtonState::Pressed;
        // A held button goes Off, Down, Pressed; after release it goes Up, then Off. A tap within
        // one frame has held false but the latch set, giving Down, then Up at the next Update.
        if (b.pressLatched && !wasDown) {
            b.state = ButtonState::Down;
        } else if (wasDown) {
            b.state = b.held ? ButtonState::Pressed : ButtonState::Up;
        } else {
            b.state = ButtonState::Off;
        }
        b.pressLatched = false;
    }
}

ButtonState InputSource::GetButtonState(std::string_view name) const {
    for (const Button& b : _buttons)
        if (b.name == name) return b.state;
    return ButtonState::Off;
}

bool InputSource::GetButton(std::string_view name) const {
    const ButtonState s = GetButtonState(name);
    return s == ButtonState::Down || s == ButtonState::Pressed;
}

float InputSource::GetAxis(std::string_view name) const {
    for (const Axis& a : _axes)
        if (a.name == name) return a.value;
    return 0.0f;
}

}  // namespace kep

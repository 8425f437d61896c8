#pragma once
// Raw input as the front end or a test script gives it: named buttons held or not, named axes.
// Update() at the start of each frame turns raw holds into the four button states; a press and
// release that both happen between two frames still shows as Down for one frame, then Up.
#include <string>
#include <string_view>
#include <vector>

namespace kep {

enum class ButtonState { Off, Down, Pressed, Up };

class InputSource {
public:
    void SetButton(std::string_view name, bool held);
    void SetAxis(std::string_view name, float value);
    void Clear();
    // A physical key pressed (by its key name, "E", "Left Shift"), for code that asks which key
    // the player pressed (rebinding); seen in KeysPressed() during the next frame only.
    void PressKey(std::string_view keyName);
    // The same for a pad's button (by its name, "A", "Right Shoulder"): PadButtonsPressed().
    void PressPadButton(std::string_view buttonName);

    void Update();

    [[nodiscard]] ButtonState GetButtonState(std::string_view name) const;
    [[nodiscard]] bool GetButtonDown(std::string_view name) const { return GetButtonState(name) == ButtonState::Down; }
    [[nodiscard]] bool GetButtonUp(std::string_view name) const { return GetButtonState(name) == ButtonState::Up; }
    // Down or Pressed.
    [[nodiscard]] bool GetButton(std::string_view name) const;
    [[nodiscard]] float GetAxis(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>& KeysPressed() const { return _keysPressed; }
    [[nodiscard]] const std::vector<std::string>& PadButtonsPressed() const { return _padPressed; }

private:
    struct Button {
        std::string name;
        bool held = false;
        bool pressLatched = false;
        ButtonState state = ButtonState::Off;
    };
    struct Axis {
        std::string name;
        float value = 0.0f;
    };

    Button& FindOrAddButton(std::string_view name);
    std::vector<Button> _buttons;
    std::vector<Axis> _axes;
    std::vector<std::string> _keysPending;
    std::vector<std::string> _keysPressed;
    std::vector<std::string> _padPending;
    std::vector<std::string> _padPressed;
};

}  // namespace kep

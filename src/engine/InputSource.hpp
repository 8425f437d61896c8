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

    void Update();

    [[nodiscard]] ButtonState GetButtonState(std::string_view name) const;
    [[nodiscard]] bool GetButtonDown(std::string_view name) const { return GetButtonState(name) == ButtonState::Down; }
    [[nodiscard]] bool GetButtonUp(std::string_view name) const { return GetButtonState(name) == ButtonState::Up; }
    // Down or Pressed.
    [[nodiscard]] bool GetButton(std::string_view name) const;
    [[nodiscard]] float GetAxis(std::string_view name) const;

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
};

}  // namespace kep

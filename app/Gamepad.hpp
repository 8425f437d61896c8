#pragma once
// Game controllers through SDL's game-controller API: every pad plugged in (at start or later) is
// opened, and their sticks and buttons join the keyboard's as the game's named buttons and axes.
// The left stick and the d-pad move (Horizontal / Vertical); the buttons follow the pad bindings of
// the settings (PadBindings, "PadBinding.<Action>"), by default:
//
//   A                     Interact          B      Crouch (the flashlight's switch)
//   X                     Action            Y      Inventory
//   left trigger          Run               Start  Pause
#include <SDL.h>

#include <array>
#include <string_view>
#include <vector>

namespace kep {
class InputSource;
class Prefs;
}

namespace kep::app {

// What the pads hold this frame, all of them together.
struct PadState {
    float leftX = 0.0f;  // -1..1, right positive
    float leftY = 0.0f;  // -1..1, up positive (SDL's is down positive)
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};

    // By its PadBindings name ("A", "Left Trigger"); false for a name that is none.
    [[nodiscard]] bool Held(std::string_view name) const;
};

// Adds the pads to what the keyboard already set this frame: a held pad button holds the game's
// button bound to it, a stick past its dead zone sets the axis; nothing while the UI takes typed
// text.
void FeedPad(const PadState& pad, InputSource& input, const Prefs& prefs, bool editingText);
// The pad buttons pressed since `before`, by name, told to the input source (for a settings screen
// waiting to rebind a button).
void ReportPadPresses(const PadState& now, const PadState& before, InputSource& input);

class Gamepads {
  public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Pads plugged in and out.
    void HandleEvent(const SDL_Event& event);
    [[nodiscard]] PadState Read() const;
    [[nodiscard]] std::size_t Count() const { return _pads.size(); }

  private:
    void Open(int deviceIndex);
    bool _ready = false;
    std::vector<SDL_GameController*> _pads;
};

}  // namespace kep::app

#pragma once
// Game controllers through SDL's game-controller API: every pad plugged in (at start or later) is
// opened, and their sticks and buttons join the keyboard's as the game's named buttons and axes.
//
//   left stick, d-pad     Horizontal / Vertical
//   A                     Interact          B      Crouch (the flashlight's switch)
//   X                     Action            Y      Inventory
//   right shoulder, left trigger   Run
//   Start                 Pause
#include <SDL.h>

#include <array>
#include <vector>

namespace kep {
class InputSource;
}

namespace kep::app {

// What the pads hold this frame, all of them together.
struct PadState {
    float leftX = 0.0f;  // -1..1, right positive
    float leftY = 0.0f;  // -1..1, up positive (SDL's is down positive)
    float leftTrigger = 0.0f;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
};

// Adds the pads to what the keyboard already set this frame: a held pad button holds the game's
// button, a stick past its dead zone sets the axis; nothing while the UI takes typed text.
void FeedPad(const PadState& pad, InputSource& input, bool editingText);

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

/*
 * Merges the connected SDL controllers into one pad state and passes it on as the game's input.
 * Gamepads owns the open handles: it opens the pads present at construction, follows later
 * arrivals and removals through HandleEvent, and combines them in Read. FeedPad turns the
 * resulting PadState into held buttons and axes through the bindings in Prefs, while
 * ReportPadPresses compares two states to find new presses.
 */
#include "Gamepad.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/InputSource.hpp"
#include "engine/Log.hpp"
#include "game/flow/KeyBindings.hpp"

namespace kep::app {
namespace {

// A share of the stick's full travel. A push of 0.2 on both axes has length 0.28 and counts, while
// 0.2 on one axis alone does not.
constexpr float kDeadZone = 0.25f;

// SDL's sticks go down to -32768, which divides to just below -1, so the clamp brings it back into
// range.
float Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// PadBindings names the buttons in SDL's order, then the triggers.
static_assert(SDL_CONTROLLER_BUTTON_A == 0 && SDL_CONTROLLER_BUTTON_DPAD_RIGHT == 14);
// In ButtonNames, positions 0 to 14 are SDL's buttons, 15 is the left trigger and 16 the right.
constexpr std::size_t kNamedButtons = 15;

// The name's position in ButtonNames is also the index into `buttons`, so the order of that list
// matters. A trigger counts as held past half its travel.
bool PadState::Held(std::string_view name) const {
    const auto& names = PadBindings::ButtonNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return false;
    const auto index = static_cast<std::size_t>(it - names.begin());
    if (index < kNamedButtons) return buttons[index];
    return (index == kNamedButtons ? leftTrigger : rightTrigger) > 0.5f;
}

void ReportPadPresses(const PadState& now, const PadState& before, InputSource& input) {
    for (std::string_view name : PadBindings::ButtonNames())
        if (now.Held(name) && !before.Held(name)) input.PressPadButton(name);
}

void FeedPad(const PadState& pad, InputSource& input, const Prefs& prefs, bool editingText) {
    if (editingText) return;
    const auto held = [&](SDL_GameControllerButton b) { return pad.buttons[static_cast<std::size_t>(b)]; };
    // Buttons are only ever set to true here, so one the keyboard already holds is not released by
    // an idle pad.
    for (const KeyBinding& binding : PadBindings::Actions())
        if (pad.Held(PadBindings::ButtonFor(prefs, binding.action))) input.SetButton(binding.action, true);
    float x = pad.leftX, y = pad.leftY;
    // The d-pad replaces the stick with a full push. If opposite directions are held together,
    // right and up win because they are tested last.
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -1.0f;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 1.0f;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = -1.0f;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP)) y = 1.0f;
    // The dead zone on the stick's length, so a diagonal is not cut to one axis.
    if (std::sqrt(x * x + y * y) > kDeadZone) {
        // Both axes are written together, so a stick past the dead zone also replaces the
        // keyboard's value on the axis it hardly touches.
        input.SetAxis("Horizontal", x);
        input.SetAxis("Vertical", y);
    }
}

Gamepads::Gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("gamepad: not available (") + SDL_GetError() + ")");
        return;
    }
    _ready = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

Gamepads::~Gamepads() {
    for (SDL_GameController* pad : _pads) SDL_GameControllerClose(pad);
    if (_ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // SDL can announce a pad that was present at start-up with an added event as well, so the same
    // device may come here twice.
    if (std::find(_pads.begin(), _pads.end(), pad) != _pads.end()) {
        SDL_GameControllerClose(pad);  // already open: give back the second reference
        return;
    }
    _pads.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("gamepad: ") + (name ? name : "a controller") + " connected");
}

void Gamepads::HandleEvent(const SDL_Event& event) {
    if (!_ready) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // `which` is a device index when a pad is added but an instance id when it is removed, so
        // the pad has to be searched for by id.
        for (auto it = _pads.begin(); it != _pads.end(); ++it) {
            SDL_Joystick* stick = SDL_GameControllerGetJoystick(*it);
            if (stick && SDL_JoystickInstanceID(stick) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                _pads.erase(it);
                Log::Info("gamepad: a controller was unplugged");
                // The erase has invalidated the iterator, so the loop must end here.
                break;
            }
        }
    }
}

// For each stick axis the pad pushed furthest wins: 0.3 on one and -0.8 on another give -0.8. A
// button is down if it is down on any pad, and without pads everything is at rest.
PadState Gamepads::Read() const {
    PadState state;
    for (SDL_GameController* pad : _pads) {
        const float x = Axis(pad, SDL_CONTROLLER_AXIS_LEFTX), y = -Axis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        if (std::abs(x) > std::abs(state.leftX)) state.leftX = x;
        if (std::abs(y) > std::abs(state.leftY)) state.leftY = y;
        state.leftTrigger = std::max(state.leftTrigger, Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.rightTrigger = std::max(state.rightTrigger, Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            state.buttons[static_cast<std::size_t>(b)] =
                state.buttons[static_cast<std::size_t>(b)] ||
                SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
    return state;
}

}  // namespace kep::app

#pragma once
// Player input as characters see it: one InputManager per PlayerID, reading the runtime's
// InputSource (already updated at frame start, so every reader in a frame sees the same states).
// Player "Player1" reads the buttons "Run", "Interact", "Crouch", "Action", "Pause", "Inventory"
// and the axes "Horizontal", "Vertical"; any other player reads "<PlayerID>_Run" and so on.
//
// Reads are live rather than copied once a frame, so no Update ordering between the manager and
// the characters can make a reader see last frame's input.
#include <optional>
#include <string>

#include "engine/InputSource.hpp"
#include "engine/Runtime.hpp"
#include "engine/Vec.hpp"

namespace kep {

class InputManager;
template <class T>
class TypeBuilder;

// One named button of an InputManager. Off while the manager's input detection is off.
class InputButton {
  public:
    InputButton(const InputManager& owner, std::string buttonID)
        : _owner(&owner), _buttonID(std::move(buttonID)) {}
    InputButton(const InputButton&) = delete;
    InputButton& operator=(const InputButton&) = delete;

    [[nodiscard]] ButtonState State() const;
    [[nodiscard]] bool IsOff() const { return State() == ButtonState::Off; }
    // The one frame the button goes down.
    [[nodiscard]] bool IsDown() const { return State() == ButtonState::Down; }
    // Held, after its down frame.
    [[nodiscard]] bool IsPressed() const { return State() == ButtonState::Pressed; }
    // The one frame the button comes up.
    [[nodiscard]] bool IsUp() const { return State() == ButtonState::Up; }
    // Down or Pressed.
    [[nodiscard]] bool IsHeld() const {
        const ButtonState s = State();
        return s == ButtonState::Down || s == ButtonState::Pressed;
    }

    // "Run", "Interact", ...: the name without the player prefix.
    [[nodiscard]] const std::string& ButtonID() const { return _buttonID; }

    // For scripted or AI-driven characters and tests: the button reads `state` (input detection
    // still applies) until the forced state is cleared.
    void ForceState(ButtonState state) { _forced = state; }
    void ClearForcedState() { _forced.reset(); }

  private:
    const InputManager* _owner;
    std::string _buttonID;
    std::optional<ButtonState> _forced;
    // The InputSource name, rebuilt when the owner's PlayerID changes.
    mutable std::string _sourceName;
    mutable std::string _sourcePlayer;
};

class InputManager : public Behaviour {
  public:
    std::string PlayerID = "Player1";
    // Off: every button reads Off and the movement is zero (cut-scenes, endings).
    bool InputDetectionActive = true;

    InputButton RunButton{*this, "Run"};
    InputButton InteractButton{*this, "Interact"};
    InputButton CrouchButton{*this, "Crouch"};
    InputButton ActionButton{*this, "Action"};
    InputButton PauseButton{*this, "Pause"};
    InputButton InventoryButton{*this, "Inventory"};

    // The axes "Horizontal" and "Vertical", clamped to length 1; zero while detection is off.
    [[nodiscard]] Vec2 PrimaryMovement() const;

    void SetInputDetectionActive(bool active) { InputDetectionActive = active; }

    // For scripted characters and tests: PrimaryMovement returns `movement` (clamped to length 1,
    // detection still applies) until the override is released.
    void ForceMovement(Vec2 movement) { _forcedMovement = movement; }
    void ReleaseForcedMovement() { _forcedMovement.reset(); }

    // "Run" for Player1, "<PlayerID>_Run" for anyone else.
    [[nodiscard]] std::string SourceName(const std::string& id) const;

    static void Reflect(TypeBuilder<InputManager>& t);

  private:
    friend class InputButton;
    [[nodiscard]] const InputSource& Source() const;

    std::optional<Vec2> _forcedMovement;
};

}  // namespace kep

#pragma once
// The pause menu: the Pause button (Esc) or the HUD's touch button stops the world (the game
// manager's pause: time scale 0) and shows the panel; Pause again, or Resume, lets it run. The
// panel's buttons answer pointer input, which does not depend on scaled time. Quit goes back to the
// start screen with time running again. The player's input is off while paused. Nothing pauses over the death screen or a dead player.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class InputManager;

class PauseMenuController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<PauseMenuController>& t);

    // Kept switched off in the scene.
    Ref<SceneObject> Panel;

    void Pause();
    void Resume();
    void TogglePause();
    void QuitToStartScreen();

    [[nodiscard]] bool Paused() const { return _paused; }

    void Update() override;
    void OnDisable() override;

  private:
    [[nodiscard]] bool PlayerDead() const;
    [[nodiscard]] InputManager* PlayerInput() const;

    bool _paused = false;
    float _timeScaleBefore = 1.0f;  // without a game manager
    Ref<InputManager> _playerInput;
    bool _inputWasActive = true;
};

}  // namespace kep

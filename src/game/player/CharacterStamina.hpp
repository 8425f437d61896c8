#pragma once
// The player's stamina budget for running. Holding run while moving spends staminaReductionBy a
// second; at 0 the run ability loses its permission and the run stops. With autoRecover, stamina
// comes back at recoveryRate a second once the run button is released (not while it is still held
// after a run), and running is permitted again only once stamina is above kRunThreshold. Stamina
// never exceeds maxStamina, neither by recovery nor by items.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Character;
class CharacterController2D;
class CharacterRun;
class InputManager;
class StaminaBarUI;

class CharacterStamina : public Behaviour {
  public:
    // Above this (not at it) the run ability is permitted again after exhaustion.
    static constexpr float kRunThreshold = 0.3f;
    // Controller velocity components within this of zero count as standing still.
    static constexpr float kMovingEpsilon = 0.002f;

    float maxStamina = 0.0f;
    float startingStamina = 0.0f;
    float staminaReductionBy = 0.1f;
    bool autoRecover = false;
    float recoveryRate = 0.0f;

    [[nodiscard]] float Stamina() const { return stamina; }
    // Stores the value as given and shows it on the bar.
    void SetStamina(float value);

    // One frame of running (no lower clamp: the next frame's exhaustion check puts it at 0).
    void ConsumeStamina();
    // One frame of recovery, up to maxStamina.
    void RecoverStamina();
    // Adds `amount`, up to maxStamina: the entry point for items.
    void ReceiveStamina(float amount);
    [[nodiscard]] bool RecoveryPaused() const { return pauseRecovery; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<CharacterStamina>& t);

  private:
    void ShowValue();
    void PermitRunIfRecovered();

    float stamina = 0.0f;
    bool pauseRecovery = false;
    Ref<StaminaBarUI> _bar;
    Ref<Character> _character;
    Ref<CharacterRun> _run;
    Ref<CharacterController2D> _controller;
    Ref<InputManager> _inputManager;
};

}  // namespace kep

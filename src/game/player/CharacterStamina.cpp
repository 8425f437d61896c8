/*
 * Runs a per-frame budget that takes the run ability's permission away at zero and gives it back
 * after enough recovery. Each update first handles exhaustion, then spending, then recovery, and
 * each change of the value is pushed to the bar. pauseRecovery links spending to recovery: a
 * spending frame sets it, and only the release of the run button clears it.
 */
#include "game/player/CharacterStamina.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterRun.hpp"
#include "framework/character/InputManager.hpp"
#include "game/player/StaminaBarUI.hpp"

namespace kep {

void CharacterStamina::SetStamina(float value) {
    stamina = value;
    ShowValue();
}

void CharacterStamina::ShowValue() {
    if (StaminaBarUI* bar = _bar.Get()) bar->UpdateUI(stamina);
}

// Permission is only ever granted here, never withdrawn. Recovering from 0 at a rate of 0.1 a
// second, running stays blocked for about 3 seconds, until the value passes 0.3.
void CharacterStamina::PermitRunIfRecovered() {
    if (stamina > kRunThreshold)
        if (CharacterRun* run = _run.Get()) run->PermitAbility(true);
}

void CharacterStamina::ConsumeStamina() {
    stamina -= staminaReductionBy * GetRuntime().GetTime().deltaTime;
    ShowValue();
}

void CharacterStamina::RecoverStamina() {
    // Clamped here so neither the bar nor a save ever shows more than the maximum.
    stamina = std::min(stamina + recoveryRate * GetRuntime().GetTime().deltaTime, maxStamina);
    ShowValue();
    PermitRunIfRecovered();
}

void CharacterStamina::ReceiveStamina(float amount) {
    stamina = std::min(stamina + amount, maxStamina);
    ShowValue();
    PermitRunIfRecovered();
}

void CharacterStamina::OnEnable() {
    Runtime& runtime = GetRuntime();
    _inputManager = runtime.FindObjectOfType<InputManager>();
    // The bar is looked up and given its range only while none is known, so enabling again does
    // not repeat the search.
    if (!_bar) {
        _bar = runtime.FindObjectOfType<StaminaBarUI>();
        if (StaminaBarUI* bar = _bar.Get()) bar->UpdateUI(stamina, maxStamina);
    }
}

void CharacterStamina::Start() {
    _character = GetComponentInParent<Character>(true);
    _run = GetComponent<CharacterRun>();
    _controller = GetComponent<CharacterController2D>();
    // The character's own input manager replaces the one OnEnable found by searching the scene;
    // without a linked one the earlier find stays.
    if (Character* character = _character.Get())
        if (InputManager* input = character->LinkedInputManager()) _inputManager = input;
    if (!_bar) _bar = GetRuntime().FindObjectOfType<StaminaBarUI>();
    SetStamina(startingStamina);
    if (StaminaBarUI* bar = _bar.Get()) bar->UpdateUI(stamina, maxStamina);
}

void CharacterStamina::Update() {
    InputManager* input = _inputManager.Get();
    const ButtonState runState = input ? input->RunButton.State() : ButtonState::Off;

    // Checked before spending, so an overshoot lasts until the next update: 0.001 left minus 0.1 *
    // 0.02 gives -0.001, which is set to 0 here. The run is also stopped, since it may still be in
    // progress when the permission goes.
    if (stamina <= 0.0f) {
        SetStamina(0.0f);
        if (CharacterRun* run = _run.Get()) {
            run->PermitAbility(false);
            run->RunStop();
            run->ResetInput();
        }
    }

    if (stamina > 0.0f && runState == ButtonState::Pressed) {
        const CharacterController2D* controller = _controller.Get();
        const Vec2 velocity = controller ? controller->Velocity() : Vec2{};
        // Holding the button while standing still costs nothing: a velocity of (0.001, 0) is
        // ignored, (0.003, 0) spends.
        if (std::fabs(velocity.x) > kMovingEpsilon || std::fabs(velocity.y) > kMovingEpsilon) {
            pauseRecovery = true;
            ConsumeStamina();
        }
    }

    // The release frame clears the pause and falls through, so recovery can begin in that same
    // frame.
    if (runState == ButtonState::Up)
        pauseRecovery = false;
    else if (pauseRecovery)
        return;

    // The button test still matters with no pause set: someone holding run without having moved
    // neither spends nor recovers.
    if (autoRecover && stamina < maxStamina && runState != ButtonState::Pressed) RecoverStamina();
}

void CharacterStamina::Reflect(TypeBuilder<CharacterStamina>& t) {
    t.Field("maxStamina", &CharacterStamina::maxStamina);
    t.Field("startingStamina", &CharacterStamina::startingStamina);
    t.Field("staminaReductionBy", &CharacterStamina::staminaReductionBy);
    t.Field("autoRecover", &CharacterStamina::autoRecover);
    t.Field("recoveryRate", &CharacterStamina::recoveryRate);
    t.Operation("ReceiveStamina", &CharacterStamina::ReceiveStamina);
    t.Operation("SetStamina", &CharacterStamina::SetStamina);
}

}  // namespace kep

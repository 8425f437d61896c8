/*
 * Runs a one-shot ending in two stages. ActivateTransition does the immediate work in a single
 * call and then starts the Delayed routine, which raises the second hook later. The _activated
 * flag guards the entry and nothing here clears it. The player and its controller are looked up on
 * first need and kept. Each optional reference is tested before use, so an ending with no camera
 * rig, feedback or player still goes on to both hooks.
 */
#include "game/flow/KepEndTransition.hpp"

#include "engine/Log.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/InputManager.hpp"
#include "framework/managers/FeedbackPlayer.hpp"
#include "framework/managers/LevelManager.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepGameManager.hpp"
#include "render/Camera.hpp"
#include "render/CameraFollow.hpp"

namespace kep {

void KepEndTransition::Reflect(TypeBuilder<KepEndTransition>& t) {
    t.Field("virtualCamera", &KepEndTransition::virtualCamera);
    t.Field("UICamera", &KepEndTransition::UICamera);
    t.Field("newFollowTarget", &KepEndTransition::newFollowTarget);
    t.Field("popupDelay", &KepEndTransition::popupDelay);
    t.Field("EndingFeedback", &KepEndTransition::EndingFeedback);
    t.Field("OnGameEnd", &KepEndTransition::OnGameEnd);
    t.Field("OnGameEndDelayed", &KepEndTransition::OnGameEndDelayed);
    // Raises names only OnGameEnd, the hook invoked inside the call itself; OnGameEndDelayed comes
    // from the routine, after the call has returned.
    t.Operation("ActivateTransition", &KepEndTransition::ActivateTransition).Raises({"OnGameEnd"});
}

void KepEndTransition::Start() {
    if (FeedbackPlayer* feedback = EndingFeedback.Get()) feedback->Initialization(&GetObject());
}

Character* KepEndTransition::Player() {
    // Only a found player is remembered: after a failed lookup the next call asks the game manager
    // again and logs the error again.
    if (!_player) {
        KepGameManager* gm = KepGameManager::Instance();
        _player = Ref<Character>(gm ? gm->PlayerCharacter() : nullptr);
        if (!_player) Log::Error("No Player with Character Component found!");
    }
    return _player.Get();
}

void KepEndTransition::ActivateTransition() {
    if (_activated) return;
    // Set before the other steps, so an activation that comes back in from an OnGameEnd listener
    // returns at once instead of starting a second sequence.
    _activated = true;
    if (Character* player = Player()) {
        if (InputManager* input = player->GetObject().GetComponentInChildren<InputManager>(true))
            input->SetInputDetectionActive(false);
        if (!_controller) _controller = Ref<CharacterController2D>(player->GetObject().GetComponent<CharacterController2D>());
        if (CharacterController2D* controller = _controller.Get()) controller->SetMovement({0.0f, 0.0f});
        player->ConditionState.ChangeState(ConditionStates::Paused);
        player->MovementState.ChangeState(MovementStates::Idle);
    }
    // The enemies stop where they are: nothing strikes the player during the sequence.
    if (LevelManager* level = LevelManager::Current()) level->FreezeCharacters(FreezeReasons::Ending);
    if (CameraFollow* rig = virtualCamera.Get()) rig->SetFollowTarget(newFollowTarget.Get());
    if (FeedbackPlayer* feedback = EndingFeedback.Get()) feedback->PlayFeedbacks(GetObject().GetTransform().Position());
    OnGameEnd.Invoke();
    // Started last, so popupDelay begins to count after the OnGameEnd call.
    StartRoutine(Delayed(popupDelay));
}

Routine KepEndTransition::Delayed(float seconds) {
    // A zero delay still waits a frame, so OnGameEndDelayed always follows OnGameEnd's frame.
    if (seconds > 0.0f)
        co_await Wait(seconds);
    else
        co_await NextFrame();
    OnGameEndDelayed.Invoke();
}

}  // namespace kep

/*
 * Turns an enemy towards a heard noise. Initialization gathers the components and a starting
 * direction, entering the state computes the direction to the noise marker, and each perform
 * passes it to the controller and the marker to the pathfinder through LookAt.
 */
#include "game/ai/actions/AIActionFaceToNoiseTargetInRadius2D.hpp"

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/noise/AINoiseBrain.hpp"

namespace kep {

void AIActionFaceToNoiseTargetInRadius2D::Initialization() {
    _controller = GetComponentInParent<CharacterController2D>(true);
    _character = enemyai::FindCharacter(*this);
    _orientation2D = _character ? _character->FindAbility<CharacterOrientation2D>() : nullptr;
    _characterPathfinder2D = GetComponentInParent<CharacterPathfinder2D>(true);
    // Looked up on this object only, unlike the controller and pathfinder, which may sit on a
    // parent.
    _noiseBrain = GetComponent<AINoiseBrain>();
    // Without an orientation the character faces right, as orientations do by default.
    const bool right = !_orientation2D || _orientation2D->IsFacingRight();
    _direction = right ? Vec2::Right() : Vec2::Left();
}

void AIActionFaceToNoiseTargetInRadius2D::OnEnterState() {
    AIAction::OnEnterState();
    AINoiseBrain* noiseBrain = _noiseBrain.Get();
    Transform* target = noiseBrain ? noiseBrain->NoiseTarget.Get() : nullptr;
    // With no marker the old direction stays, either the initial facing or that of the last entry,
    // and LookAt goes on applying it.
    if (!target) {
        Log::Error("Target to look at is null");
        return;
    }
    // A marker 3 right and 4 up gives (0.6, 0.8); z is dropped before the length is taken.
    _direction = NormalizeOrZero((target->Position() - GetTransform().Position()).xy());
}

void AIActionFaceToNoiseTargetInRadius2D::PerformAction() {
    LookAt();
}

void AIActionFaceToNoiseTargetInRadius2D::LookAt() {
    if (CharacterController2D* controller = _controller.Get()) {
        controller->CurrentDirection = _direction;
        controller->ResetMovement();
    }
    CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get();
    AINoiseBrain* noiseBrain = _noiseBrain.Get();
    if (pathfinder && noiseBrain) pathfinder->SetNewDestination(noiseBrain->NoiseTarget.Get());
}

void AIActionFaceToNoiseTargetInRadius2D::Reflect(TypeBuilder<AIActionFaceToNoiseTargetInRadius2D>& t) {
    t.Base<AIAction>();
    t.Operation("LookAt", &AIActionFaceToNoiseTargetInRadius2D::LookAt);
}

}  // namespace kep

/*
 * Steers an enemy's pathfinder at the noise brain's own marker while the state runs.
 * Initialization caches the brain and the pathfinder, state entry moves the marker, performing
 * hands it to the pathfinder, and exit takes the destination away again. Entry and perform are
 * linked through that marker alone.
 */
#include "game/ai/actions/AIActionPathfindMoveToNoisePosition2D.hpp"

#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/NoiseManager.hpp"

namespace kep {

void AIActionPathfindMoveToNoisePosition2D::Initialization() {
    _noiseBrain = GetComponent<AINoiseBrain>();
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
}

void AIActionPathfindMoveToNoisePosition2D::OnEnterState() {
    AIAction::OnEnterState();
    AINoiseBrain* noiseBrain = _noiseBrain.Get();
    NoiseManager* manager = NoiseManager::Instance.Get();
    Transform* global = manager ? manager->noiseLocation.Get() : nullptr;
    // With no brain, manager or global marker the copy is skipped, so the walk goes to wherever
    // the brain's marker already stood. The hook below fires either way.
    if (noiseBrain && global) {
        if (Transform* own = noiseBrain->NoiseTarget.Get()) own->SetPosition(global->Position());
    }
    onTargetDetected.Invoke();
}

void AIActionPathfindMoveToNoisePosition2D::OnExitState() {
    AIAction::OnExitState();
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(nullptr);
}

void AIActionPathfindMoveToNoisePosition2D::PerformAction() {
    CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get();
    AINoiseBrain* noiseBrain = _noiseBrain.Get();
    if (!pathfinder || !noiseBrain) return;
    // A brain without a marker passes null here, the same value that exit uses to clear the
    // destination.
    pathfinder->SetNewDestination(noiseBrain->NoiseTarget.Get());
}

void AIActionPathfindMoveToNoisePosition2D::Reflect(TypeBuilder<AIActionPathfindMoveToNoisePosition2D>& t) {
    t.Base<AIAction>();
    t.Field("onTargetDetected", &AIActionPathfindMoveToNoisePosition2D::onTargetDetected);
}

}  // namespace kep

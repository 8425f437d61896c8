/*
 * One flag links the physics callbacks to the brain: the trigger callbacks write it, and Decide
 * reads it without resetting it, so repeated calls agree until another callback or a state change.
 */
#include "game/ai/decisions/AIDecisionMovementAlertDetection2d.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void AIDecisionMovementAlertDetection2d::Initialization() {
    AIDecision::Initialization();
    _movementDetected = false;
}

void AIDecisionMovementAlertDetection2d::OnEnterState() {
    AIDecision::OnEnterState();
    // Movement felt before the state was entered must not count, so each stay starts from false.
    _movementDetected = false;
}

void AIDecisionMovementAlertDetection2d::OnExitState() {
    AIDecision::OnExitState();
    _movementDetected = false;
}

void AIDecisionMovementAlertDetection2d::OnTriggerEnter2D(Collider2D& other) {
    // Other layers leave the flag as it was.
    if (_footStepCollider.Contains(other.GetObject().Layer())) _movementDetected = true;
}

void AIDecisionMovementAlertDetection2d::OnTriggerExit2D(Collider2D& /*other*/) {
    _movementDetected = false;
}

void AIDecisionMovementAlertDetection2d::Reflect(TypeBuilder<AIDecisionMovementAlertDetection2d>& t) {
    t.Base<AIDecision>();
    t.Field("_footStepCollider", &AIDecisionMovementAlertDetection2d::_footStepCollider);
}

}  // namespace kep

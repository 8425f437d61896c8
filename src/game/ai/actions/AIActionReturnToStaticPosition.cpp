#include "game/ai/actions/AIActionReturnToStaticPosition.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterMovement.hpp"
#include "game/ai/EnemyAiSupport.hpp"
#include "game/navigation/CharacterPathfinder2D.hpp"

namespace kep {

void AIActionReturnToStaticPosition::Initialization() {
    _characterMovement = enemyai::FindAbility<CharacterMovement>(*this);
    _characterPathfinder2D = enemyai::FindAbility<CharacterPathfinder2D>(*this);
    if (!_characterPathfinder2D) enemyai::WarnMissingPathfinder(*this, "AIActionReturnToStaticPosition");
    // The post is where the enemy stands now. That is the character (the brain's parent when the brain
    // sits on a child of it); the parent itself would be a grouping object when the brain is on the
    // character's own object.
    const Character* character = enemyai::FindCharacter(*this);
    const Vec3 post = character ? character->GetTransform().Position() : GetTransform().Position();
    if (!_initialTransformPoint)
        _initialTransformPoint = GetRuntime().CreateObject(kMarkerName).GetTransform();
    _initialTransformPoint->SetPosition(post);
}

void AIActionReturnToStaticPosition::OnEnterState() {
    AIAction::OnEnterState();
    onBackToIdle.Invoke();
}

void AIActionReturnToStaticPosition::PerformAction() {
    Move();
}

void AIActionReturnToStaticPosition::Move() {
    if (CharacterPathfinder2D* pathfinder = _characterPathfinder2D.Get())
        pathfinder->SetNewDestination(_initialTransformPoint.Get());
}

void AIActionReturnToStaticPosition::Reflect(TypeBuilder<AIActionReturnToStaticPosition>& t) {
    t.Base<AIAction>();
    t.Field("onBackToIdle", &AIActionReturnToStaticPosition::onBackToIdle);
    t.Operation("Move", &AIActionReturnToStaticPosition::Move);
}

}  // namespace kep

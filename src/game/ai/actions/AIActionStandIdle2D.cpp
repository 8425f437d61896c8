#include "game/ai/actions/AIActionStandIdle2D.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "game/ai/EnemyAiSupport.hpp"

namespace kep {

void AIActionStandIdle2D::Initialization() {
    _orientation2D = enemyai::FindAbility<CharacterOrientation2D>(*this);
}

void AIActionStandIdle2D::PerformAction() {
    CharacterOrientation2D* orientation = _orientation2D.Get();
    if (!orientation) return;
    if (orientation->CurrentFacingDirection() != orientation->InitialFacingDirection)
        orientation->Face(orientation->InitialFacingDirection);
}

void AIActionStandIdle2D::Reflect(TypeBuilder<AIActionStandIdle2D>& t) {
    t.Base<AIAction>();
}

}  // namespace kep

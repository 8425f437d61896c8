/*
 * Turns a standing character by the clock. State entry stores the time, and performing works out
 * the wanted facing from the seconds passed since then, so no phase or timer is kept between
 * frames and a long frame cannot make the cycle drift.
 */
#include "game/ai/actions/AIActionStandIdle2D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterOrientation2D.hpp"
#include "game/ai/EnemyAiSupport.hpp"

namespace kep {

void AIActionStandIdle2D::Initialization() {
    _orientation2D = enemyai::FindAbility<CharacterOrientation2D>(*this);
}

void AIActionStandIdle2D::OnEnterState() {
    AIAction::OnEnterState();
    _enteredAt = GetRuntime().GetTime().time;
}

FacingDirections AIActionStandIdle2D::FacingAfter(double elapsed, FacingDirections initial) const {
    // A negative or non-finite length in the data means no turning rather than a stuck or NaN cycle.
    if (!(turnEvery > 0.0f) || !(turnFor > 0.0f) || !std::isfinite(turnEvery) || !std::isfinite(turnFor))
        return initial;
    // Summing as doubles keeps two large finite floats from overflowing. With turnEvery 3 and
    // turnFor 2 the cycle is 5: at 4 seconds the remainder 4 gives turnTo, at 6 seconds the
    // remainder 1 gives the initial facing.
    const double cycle = static_cast<double>(turnEvery) + static_cast<double>(turnFor);
    return std::fmod(std::max(elapsed, 0.0), cycle) < static_cast<double>(turnEvery) ? initial : turnTo;
}

void AIActionStandIdle2D::PerformAction() {
    CharacterOrientation2D* orientation = _orientation2D.Get();
    if (!orientation) return;
    const FacingDirections wanted =
        FacingAfter(GetRuntime().GetTime().time - _enteredAt, orientation->InitialFacingDirection);
    // Face is called only when the facing differs, not on each perform.
    if (orientation->CurrentFacingDirection() != wanted) orientation->Face(wanted);
}

void AIActionStandIdle2D::Reflect(TypeBuilder<AIActionStandIdle2D>& t) {
    t.Base<AIAction>();
    t.Field("turnEvery", &AIActionStandIdle2D::turnEvery);
    t.Field("turnFor", &AIActionStandIdle2D::turnFor);
    t.Field("turnTo", &AIActionStandIdle2D::turnTo);
}

}  // namespace kep

#pragma once
// Walks between waypoints: heads for the current one, and once there waits `delay` seconds and picks
// the next at random among all of them (possibly the same). The wait outlives the patrol state: a
// patrol left and re-entered mid-wait still gets its next point when the wait ends. Code may hand
// the patrol its points after initialisation: the first perform with points and no current one
// heads for the first.
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Transform;
class CharacterPathfinder2D;

class AIActionPathfindPatrol2D : public AIAction {
  public:
    std::vector<Ref<Transform>> waypoints;
    float delay = 0.0f;
    // Run-time: the point being walked to.
    Ref<Transform> currentWaypoint;

    void Initialization() override;
    void PerformAction() override;
    [[nodiscard]] WarmList MemoryToWarm() const override;
    void OnDisable() override;

    void SetPatrolTarget();
    // The wait at a reached point, then the pick of the next one.
    Routine GetRandomPositionInRoom();

    [[nodiscard]] bool IsWaiting() const { return static_cast<bool>(_waitRoutine) || _waitStarting; }

    static void Reflect(TypeBuilder<AIActionPathfindPatrol2D>& t);

  protected:
    Ref<CharacterPathfinder2D> _characterPathfinder2D;
    RoutineHandle _waitRoutine;

  private:
    bool _waitStarting = false;
};

}  // namespace kep

#pragma once
// Wanders between the scene's EnemyPoints: walks to one, rests `restDuration` seconds there (not on
// the very first arrival), picks another at random (possibly the same), re-planning every
// `repathRate` seconds.
#include <vector>

#include "engine/Object.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Character;
class CharacterController2D;
class CharacterMovement;
class CharacterOrientation2D;
class CharacterPathfinder2D;
class EnemyPoints;

class AIActionWanderAI2D : public AIAction {
  public:
    float restDuration = 2.0f;
    float stoppingDistance = 0.0f;
    float repathRate = 1.0f;
    // Run-time: every EnemyPoints of the scene at initialisation, and the index walked to.
    std::vector<Ref<EnemyPoints>> waypoints;
    int currentWaypoint = 0;
    float _restTimer = 0.0f;
    float currentRate = 0.0f;

    void Initialization() override;
    void PerformAction() override;
    [[nodiscard]] WarmList MemoryToWarm() const override;
    void Move();

    static void Reflect(TypeBuilder<AIActionWanderAI2D>& t);

  protected:
    Ref<CharacterController2D> _controller;
    Ref<Character> _character;
    Ref<CharacterOrientation2D> _orientation2D;
    Ref<CharacterMovement> _characterMovement;
    Ref<CharacterPathfinder2D> _characterPathfinder2D;

  private:
    void PickWaypoint();
};

}  // namespace kep

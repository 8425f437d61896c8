/*
 * Declares an AI action whose components are cached once in Initialization and whose work is done
 * by an overridable LookAt.
 */
#pragma once
// Turns towards the brain's target every perform, without moving.
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "framework/ai/AIAction.hpp"

namespace kep {

class Character;
class CharacterController2D;
class CharacterMovement;
class CharacterOrientation2D;

class AIActionFaceToTargetInRadius2D : public AIAction {
  public:
    void Initialization() override;
    void PerformAction() override;
    // PerformAction does nothing but call this, so an override replaces the whole turn.
    virtual void LookAt();

    [[nodiscard]] Vec2 Direction() const { return _direction; }

    static void Reflect(TypeBuilder<AIActionFaceToTargetInRadius2D>& t);

  protected:
    Ref<CharacterController2D> _controller;
    Ref<Character> _character;
    Ref<CharacterOrientation2D> _orientation2D;
    Ref<CharacterMovement> _characterMovement;
    // Holds the last computed direction; Initialization replaces this default.
    Vec2 _direction{1.0f, 0.0f};
};

}  // namespace kep

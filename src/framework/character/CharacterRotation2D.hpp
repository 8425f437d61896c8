#pragma once
// Turns a model (MovementRotatingModel, else the character's CharacterModel; nothing when neither
// is set, though the angle is still tracked) so that its +x axis points where the character looks.
// Use a child object as the model: turning the object that carries the body re-places the body.
// Priority: ForcedRotation, then the weapon/aim direction (RotateToFaceWeaponDirection and a
// direction given), then the controller's direction (RotateToFaceMovementDirection).
#include "engine/MathUtil.hpp"
#include "engine/Object.hpp"
#include "engine/Vec.hpp"
#include "framework/character/CharacterAbility.hpp"

namespace kep {

class CharacterRotation2D : public CharacterAbility {
  public:
    Ref<SceneObject> MovementRotatingModel;
    bool RotateToFaceMovementDirection = true;
    bool RotateToFaceWeaponDirection = true;
    bool ForcedRotation = false;
    Vec2 ForcedRotationDirection{1.0f, 0.0f};
    // Off: the model snaps to the target angle.
    bool InterpolateRotation = false;
    // Degrees per second when interpolating.
    float RotationSpeed = 720.0f;

    // The aim direction; the zero vector clears it.
    void SetWeaponDirection(Vec2 direction);
    [[nodiscard]] bool HasWeaponDirection() const { return _hasWeaponDirection; }
    // Degrees from +x, counter-clockwise, in (-180, 180].
    [[nodiscard]] float CurrentRotationAngle() const { return _angle; }

    void SetRotateToFaceMovementDirection(bool on) { RotateToFaceMovementDirection = on; }
    void SetRotateToFaceWeaponDirection(bool on) { RotateToFaceWeaponDirection = on; }

    void Initialization() override;
    void LateProcessAbility() override;
    [[nodiscard]] WarmList MemoryToWarm() const override;

    static void Reflect(TypeBuilder<CharacterRotation2D>& t);

  private:
    [[nodiscard]] SceneObject* Model() const;
    [[nodiscard]] bool TargetDirection(Vec2& out) const;
    void ApplyToModel() const;

    Vec2 _weaponDirection{};
    bool _hasWeaponDirection = false;
    float _angle = 0.0f;
    AngleOfDirection _angleOfTarget;
};

}  // namespace kep

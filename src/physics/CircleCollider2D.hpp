#pragma once
#include "physics/Collider2D.hpp"

namespace kep {

// A disc of `radius`, scaled by the larger of the object's x and y scale.
// A radius that is not positive leaves the collider out of physics, with a warning.
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    void SetRadius(float value);
    [[nodiscard]] ColliderShape2D Shape() const override;
};

}  // namespace kep

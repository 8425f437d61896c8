#pragma once
#include "physics/Collider2D.hpp"

namespace kep {

// A rectangle of `size` (in the object's units, scaled with it), turned with the object.
// A size that is not positive on both axes leaves the collider out of physics, with a warning.
class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1.0f, 1.0f};

    void SetSize(Vec2 value);
    [[nodiscard]] ColliderShape2D Shape() const override;
};

}  // namespace kep

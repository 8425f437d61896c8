/*
 * Supplies an unscaled disc: radius 0.5 at scale (2, 3) is simulated as 1.5.
 */
#include "physics/CircleCollider2D.hpp"

namespace kep {

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    Refresh();
}

ColliderShape2D CircleCollider2D::Shape() const {
    return {ColliderShape2D::Kind::Circle, {}, radius};
}

}  // namespace kep

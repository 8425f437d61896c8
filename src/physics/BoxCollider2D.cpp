/*
 * Supplies the unscaled box that PhysicsBodies scales and halves into a fixture.
 */
#include "physics/BoxCollider2D.hpp"

namespace kep {

void BoxCollider2D::SetSize(Vec2 value) {
    size = value;
    Refresh();
}

ColliderShape2D BoxCollider2D::Shape() const {
    return {ColliderShape2D::Kind::Box, size, 0.0f};
}

}  // namespace kep

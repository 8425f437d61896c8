/*
 * Turns off one layer's collisions with itself at Awake; nothing here turns them back on
 * afterwards.
 */
#include "game/flow/SetPhysicsLayersMatrix.hpp"

#include "engine/TypeRegistry.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

void SetPhysicsLayersMatrix::Reflect(TypeBuilder<SetPhysicsLayersMatrix>&) {}

void SetPhysicsLayersMatrix::Awake() {
    PhysicsWorld::Of(GetRuntime()).SetLayerCollision(Layer, Layer, false);
}

}  // namespace kep

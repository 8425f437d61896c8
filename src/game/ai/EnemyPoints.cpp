/*
 * Gives the marker component a reflection hook that registers nothing.
 */
#include "game/ai/EnemyPoints.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void EnemyPoints::Reflect(TypeBuilder<EnemyPoints>& t) {
    (void)t;
}

}  // namespace kep

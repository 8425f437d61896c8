#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiTypes.hpp"

namespace kep {

void RegisterEnemyActionTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace kep

#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyAiTypes.hpp"

namespace kep {

void RegisterEnemyDecisionTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace kep

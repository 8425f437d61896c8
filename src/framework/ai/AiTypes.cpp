/*
 * Registers the AI's data structs, enums and components with the type registry under text names.
 * The structs and enums are entered ahead of the component they belong to, and the abstract
 * AIAction and AIDecision bases are not entered here.
 */
#include "framework/ai/AiTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/ai/AIBrain.hpp"
#include "framework/ai/AIState.hpp"
#include "framework/ai/ConeOfVision2D.hpp"
#include "framework/ai/PatrolPath.hpp"

namespace kep {

void RegisterAiTypes(TypeRegistry& registry) {
    registry.Struct<AITransition>("AITransition");
    registry.Struct<AIState>("AIState");
    registry.Register<AIBrain>("AIBrain");
    registry.Register<ConeOfVision2D>("ConeOfVision2D");
    // Each name is paired with its enumerator explicitly, so reordering the enum leaves the names
    // correct, but a new enumerator needs its own entry.
    registry.Enum<PatrolPath::CycleOptions>("PatrolPathCycleOptions",
                                            {{"BackAndForth", PatrolPath::CycleOptions::BackAndForth},
                                             {"Loop", PatrolPath::CycleOptions::Loop},
                                             {"OnlyOnce", PatrolPath::CycleOptions::OnlyOnce}});
    registry.Enum<PatrolPath::MovementDirections>(
        "PatrolPathMovementDirections", {{"Ascending", PatrolPath::MovementDirections::Ascending},
                                         {"Descending", PatrolPath::MovementDirections::Descending}});
    registry.Struct<PatrolPathElement>("PatrolPathElement");
    registry.Register<PatrolPath>("PatrolPath");
}

}  // namespace kep

#pragma once
// The enemy overlays, each said with shapes and labels as well as colour:
// - "cones": every enabled cone's fan outlined (solid while it sees someone, dashed while it sees
//   nobody) and a solid ray from the cone to each visible target, labelled "sees NAME".
// - "noise": every playing noise emitter's circle (solid, "noise"), the last noise's place (a cross,
//   "last noise"), and per enemy its hearing circle (dashed) and, once placed, its noise target
//   (a cross on a dashed line from the enemy, "heard").
// - "paths": every pathfinder's current path (dashed, a dot per point), the line to its next
//   waypoint (solid, ring at the point) and its destination (a box, "to NAME").
// - "ai": above each enemy its brain's state and the seconds in it, and "-> NAME" while it has a target.
#include <string>

namespace kep {
class AIBrain;
class Runtime;
}  // namespace kep

namespace kep::app {

void InstallEnemyOverlays(Runtime& runtime);

// "Chase 1.4s -> Player"; "(no state)" before the brain has one.
[[nodiscard]] std::string BrainLabel(const AIBrain& brain);

}  // namespace kep::app

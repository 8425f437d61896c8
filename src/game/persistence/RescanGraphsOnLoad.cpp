/*
 * Turns a "Load" event into one graph scan in LateUpdate: the event only sets a flag, so several
 * loads within a frame still cost a single scan.
 */
#include "game/persistence/RescanGraphsOnLoad.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "pathfinding/PathfindingService.hpp"

namespace kep {

void RescanGraphsOnLoad::Reflect(TypeBuilder<RescanGraphsOnLoad>&) {}

void RescanGraphsOnLoad::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "Load") _scanPending = true;
}

void RescanGraphsOnLoad::LateUpdate() {
    if (!_scanPending) return;
    _scanPending = false;
    if (PathfindingService* service = PathfindingService::Find(GetRuntime())) service->Scan();
}

}  // namespace kep

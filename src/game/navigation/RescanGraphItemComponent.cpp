/*
 * Has the pathfinding service scan its grid graph on request, remembering the graph between calls
 * without owning it.
 */
#include "game/navigation/RescanGraphItemComponent.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "pathfinding/PathfindingService.hpp"

namespace kep {

void RescanGraphItemComponent::RescanGraph() {
    PathfindingService* service = PathfindingService::Find(GetRuntime());
    // The locked pointer keeps the graph alive until the scan returns. An expired one comes back
    // null, which leads to a new lookup.
    std::shared_ptr<GridGraph> graph = _gridGraph.lock();
    if (!graph && service) {
        graph = service->FirstGridGraph();
        _gridGraph = graph;
    }
    if (graph && service) service->Scan(*graph);
}

void RescanGraphItemComponent::Reflect(TypeBuilder<RescanGraphItemComponent>& t) {
    t.Operation("RescanGraph", &RescanGraphItemComponent::RescanGraph);
}

}  // namespace kep

/*
 * Registers the component's grid graph settings with the runtime's pathfinding service and keeps
 * the returned handles, so that the initial scan and the cleanup touch only its own graphs. The
 * manual scan goes through the service and covers all its graphs.
 */
#include "pathfinding/PathfindingGraphs.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "pathfinding/PathfindingService.hpp"

namespace kep {

void PathfindingGraphs::Awake() {
    PathfindingService& service = PathfindingService::Instance(GetRuntime());
    for (const GridGraphSettings& settings : graphs) _added.push_back(service.AddGridGraph(settings));
}

void PathfindingGraphs::Start() {
    if (!scanOnStart) return;
    PathfindingService& service = PathfindingService::Instance(GetRuntime());
    for (const auto& graph : _added) service.Scan(*graph);
}

void PathfindingGraphs::Scan() { PathfindingService::Instance(GetRuntime()).Scan(); }

void PathfindingGraphs::OnDestroy() {
    // Find, unlike Instance, does not create the service, so destroying this object during
    // teardown cannot bring a new one into being.
    if (PathfindingService* service = PathfindingService::Find(GetRuntime())) {
        for (const auto& graph : _added) service->RemoveGraph(*graph);
    }
    _added.clear();
}

void PathfindingGraphs::Reflect(TypeBuilder<PathfindingGraphs>& t) {
    t.Field("graphs", &PathfindingGraphs::graphs);
    t.Field("scanOnStart", &PathfindingGraphs::scanOnStart);
    t.Operation("Scan", &PathfindingGraphs::Scan);
}

}  // namespace kep

#pragma once
// Rebuilds the pathfinding grid when the level's obstacles change (a passage opens or is blocked):
// bind RescanGraph to the scene events that move them.
#include <memory>

#include "engine/Component.hpp"

namespace kep {

class GridGraph;
template <class T>
class TypeBuilder;

class RescanGraphItemComponent : public Behaviour {
public:
    // Scans the first grid graph of the runtime's pathfinding service now (found on first use and
    // kept); complete when it returns. Nothing without a service or a graph.
    void RescanGraph();

    static void Reflect(TypeBuilder<RescanGraphItemComponent>& t);

private:
    // Weak: the graph belongs to the service and goes when its scene does.
    std::weak_ptr<GridGraph> _gridGraph;
};

}  // namespace kep

#pragma once
// The pathfinding package's scene object: declares the level's grid graphs to the runtime's
// PathfindingService when it wakes, scans them at Start (after every object of the scene has built its
// colliders), and takes them away again when destroyed with its scene.
#include <memory>
#include <vector>

#include "engine/Component.hpp"
#include "pathfinding/GridGraph.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PathfindingGraphs : public Behaviour {
public:
    std::vector<GridGraphSettings> graphs;
    bool scanOnStart = true;

    // Rescans every graph of the service (not only these); complete when it returns.
    void Scan();
    // The graphs this component added, in order.
    [[nodiscard]] const std::vector<std::shared_ptr<GridGraph>>& Added() const { return _added; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<PathfindingGraphs>& t);

private:
    std::vector<std::shared_ptr<GridGraph>> _added;
};

}  // namespace kep

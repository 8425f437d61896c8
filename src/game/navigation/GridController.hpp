#pragma once
// Rebuilds a flow field over the level at a fixed interval (first 0.5 s after start, then every
// _wanderInterval seconds) towards a destination picked at random among the scene's EnemyPoints,
// and hands it to its GridDebug for display. A player may pick the destination instead: pressing
// pickButton (when set) makes the picker's position the goal of every rebuild from then on.
//
// A rebuild is skipped with a warning, and the last field stays, when it cannot be made: no
// EnemyPoints (and no picked goal), a cellRadius that is not positive, a grid size below 1 x 1, or a
// destination off the grid. Without a gridDebug the controller logs an error and stays inert.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Transform.hpp"
#include "game/navigation/FlowField.hpp"

namespace kep {

class EnemyPoints;
class GridDebug;
template <class T>
class TypeBuilder;

class GridController : public Behaviour {
  public:
    Vector2Int gridSize{0, 0};
    float cellRadius = 0.5f;
    Ref<GridDebug> gridDebug;
    Ref<Transform> chaseTarget;
    std::vector<Ref<EnemyPoints>> waypoints;
    float _wanderInterval = 2.0f;
    // An input button ("Action") that picks the goal; empty: only EnemyPoints.
    std::string pickButton;
    // Whose position a press picks; empty: the object tagged "Player".
    Ref<Transform> picker;

    // The field built last; null before the first rebuild.
    [[nodiscard]] const FlowField* curFlowField() const { return _built ? &_field : nullptr; }
    [[nodiscard]] int RebuildCount() const { return _rebuilds; }

    void InitializeFlowField();
    // One rebuild now (what the timer calls).
    void UpdateEndGoal();
    // Makes `point` the goal of this and every later rebuild, and rebuilds.
    void PickGoal(Vec2 point);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<GridController>& t);

  private:
    Routine RebuildRoutine();
    [[nodiscard]] Transform* ChooseTarget();

    FlowField _field{0.5f, {0, 0}};
    bool _built = false;
    bool _inert = false;
    int _rebuilds = 0;
    Ref<SceneObject> _goalMarker;
};

}  // namespace kep

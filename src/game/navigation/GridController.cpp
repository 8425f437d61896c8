/*
 * Runs the flow field's build passes and hands the result to the display. Start launches a
 * coroutine that calls UpdateEndGoal on a timer; a button press in Update reaches the same
 * function through PickGoal. UpdateEndGoal makes its checks before it touches _field, so a
 * rejected rebuild leaves the last field and its icons standing. The passes run as grid, cost,
 * integration, flow, and the display draws after them.
 */
#include "game/navigation/GridController.hpp"

#include <cstdio>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/ai/EnemyPoints.hpp"
#include "game/navigation/GridDebug.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

void GridController::Start() {
    if (!gridDebug) {
        Log::Error(GetObject().Path() + ": GridController needs its gridDebug; no flow field is built");
        _inert = true;
        return;
    }
    waypoints.clear();
    // Collected once: a point created later is not added here, and one destroyed later keeps its
    // slot, which is why ChooseTarget tests the reference again.
    for (EnemyPoints* point : GetRuntime().FindObjectsOfType<EnemyPoints>()) waypoints.emplace_back(point);
    StartRoutine(RebuildRoutine());
}

Routine GridController::RebuildRoutine() {
    co_await Wait(0.5f);
    for (;;) {
        UpdateEndGoal();
        // Written as a negation so that NaN also ends the loop. The test follows a rebuild, so an
        // interval of 0 still gives one timed rebuild, and picked goals keep working afterwards.
        if (!(_wanderInterval > 0.0f)) {
            Log::Warning(GetObject().Path() + ": GridController's _wanderInterval must be positive; no further rebuilds");
            co_return;
        }
        co_await Wait(_wanderInterval);
    }
}

void GridController::Update() {
    if (_inert || pickButton.empty() || !GetRuntime().Input().GetButtonDown(pickButton)) return;
    const Transform* who = picker.Get();
    if (!who) {
        if (const SceneObject* player = GetRuntime().FindWithTag("Player")) who = &player->GetTransform();
    }
    if (who) PickGoal(who->Position().xy());
}

void GridController::PickGoal(Vec2 point) {
    if (_inert) return;
    SceneObject* marker = _goalMarker.Get();
    if (!marker) {
        // Not a child: the display clears its own object's children at every rebuild.
        marker = &GetRuntime().CreateObject("FlowGoal");
        _goalMarker = *marker;
    }
    // An existing marker is moved, not replaced, and ChooseTarget prefers it to the waypoints, so
    // the timed rebuilds follow the pick too.
    marker->GetTransform().SetPosition(Vec3(point));
    UpdateEndGoal();
}

Transform* GridController::ChooseTarget() {
    if (SceneObject* marker = _goalMarker.Get()) return &marker->GetTransform();
    if (waypoints.empty()) {
        Log::Warning(GetObject().Path() + ": GridController found no EnemyPoints to aim at; rebuild skipped");
        return nullptr;
    }
    const int index = GetRuntime().GetRandom().Range(0, static_cast<int>(waypoints.size()));
    EnemyPoints* point = waypoints[static_cast<std::size_t>(index)].Get();
    if (!point) {
        Log::Warning(GetObject().Path() + ": GridController's chosen EnemyPoints is gone; rebuild skipped");
        return nullptr;
    }
    return &point->GetTransform();
}

void GridController::InitializeFlowField() {
    _field.Resize(cellRadius, gridSize);
    _field.CreateGrid();
    // The display keeps this raw pointer and copies the size and radius, so it is called after
    // Resize on each rebuild.
    if (GridDebug* debug = gridDebug.Get()) debug->SetFlowField(&_field);
}

void GridController::UpdateEndGoal() {
    if (_inert) return;
    const char* why = nullptr;
    if (!FlowField::IsBuildable(cellRadius, gridSize, &why)) {
        Log::Warning(GetObject().Path() + ": GridController cannot build its flow field (" + why + "); rebuild skipped");
        return;
    }
    Transform* target = ChooseTarget();
    if (!target) return;
    const Vec3 goal = target->Position();
    // An unbuilt field with the new settings answers the bounds question, since _field may still
    // have the old size and must stay intact if the goal is rejected.
    const FlowField probe(cellRadius, gridSize);
    if (!probe.Contains(goal)) {
        char at[64];
        std::snprintf(at, sizeof at, "(%.2f, %.2f)", static_cast<double>(goal.x), static_cast<double>(goal.y));
        Log::Warning(GetObject().Path() + ": GridController's destination " + at + " lies off the grid; rebuild skipped");
        return;
    }
    chaseTarget = target;
    InitializeFlowField();
    _field.CreateCostField(PhysicsWorld::Of(GetRuntime()));
    // The lookup would clamp a point off the grid to an edge cell; the probe above has already
    // ruled that out.
    _field.CreateIntegrationField(_field.GetCellFromWorldOrigin(goal));
    _field.CreateFlowField();
    _built = true;
    ++_rebuilds;
    if (GridDebug* debug = gridDebug.Get()) debug->DrawFlowField();
}

void GridController::OnDestroy() {
    // The display may outlive this component, and its pointer leads into _field, a member that
    // dies with it.
    if (GridDebug* debug = gridDebug.Get()) debug->SetFlowField(nullptr);
}

void GridController::Reflect(TypeBuilder<GridController>& t) {
    t.Field("gridSize", &GridController::gridSize);
    t.Field("cellRadius", &GridController::cellRadius);
    t.Field("gridDebug", &GridController::gridDebug);
    t.Field("_wanderInterval", &GridController::_wanderInterval);
    t.Field("pickButton", &GridController::pickButton);
    t.Field("picker", &GridController::picker);
    t.Operation("UpdateEndGoal", &GridController::UpdateEndGoal);
}

}  // namespace kep

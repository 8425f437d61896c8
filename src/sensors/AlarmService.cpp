/*
 * Keeps one alarm at a time, with who tripped it and how long it has run, and finds a way across
 * waypoints towards that object. StartAlarm sets the state, Update ages it, and StopAlarm ends it
 * on timeout, on a lost tripper, on disabling or on a direct call. Routing keeps no state:
 * RouteToTripper takes positions, Nearest snaps them to waypoints, Neighbours rebuilds the links
 * and Route searches them.
 */
#include "sensors/AlarmService.hpp"

#include <algorithm>
#include <limits>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "pathfinding/PathSearch.hpp"
#include "pathfinding/PathfindingService.hpp"

namespace kep {

AlarmService* AlarmService::Find(const Runtime& runtime) {
    return runtime.FindObjectOfType<AlarmService>();
}

// A second trip while the alarm is on is ignored and leaves tripper and timer alone. The state is
// set before the event, so listeners can already ask for a route to the tripper.
void AlarmService::StartAlarm(SceneObject& tripper) {
    if (IsAlarmOn()) return;
    _on = true;
    _tripper = tripper;
    _elapsed = 0.0f;
    Log::Info("Alarm tripped by " + tripper.Name());
    OnAlarmStarted.Invoke();
}

void AlarmService::StopAlarm() {
    if (!_on) return;
    // Cleared before the event is raised, so a listener that calls StopAlarm again returns at once
    // and the event fires once per alarm.
    _on = false;
    _tripper.Reset();
    _elapsed = 0.0f;
    OnAlarmStopped.Invoke();
}

void AlarmService::Update() {
    if (!_on) return;
    if (!_tripper) {
        StopAlarm();
        return;
    }
    _elapsed += GetRuntime().GetTime().deltaTime;
    // A Duration of zero or less means no time limit.
    if (Duration > 0.0f && _elapsed >= Duration) StopAlarm();
}

void AlarmService::OnDisable() {
    StopAlarm();
}

int AlarmService::Nearest(Vec2 point) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < Waypoints.size(); ++i) {
        const Transform* t = Waypoints[i].Get();
        if (!t) continue;
        const float d = Distance(t->Position().xy(), point);
        // The strict comparison keeps the lower index on a tie; -1 is left when no waypoint is
        // set.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Returns one list per waypoint, by index, with each link entered in both directions. Without a
// grid the lists stay empty, which leaves Route only the case where both ends share a waypoint.
std::vector<std::vector<int>> AlarmService::Neighbours() const {
    const int count = static_cast<int>(Waypoints.size());
    std::vector<std::vector<int>> links(Waypoints.size());
    auto link = [&](int a, int b) {
        if (a == b || a < 0 || b < 0 || a >= count || b >= count) return;
        links[static_cast<std::size_t>(a)].push_back(b);
        links[static_cast<std::size_t>(b)].push_back(a);
    };
    if (RouteGraph == AlarmRouteGraph::Waypoints) {
        for (const AlarmWaypointLink& l : Links) link(l.from, l.to);
        return links;
    }
    const PathfindingService* service = PathfindingService::Find(GetRuntime());
    const std::shared_ptr<GridGraph> graph = service ? service->FirstGridGraph() : nullptr;
    const std::shared_ptr<const GridData> grid = graph ? graph->Snapshot() : nullptr;
    if (!grid) {
        Log::Warning(GetObject().Path() + ": AlarmService routes on the grid graph, but no grid graph is scanned");
        return links;
    }
    // -1 marks a waypoint that is empty or stands on an unwalkable cell; it gets no links.
    std::vector<int> nodes(Waypoints.size(), -1);
    for (std::size_t i = 0; i < Waypoints.size(); ++i) {
        if (const Transform* t = Waypoints[i].Get()) {
            const GridPoint p = grid->WorldToGrid(t->Position().xy());
            if (grid->Walkable(p.x, p.y)) nodes[i] = grid->Index(p.x, p.y);
        }
    }
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            const int na = nodes[static_cast<std::size_t>(a)];
            const int nb = nodes[static_cast<std::size_t>(b)];
            if (na >= 0 && nb >= 0 && LineOfSight(*grid, na, nb)) link(a, b);
        }
    return links;
}

std::vector<Transform*> AlarmService::RouteToTripper(const SceneObject& from) const {
    const SceneObject* tripper = Tripper();
    if (!tripper) return {};
    return Route(from.GetTransform().Position().xy(), tripper->GetTransform().Position().xy());
}

std::vector<Transform*> AlarmService::Route(Vec2 from, Vec2 to) const {
    const int start = Nearest(from);
    const int goal = Nearest(to);
    if (start < 0 || goal < 0) return {};
    if (start == goal) return {Waypoints[static_cast<std::size_t>(start)].Get()};
    // Dijkstra over a handful of waypoints: the plain quadratic form is the clearest.
    const std::vector<std::vector<int>> links = Neighbours();
    const std::size_t n = Waypoints.size();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> previous(n, -1);
    std::vector<bool> done(n, false);
    cost[static_cast<std::size_t>(start)] = 0.0f;
    // With links 0-1 of 3, 1-3 of 4, 0-2 of 5 and 2-3 of 6, a search from 0 to 3 settles 0, 1 and
    // 2; 3 costs 7 through 1, the 11 through 2 is rejected, and the route is 0, 1, 3.
    for (;;) {
        int current = -1;
        for (std::size_t i = 0; i < n; ++i)
            if (!done[i] && cost[i] < std::numeric_limits<float>::infinity() &&
                (current < 0 || cost[i] < cost[static_cast<std::size_t>(current)]))
                current = static_cast<int>(i);
        // Once the goal is the cheapest open waypoint, no later step can shorten its route; -1
        // means the rest is unreachable.
        if (current < 0 || current == goal) break;
        const auto c = static_cast<std::size_t>(current);
        // Marked before the empty check, or an emptied slot would be picked again forever.
        done[c] = true;
        const Transform* from_t = Waypoints[c].Get();
        if (!from_t) continue;
        for (int next : links[c]) {
            const auto nx = static_cast<std::size_t>(next);
            const Transform* to_t = Waypoints[nx].Get();
            if (!to_t || done[nx]) continue;
            const float through = cost[c] + Distance(from_t->Position().xy(), to_t->Position().xy());
            if (through < cost[nx]) {
                cost[nx] = through;
                previous[nx] = current;
            }
        }
    }
    // Start and goal differ here, so a goal without a predecessor was not reached. The start keeps
    // -1, which ends the walk back below.
    if (previous[static_cast<std::size_t>(goal)] < 0) return {};
    std::vector<Transform*> route;
    for (int at = goal; at >= 0; at = previous[static_cast<std::size_t>(at)])
        route.push_back(Waypoints[static_cast<std::size_t>(at)].Get());
    std::reverse(route.begin(), route.end());
    return route;
}

void AlarmWaypointLink::Reflect(TypeBuilder<AlarmWaypointLink>& t) {
    t.Field("from", &AlarmWaypointLink::from);
    t.Field("to", &AlarmWaypointLink::to);
}

void AlarmService::Reflect(TypeBuilder<AlarmService>& t) {
    t.Field("Waypoints", &AlarmService::Waypoints);
    t.Field("Links", &AlarmService::Links);
    t.Field("RouteGraph", &AlarmService::RouteGraph);
    t.Field("Duration", &AlarmService::Duration);
    t.Field("OnAlarmStarted", &AlarmService::OnAlarmStarted);
    t.Field("OnAlarmStopped", &AlarmService::OnAlarmStopped);
    t.Operation("StopAlarm", &AlarmService::StopAlarm);
}

}  // namespace kep

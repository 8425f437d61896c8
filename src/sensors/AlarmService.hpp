#pragma once
// The scene's alarm: one per scene (Find looks it up). Started by naming what tripped it; a start
// while it is on is ignored. It is on until StopAlarm, until Duration seconds (scaled time) have
// passed since it started (0: no limit), or until the tripper is destroyed; OnAlarmStarted and
// OnAlarmStopped run at those edges (lights and sounds hang off them).
//
// Routes run through the level's waypoints, from the waypoint nearest the one asking to the waypoint
// nearest the tripper, shortest by length over the links: the designer's Links (indices into
// Waypoints, both ways) or, with RouteGraph GridGraph, every pair of waypoints with a straight walk
// between them on the first grid graph of the pathfinding service. A route of one point means the
// two are close (they share their nearest waypoint); an empty route means there is no way (or no
// tripper, or no waypoints).
#include <vector>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"

namespace kep {

class Runtime;
template <class T>
class TypeBuilder;

enum class AlarmRouteGraph { Waypoints, GridGraph };

struct AlarmWaypointLink {
    int from = 0;
    int to = 0;
    static void Reflect(TypeBuilder<AlarmWaypointLink>& t);
};

class AlarmService : public Behaviour {
  public:
    std::vector<Ref<Transform>> Waypoints;
    std::vector<AlarmWaypointLink> Links;
    AlarmRouteGraph RouteGraph = AlarmRouteGraph::Waypoints;
    float Duration = 0.0f;
    Hook OnAlarmStarted;
    Hook OnAlarmStopped;

    // The first active one in the scene, or null.
    [[nodiscard]] static AlarmService* Find(const Runtime& runtime);

    [[nodiscard]] bool IsAlarmOn() const { return _on && _tripper; }
    void StartAlarm(SceneObject& tripper);
    void StopAlarm();
    [[nodiscard]] SceneObject* Tripper() const { return IsAlarmOn() ? _tripper.Get() : nullptr; }
    // Seconds since the alarm started; 0 while off.
    [[nodiscard]] float Elapsed() const { return IsAlarmOn() ? _elapsed : 0.0f; }

    [[nodiscard]] std::vector<Transform*> RouteToTripper(const SceneObject& from) const;
    [[nodiscard]] std::vector<Transform*> Route(Vec2 from, Vec2 to) const;

    void Update() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AlarmService>& t);

  private:
    [[nodiscard]] int Nearest(Vec2 point) const;
    [[nodiscard]] std::vector<std::vector<int>> Neighbours() const;

    bool _on = false;
    Ref<SceneObject> _tripper;
    float _elapsed = 0.0f;
};

}  // namespace kep

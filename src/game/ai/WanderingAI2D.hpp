#pragma once
// A self-contained enemy, without the AI brain: it patrols back and forth along PatrolPath, pauses
// and drifts a little at each end, faces what its sight sensor detects (an object with a 2D
// character controller) and raises the scene's alarm once it has kept it in sight for
// SoundAlarmTime, walks to where it lost sight of it, and while the alarm is on chases along the
// alarm's waypoint route towards whoever tripped it. Moving and turning go through a steering rig.
//
// Each state is a routine; a state ends by starting the next one. At most one state is entered per
// frame (a state entered in a frame that already entered one begins in the next frame), so no chain
// of instant transitions can spin within a frame.
//
// Arrival: a point counts as reached closer than WaypointArriveDistance; at 0 or below, within the
// rig's own ArriveDistance plus a small margin (where the rig stops), so the default still arrives.
// Chase leaves for Patrol as soon as the alarm is off (it ended, or its tripper is gone).
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"

namespace kep {

class AlarmService;
class SteeringRig2D;
class TriggerSensor2D;
template <class T>
class TypeBuilder;

class WanderingAI2D : public Behaviour {
  public:
    static constexpr float kInvestigateSeconds = 5.0f;
    static constexpr float kArriveMargin = 0.01f;

    enum class State { None, Patrol, Pause, Investigate, Chase, Attack };

    Ref<SteeringRig2D> Steering;
    Ref<TriggerSensor2D> Sight;
    std::vector<Ref<Transform>> PatrolPath;
    float WaypointArriveDistance = 0.0f;
    float PauseTime = 0.0f;
    float WanderDistance = 0.0f;
    float SoundAlarmTime = 0.0f;
    bool ascending = true;

    Routine PatrolState();
    Routine PauseState();
    Routine Investigate(Vec3 position);
    Routine Chase();
    Routine AttackState(SceneObject& ToAttack);

    bool attackEnemyIfSpotted();
    bool chaseIfAlarmSounded();
    // -1 for an empty path (or one whose points are all gone).
    [[nodiscard]] int getNearestWaypointIndex() const;
    // A drift on the plane of at most WanderDistance, in a random direction.
    [[nodiscard]] Vec3 wanderVector();

    [[nodiscard]] State CurrentState() const { return _state; }
    [[nodiscard]] static const char* StateName(State state);
    // The object attacked or chased towards; null in the other states.
    [[nodiscard]] SceneObject* CurrentTarget() const { return _target.Get(); }
    // Seconds in the current state.
    [[nodiscard]] float StateTime() const;
    // How many states have been entered so far.
    [[nodiscard]] int EntryCount() const { return _entries; }
    // The patrol point being walked to, or -1.
    [[nodiscard]] int PatrolIndex() const { return _patrolIndex; }
    // The chase route and the index of its next point.
    [[nodiscard]] const std::vector<Ref<Transform>>& ChaseRoute() const { return _route; }
    [[nodiscard]] int RouteIndex() const { return _routeIndex; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<WanderingAI2D>& t);

  private:
    // Waits for the next frame when a state was already entered in this one, then records the entry.
    Routine Enter(State state);
    void Go(Routine next);
    [[nodiscard]] bool Reached(const Transform& point) const;
    [[nodiscard]] float FrameTime() const;
    [[nodiscard]] AlarmService* Alarm() const;
    bool FetchRoute();
    void DrawOverlay() const;

    State _state = State::None;
    std::int64_t _enteredFrame = -1;
    int _entries = 0;
    double _enteredAt = 0.0;
    int _patrolIndex = -1;
    std::vector<Ref<Transform>> _route;
    int _routeIndex = 0;
    Ref<SceneObject> _target;
    Ref<AlarmService> _alarm;  // the scene's, found at start
    bool _warnedEmptyPath = false;
    int _provider = 0;
};

}  // namespace kep

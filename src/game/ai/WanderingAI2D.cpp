/*
 * Drives a wandering enemy as a chain of coroutines, one per state, that share a steering rig, a
 * sight sensor and the alarm. Each state awaits Enter, loops with a wait for the next frame, and
 * leaves by passing its successor to Go and returning. Patrol and Pause alternate until sight
 * leads to Attack or a sounding alarm to Chase. The states dereference Steering without a test, so
 * Start and OnEnable begin patrol only when it is set.
 */
#include "game/ai/WanderingAI2D.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Log.hpp"
#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "physics/CircleCollider2D.hpp"
#include "render/DebugDraw.hpp"
#include "sensors/AlarmService.hpp"
#include "sensors/SteeringRig2D.hpp"
#include "sensors/TriggerSensor2D.hpp"

namespace kep {
namespace {

constexpr Color kIdle{1.0f, 0.82f, 0.25f, 0.95f};
constexpr Color kHunting{1.0f, 0.35f, 0.3f, 1.0f};
constexpr Color kRoute{0.35f, 0.95f, 0.55f, 0.95f};

}  // namespace

const char* WanderingAI2D::StateName(State state) {
    switch (state) {
        case State::Patrol: return "Patrol";
        case State::Pause: return "Pause";
        case State::Investigate: return "Investigate";
        case State::Chase: return "Chase";
        case State::Attack: return "Attack";
        case State::None: break;
    }
    return "(no state)";
}

void WanderingAI2D::Start() {
    if (!Steering) Steering = GetComponentInChildren<SteeringRig2D>();
    if (!Sight) Sight = GetComponentInChildren<TriggerSensor2D>();
    if (!Steering) {
        Log::Error(GetObject().Path() + ": WanderingAI2D needs a SteeringRig2D; it stays where it is");
        return;
    }
    _alarm = AlarmService::Find(GetRuntime());
    if (!_alarm) Log::Warning(GetObject().Path() + ": WanderingAI2D found no AlarmService in the scene; it raises no alarm");
    Go(PatrolState());
}

void WanderingAI2D::OnEnable() {
    // The provider holds a Ref rather than a bare this, so a draw after the component is gone
    // finds null and does nothing.
    _provider = DebugDraw::Of(GetRuntime()).AddProvider("ai", [self = Ref<WanderingAI2D>(this)](DebugDraw&, Runtime&) {
        if (const WanderingAI2D* ai = self.Get()) ai->DrawOverlay();
    });
    // Re-enabled after a start: routines stopped with the disable, so begin again.
    if (HasStarted() && Steering) Go(PatrolState());
}

void WanderingAI2D::OnDisable() {
    DebugDraw::Of(GetRuntime()).RemoveProvider(_provider);
    _provider = 0;
    _state = State::None;
    if (SteeringRig2D* rig = Steering.Get()) {
        rig->ClearDestination();
        rig->ClearFaceTowards();
    }
}

AlarmService* WanderingAI2D::Alarm() const {
    return _alarm.Get();
}

float WanderingAI2D::FrameTime() const {
    return GetRuntime().GetTime().deltaTime;
}

float WanderingAI2D::StateTime() const {
    return _state == State::None ? 0.0f : static_cast<float>(GetRuntime().GetTime().time - _enteredAt);
}

// Ends nothing itself: the calling state must co_return right after, or two loops would steer the
// same rig.
void WanderingAI2D::Go(Routine next) {
    StartRoutine(std::move(next));
}

Routine WanderingAI2D::Enter(State state) {
    // A state that is entered and hands over in frame 10 makes the next one wait here and record
    // frame 11. Until then CurrentState still names the old state.
    if (_enteredFrame == GetRuntime().GetTime().frameCount) co_await NextFrame();
    _enteredFrame = GetRuntime().GetTime().frameCount;
    _enteredAt = GetRuntime().GetTime().time;
    _state = state;
    ++_entries;
    // Attack and Chase set their own target after this call; the other states must not show a
    // stale one.
    if (state != State::Attack && state != State::Chase) _target.Reset();
}

// With WaypointArriveDistance at 0 and a rig ArriveDistance of 0.2, a point counts as reached up
// to 0.21 away. A negative ArriveDistance is taken as 0. The distance includes z.
bool WanderingAI2D::Reached(const Transform& point) const {
    const Vec3 d = point.Position() - GetTransform().Position();
    const float distance = std::sqrt(Dot(d, d));
    if (WaypointArriveDistance > 0.0f) return distance < WaypointArriveDistance;
    const SteeringRig2D* rig = Steering.Get();
    return distance <= (rig ? std::max(rig->ArriveDistance, 0.0f) : 0.0f) + kArriveMargin;
}

// True means Attack has already been started and the caller must return. The first detected
// controller is taken, with no comparison of distances.
bool WanderingAI2D::attackEnemyIfSpotted() {
    const TriggerSensor2D* sight = Sight.Get();
    if (!sight) return false;
    const std::vector<CharacterController2D*> seen = sight->GetDetectedByComponent<CharacterController2D>();
    if (seen.empty()) return false;
    Go(AttackState(seen.front()->GetObject()));
    return true;
}

bool WanderingAI2D::chaseIfAlarmSounded() {
    const AlarmService* alarm = Alarm();
    if (!alarm || !alarm->IsAlarmOn()) return false;
    Go(Chase());
    return true;
}

int WanderingAI2D::getNearestWaypointIndex() const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    const Vec3 here = GetTransform().Position();
    for (std::size_t i = 0; i < PatrolPath.size(); ++i) {
        const Transform* point = PatrolPath[i].Get();
        if (!point) continue;
        const Vec3 d = point->Position() - here;
        const float distance = Dot(d, d);
        // Squared distances order the points just as real ones do, without a root. Strict less
        // keeps the lower index on a tie: squares 9, 4, 4 give index 1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

Vec3 WanderingAI2D::wanderVector() {
    Random& random = GetRuntime().GetRandom();
    const float a = random.Range(-1.0f, 1.0f);
    const float b = random.Range(-1.0f, 1.0f);
    // Both plane axes: the game's plane is x-y.
    const Vec3 v{a, b, 0.0f};
    const float length = std::sqrt(Dot(v, v));
    if (length <= kNormalizeEpsilon) return Vec3::Zero();
    // A draw of (0.3, 0.4) has length 0.5, so a WanderDistance of 2 multiplies it by 4 and gives
    // (1.2, 1.6), which is 2 long.
    return v * (WanderDistance / length);
}

Routine WanderingAI2D::PatrolState() {
    co_await Enter(State::Patrol);
    SteeringRig2D& rig = *Steering;
    // Each entry resumes at the nearest point, not where the last patrol broke off; ascending is
    // kept, so the direction survives.
    _patrolIndex = getNearestWaypointIndex();
    if (_patrolIndex < 0 && !_warnedEmptyPath) {
        Log::Warning(GetObject().Path() + ": WanderingAI2D has no PatrolPath points; it stands guard");
        _warnedEmptyPath = true;
    }
    for (;;) {
        // Sight comes before the alarm, and the short circuit lets only one of them start a state.
        if (attackEnemyIfSpotted() || chaseIfAlarmSounded()) co_return;
        const int count = static_cast<int>(PatrolPath.size());
        const Transform* next = _patrolIndex >= 0 && _patrolIndex < count
                                    ? PatrolPath[static_cast<std::size_t>(_patrolIndex)].Get()
                                    : nullptr;
        if (!next) {
            // No path, or the point was destroyed: stand, or walk on from the nearest point left.
            _patrolIndex = getNearestWaypointIndex();
            rig.ClearDestination();
            rig.ClearFaceTowards();
            // Without this wait an empty path would loop forever within one frame.
            co_await NextFrame();
            continue;
        }
        rig.SetDestination(const_cast<Transform*>(next));
        rig.SetFaceTowards(const_cast<Transform*>(next));
        if (Reached(*next)) {
            _patrolIndex += ascending ? 1 : -1;
            // On three points going up, reaching index 2 gives 3, which flips the direction and
            // pauses. A single point runs off an end each time, so every arrival there pauses.
            if (_patrolIndex < 0 || _patrolIndex >= count) {
                ascending = !ascending;
                Go(PauseState());
                co_return;
            }
        }
        co_await NextFrame();
    }
}

Routine WanderingAI2D::PauseState() {
    co_await Enter(State::Pause);
    SteeringRig2D& rig = *Steering;
    rig.ClearDestination();
    rig.ClearFaceTowards();
    rig.SetDestinationPoint(GetTransform().Position().xy() + wanderVector().xy());
    float countdown = PauseTime;
    for (;;) {
        // Tested first, so a PauseTime of 0 hands over to Patrol without a look at sight or alarm;
        // Enter then holds Patrol until the next frame.
        if (countdown <= 0.0f) {
            Go(PatrolState());
            co_return;
        }
        if (attackEnemyIfSpotted() || chaseIfAlarmSounded()) co_return;
        countdown -= FrameTime();
        co_await NextFrame();
    }
}

// The position is a copy, so the spot stays fixed when the target moves on. The alarm is not
// checked here; Pause or Patrol takes it up afterwards.
Routine WanderingAI2D::Investigate(Vec3 position) {
    co_await Enter(State::Investigate);
    SteeringRig2D& rig = *Steering;
    rig.ClearDestination();
    rig.SetDestinationPoint(position.xy());
    float timer = 0.0f;
    for (;;) {
        if (attackEnemyIfSpotted()) co_return;
        timer += FrameTime();
        if (timer > kInvestigateSeconds || !rig.IsSeeking()) {
            Go(PauseState());
            co_return;
        }
        co_await NextFrame();
    }
}

// False means no alarm is on. A short or empty route still returns true, and Chase treats it as
// having arrived.
bool WanderingAI2D::FetchRoute() {
    _route.clear();
    _routeIndex = 0;
    const AlarmService* alarm = Alarm();
    if (!alarm || !alarm->IsAlarmOn()) return false;
    for (Transform* point : alarm->RouteToTripper(GetObject())) _route.emplace_back(point);
    _target = alarm->Tripper();
    return true;
}

Routine WanderingAI2D::Chase() {
    co_await Enter(State::Chase);
    SteeringRig2D& rig = *Steering;
    rig.ClearFaceTowards();
    bool fetch = true;
    for (;;) {
        if (fetch) {
            // The alarm may have ended, or its tripper gone, since the chase began.
            if (!FetchRoute()) {
                Go(PatrolState());
                co_return;
            }
            // Fewer than two points leave no leg to walk, so the tripper is attacked directly.
            if (_route.size() < 2) {
                SceneObject* tripper = Alarm()->Tripper();
                Go(AttackState(*tripper));
                co_return;
            }
            fetch = false;
        }
        if (attackEnemyIfSpotted()) co_return;
        const AlarmService* alarm = Alarm();
        if (!alarm || !alarm->IsAlarmOn()) {
            Go(PatrolState());
            co_return;
        }
        // The index stays in range: FetchRoute sets it to 0, the route has at least two points,
        // and passing the last one fetches again before any access.
        Transform* next = _route[static_cast<std::size_t>(_routeIndex)].Get();
        if (!next) {
            fetch = true;
            continue;
        }
        rig.SetDestination(next);
        // The index moves only on arrival: with three points it goes 0, 1, 2, and at 3 a new route
        // is fetched.
        if (Reached(*next) && ++_routeIndex >= static_cast<int>(_route.size())) {
            fetch = true;
            continue;
        }
        co_await NextFrame();
    }
}

Routine WanderingAI2D::AttackState(SceneObject& ToAttack) {
    // Wrapped before the first wait, as the object may be destroyed while Enter waits; the loop
    // then finds null and goes to Pause.
    Ref<SceneObject> target(ToAttack);
    co_await Enter(State::Attack);
    _target = target;
    SteeringRig2D& rig = *Steering;
    float countdown = SoundAlarmTime;
    if (SceneObject* t = target.Get()) {
        rig.ClearDestination();
        rig.SetFaceTowards(&t->GetTransform());
    }
    for (;;) {
        SceneObject* t = target.Get();
        if (!t) {
            Go(PauseState());
            co_return;
        }
        countdown -= FrameTime();
        // With SoundAlarmTime 1 and frames of 0.25 s the alarm starts in the fourth round. The
        // countdown is not reset, so StartAlarm is called again each round while the state lasts.
        if (countdown <= 0.0f) {
            if (AlarmService* alarm = Alarm()) alarm->StartAlarm(*t);
        }
        if (!Sight || !Sight->IsDetected(*t)) {
            // Investigate leaves the facing alone, so it is dropped here. Without a sight sensor
            // the target counts as lost in the first round.
            rig.ClearFaceTowards();
            Go(Investigate(t->GetTransform().Position()));
            co_return;
        }
        co_await NextFrame();
    }
}

void WanderingAI2D::DrawOverlay() const {
    DebugDraw& draw = DebugDraw::Of(GetRuntime());
    const Vec2 at = GetTransform().Position().xy();
    const bool hunting = _state == State::Attack || _state == State::Chase;
    char text[128];
    const SceneObject* target = _target.Get();
    // A long target name is cut to fit the buffer, terminator included.
    std::snprintf(text, sizeof text, "%s %.1fs%s%s", StateName(_state), static_cast<double>(StateTime()),
                  target ? " -> " : "", target ? target->Name().c_str() : "");
    draw.Label("ai", at, text, hunting ? kHunting : kIdle, 0.0f, {0.0f, -30.0f});
    if (_state == State::Chase) {
        std::vector<Vec2> points{at};
        for (std::size_t i = static_cast<std::size_t>(_routeIndex); i < _route.size(); ++i)
            if (const Transform* p = _route[i].Get()) points.push_back(p->Position().xy());
        draw.Polyline("ai", points, kRoute, 0.0f, true);
        // Index 0 is the enemy itself, so the waypoint circles start at 1.
        for (std::size_t i = 1; i < points.size(); ++i) draw.Circle("ai", points[i], 0.15f, kRoute);
    }
    if (const TriggerSensor2D* sight = Sight.Get()) {
        const Vec2 origin = sight->GetTransform().Position().xy();
        if (const CircleCollider2D* range = sight->GetComponent<CircleCollider2D>())
            draw.Circle("ai", origin, range->radius, hunting ? kHunting : kIdle, 0.0f, false, sight->DetectedObjects().empty());
        for (const Ref<SceneObject>& seen : sight->DetectedObjects())
            if (const SceneObject* o = seen.Get()) {
                draw.Line("ai", origin, o->GetTransform().Position().xy(), kHunting);
                draw.Label("ai", o->GetTransform().Position().xy(), "sensed by " + GetObject().Name(), kHunting, 0.0f, {0.0f, 26.0f});
            }
    }
}

void WanderingAI2D::Reflect(TypeBuilder<WanderingAI2D>& t) {
    t.Field("Steering", &WanderingAI2D::Steering);
    t.Field("Sight", &WanderingAI2D::Sight);
    t.Field("PatrolPath", &WanderingAI2D::PatrolPath);
    t.Field("WaypointArriveDistance", &WanderingAI2D::WaypointArriveDistance);
    t.Field("PauseTime", &WanderingAI2D::PauseTime);
    t.Field("WanderDistance", &WanderingAI2D::WanderDistance);
    t.Field("SoundAlarmTime", &WanderingAI2D::SoundAlarmTime);
}

}  // namespace kep

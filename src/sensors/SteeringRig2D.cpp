/*
 * Steers an object in the plane, one step per Update. Target gives the goal, SteerPoint swaps it
 * for the next path corner when there is one, and Avoidance bends the heading. The resulting
 * velocity goes to Drive and then Turn, in that order, because Turn reads the _velocity and
 * _controller that Drive sets. Paths arrive through a callback, and ForgetPath drops both the path
 * and the request behind it whenever the goal changes or the rig is disabled.
 */
#include "sensors/SteeringRig2D.hpp"

#include <algorithm>
#include <array>

#include "engine/MathUtil.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/CharacterController2D.hpp"
#include "pathfinding/PathfindingService.hpp"
#include "physics/PhysicsWorld.hpp"

namespace kep {

void SteeringRig2D::SetDestination(Transform* destination) {
    // Callers set the same destination every frame; only a new one needs a new path.
    if (_destination.Get() == destination && destination && !_point) return;
    // A null destination gets past the early return, so it clears the goal just as
    // ClearDestination does.
    _destination = destination;
    _point.reset();
    ForgetPath();
}

void SteeringRig2D::ClearDestination() {
    _destination.Reset();
    _point.reset();
    ForgetPath();
}

void SteeringRig2D::SetDestinationPoint(Vec2 point) {
    if (_point == point && !_destination) return;
    _destination.Reset();
    _point = point;
    ForgetPath();
}

// An id of 0 means no request is outstanding. With the timer also at 0, the next SteerPoint asks
// for a path at once instead of waiting out RepathInterval.
void SteeringRig2D::ForgetPath() {
    if (_request != 0) {
        if (PathfindingService* service = PathfindingService::Find(GetRuntime())) service->Cancel(_request);
    }
    _request = 0;
    _path.reset();
    _pathIndex = 0;
    _repathTimer = 0.0f;
}

Vec2 SteeringRig2D::SteerPoint(Vec2 here, Vec2 target, float dt) {
    if (!UsePathfinding) return target;
    PathfindingService* service = PathfindingService::Find(GetRuntime());
    const std::shared_ptr<GridGraph> graph = service ? service->FirstGridGraph() : nullptr;
    if (!graph || !graph->IsScanned()) return target;
    _repathTimer -= dt;
    // When the interval runs out during a search, the next request waits for that search to end;
    // the old path stays in use meanwhile.
    if (_repathTimer <= 0.0f && (_request == 0 || !service->IsPending(_request))) {
        _repathTimer = RepathInterval;
        const float z = GetTransform().Position().z;
        // The callback holds a Ref rather than a bare this, as the rig may be destroyed before the
        // path comes.
        _request = service->StartPath(Vec3(here, z), Vec3(target, z), [self = Ref<SteeringRig2D>(this)](const PathPtr& path) {
            SteeringRig2D* rig = self.Get();
            if (!rig) return;
            rig->_request = 0;
            rig->_path = path;
            rig->_pathIndex = 1;  // the first point is the node the rig stood on
        });
    }
    const PathPtr path = _path;
    if (!path || path->error || path->points.size() < 2) return target;
    // The final path point is never steered to, since the target may have moved since the request.
    // With four points, last is 3: the rig heads for points 1 and 2, then for the live target.
    const std::size_t last = path->points.size() - 1;
    // A corner counts as passed once the rig is within its arrive distance of it (at least a little).
    const float passed = std::max(ArriveDistance, 0.2f);
    while (_pathIndex < last && Distance(here, path->points[_pathIndex].xy()) <= passed) ++_pathIndex;
    return _pathIndex < last ? path->points[_pathIndex].xy() : target;
}

void SteeringRig2D::SetFaceTowards(Transform* target) {
    _face = target;
}

void SteeringRig2D::ClearFaceTowards() {
    _face.Reset();
}

// If the transform has been destroyed this falls through to _point, which SetDestination emptied,
// so the result is none.
std::optional<Vec2> SteeringRig2D::Target() const {
    if (const Transform* t = _destination.Get()) return t->Position().xy();
    return _point;
}

bool SteeringRig2D::IsSeeking() const {
    const std::optional<Vec2> target = Target();
    return target && Distance(*target, GetTransform().Position().xy()) > ArriveDistance;
}

// Nearer walls push harder: a hit at fraction 0.25 adds 0.75 of its normal, one at 0.9 only 0.1.
// The pushes of the three rays add up.
Vec2 SteeringRig2D::Avoidance(Vec2 origin, Vec2 heading) const {
    if (AvoidLayers == LayerMask::Nothing() || AvoidDistance <= 0.0f) return Vec2::Zero();
    PhysicsWorld& world = PhysicsWorld::Of(GetRuntime());
    Vec2 push{};
    const std::array<float, 3> angles{0.0f, AvoidAngle, -AvoidAngle};
    for (float angle : angles) {
        const Vec2 ray = Rotate(heading, angle);
        if (auto hit = world.Raycast(origin, ray, AvoidDistance, {AvoidLayers, QueryTriggers::Ignore}))
            push += hit->normal * (1.0f - hit->fraction);
    }
    return push;
}

void SteeringRig2D::Update() {
    const float dt = GetRuntime().GetTime().deltaTime;
    const Vec2 here = GetTransform().Position().xy();
    // Stays zero without a target or once arrived, and is still passed to Drive so that a
    // controller is told to stop.
    Vec2 velocity{};
    if (const std::optional<Vec2> target = Target()) {
        const float distance = Distance(*target, here);
        if (distance > ArriveDistance) {
            const Vec2 steer = SteerPoint(here, *target, dt);
            const Vec2 heading = NormalizeOrZero(steer - here);
            // Slow down only for the destination itself, not at each corner.
            const bool lastStretch = steer == *target;
            // With SlowingDistance 1 and 0.25 left to go, the factor is 0.25, so a MaxSpeed of 3
            // gives 0.75. A SlowingDistance of 0 keeps full speed up to ArriveDistance.
            const float slowing =
                lastStretch && SlowingDistance > 0.0f ? std::min(1.0f, distance / SlowingDistance) : 1.0f;
            Vec2 desired = heading + Avoidance(here, heading);
            // Normalizing again lets avoidance change the direction but not the speed.
            desired = NormalizeOrZero(desired) * MaxSpeed * slowing;
            velocity = desired;
        }
    }
    Drive(velocity, dt);
    Turn(dt);
}

void SteeringRig2D::Drive(Vec2 velocity, float dt) {
    _velocity = velocity;
    // The search runs once, even if it finds nothing, so a controller added after the first Drive
    // is not picked up.
    if (!_controllerLooked) {
        _controller = GetComponentInParent<CharacterController2D>();
        _controllerLooked = true;
    }
    if (CharacterController2D* controller = _controller.Get()) {
        controller->SetMovement(velocity);
        return;
    }
    if (velocity != Vec2::Zero()) {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + Vec3(velocity * dt));
    }
}

void SteeringRig2D::Turn(float dt) {
    Vec2 facing{};
    if (const Transform* face = _face.Get())
        facing = face->Position().xy() - GetTransform().Position().xy();
    else
        facing = _velocity;
    facing = NormalizeOrZero(facing);
    // Without a direction, as when standing still with nothing to face, the last rotation is kept.
    if (facing == Vec2::Zero()) return;
    if (CharacterController2D* controller = _controller.Get()) controller->CurrentDirection = facing;
    Transform& turned = Turned();
    const float wanted = AngleFromDirection(facing);
    const float now = turned.Rotation();
    // The step is capped per frame: at 360 degrees per second and a dt of 0.02, a turn of 90
    // degrees advances by 7.2.
    const float next = TurnSpeed > 0.0f ? now + Clamp(DeltaAngle(now, wanted), -TurnSpeed * dt, TurnSpeed * dt) : wanted;
    turned.SetRotation(next);
}

// The destination is kept, so the rig sets off again with a fresh path when enabled.
void SteeringRig2D::OnDisable() {
    ForgetPath();
    _velocity = Vec2::Zero();
    if (CharacterController2D* controller = _controller.Get()) controller->SetMovement(Vec2::Zero());
}

void SteeringRig2D::Reflect(TypeBuilder<SteeringRig2D>& t) {
    t.Field("MaxSpeed", &SteeringRig2D::MaxSpeed);
    t.Field("ArriveDistance", &SteeringRig2D::ArriveDistance);
    t.Field("SlowingDistance", &SteeringRig2D::SlowingDistance);
    t.Field("TurnSpeed", &SteeringRig2D::TurnSpeed);
    t.Field("AvoidLayers", &SteeringRig2D::AvoidLayers);
    t.Field("AvoidDistance", &SteeringRig2D::AvoidDistance);
    t.Field("AvoidAngle", &SteeringRig2D::AvoidAngle);
    t.Field("Model", &SteeringRig2D::Model);
    t.Field("UsePathfinding", &SteeringRig2D::UsePathfinding);
    t.Field("RepathInterval", &SteeringRig2D::RepathInterval);
    t.Operation("ClearDestination", &SteeringRig2D::ClearDestination);
    t.Operation("ClearFaceTowards", &SteeringRig2D::ClearFaceTowards);
}

}  // namespace kep

#pragma once
// Moves its object towards a destination and turns it to face something. The destination is a
// transform (followed as it moves) or a fixed point; setting one replaces the other. The rig slows
// down within SlowingDistance and stops within ArriveDistance (a transform destination stays set, so
// the rig sets off again when it moves away; a point is kept too). Walls on AvoidLayers are felt by
// three rays ahead (straight and AvoidAngle to each side, AvoidDistance long) and steered away from.
//
// With UsePathfinding on and a scanned grid graph in the runtime's pathfinding service, the rig
// walks the graph's path to its destination (asked for again every RepathInterval seconds, and at
// once when the destination changes), heading for each corner in turn and for the destination itself
// on the last stretch; until a path arrives, or without a graph, it heads straight there.
//
// Movement goes through the CharacterController2D on the object or a parent (its body then meets
// walls through the solver); without one the rig moves the transform itself. Turning: the Model
// transform (default: the rig's own) rotates at TurnSpeed degrees per second, towards FaceTowards
// when set, else along the way it moves.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/Component.hpp"
#include "engine/Layers.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"
#include "pathfinding/Path.hpp"

namespace kep {

class CharacterController2D;
template <class T>
class TypeBuilder;

class SteeringRig2D : public Behaviour {
  public:
    float MaxSpeed = 3.0f;
    float ArriveDistance = 0.1f;
    float SlowingDistance = 1.0f;
    // Degrees per second; 0 turns at once.
    float TurnSpeed = 360.0f;
    LayerMask AvoidLayers = LayerMask::Nothing();
    float AvoidDistance = 1.0f;
    float AvoidAngle = 30.0f;
    Ref<Transform> Model;
    bool UsePathfinding = false;
    float RepathInterval = 0.5f;

    void SetDestination(Transform* destination);
    void ClearDestination();
    void SetDestinationPoint(Vec2 point);
    void SetFaceTowards(Transform* target);
    void ClearFaceTowards();
    [[nodiscard]] Transform* Destination() const { return _destination.Get(); }
    [[nodiscard]] Transform* FaceTowards() const { return _face.Get(); }
    // Where the rig is heading (the transform's position or the point); none without a destination
    // or when the destination transform is gone.
    [[nodiscard]] std::optional<Vec2> Target() const;
    // True while a destination is set and farther than ArriveDistance.
    [[nodiscard]] bool IsSeeking() const;
    // The velocity the rig asked for in its last Update.
    [[nodiscard]] Vec2 Velocity() const { return _velocity; }
    // The path being walked (null without pathfinding or before one arrives), and its next corner.
    [[nodiscard]] const PathPtr& CurrentPath() const { return _path; }
    [[nodiscard]] std::size_t PathIndex() const { return _pathIndex; }

    void Update() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<SteeringRig2D>& t);

  private:
    [[nodiscard]] Vec2 Avoidance(Vec2 origin, Vec2 heading) const;
    // Where to head for now: the next corner of the path, or the target itself.
    [[nodiscard]] Vec2 SteerPoint(Vec2 here, Vec2 target, float dt);
    void ForgetPath();
    void Drive(Vec2 velocity, float dt);
    void Turn(float dt);
    [[nodiscard]] Transform& Turned() const { return Model ? *Model : GetTransform(); }

    Ref<Transform> _destination;
    std::optional<Vec2> _point;
    Ref<Transform> _face;
    Vec2 _velocity{};
    PathPtr _path;
    std::size_t _pathIndex = 0;
    std::uint64_t _request = 0;
    float _repathTimer = 0.0f;
    Ref<CharacterController2D> _controller;
    bool _controllerLooked = false;
};

}  // namespace kep

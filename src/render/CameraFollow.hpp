#pragma once
// The follow-camera rig: each LateUpdate it moves its own object (normally the one with the Camera)
// to the followed transform's position plus `trackedObjectOffset`, the framing offset that look-ahead
// code sets. With `damping` above zero it eases there, covering about 63% of the gap every `damping`
// seconds of scaled time whatever the frame rate; at zero it snaps. It snaps the first time it has a
// target, so a level never opens with the camera sliding in from the origin; a later change of target
// eases over like any other move. Nothing moves while there is no target; the camera's z is kept.
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"
#include "engine/Vec.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class CameraFollow : public Behaviour {
  public:
    Ref<Transform> follow;
    Vec3 trackedObjectOffset{0.0f, 0.0f, 0.0f};
    float damping = 0.0f;
    // Follow the object tagged "Player" while `follow` is empty and nothing was framed yet (levels then
    // need no wiring).
    bool followPlayerIfEmpty = true;

    static void Reflect(TypeBuilder<CameraFollow>& t);

    void SetFollowTarget(Transform* target) { follow = target; }
    void SetTrackedObjectOffset(Vec3 offset) { trackedObjectOffset = offset; }
    // Jumps to the framed point now.
    void SnapToTarget();
    // Where the camera is heading: the target plus the offset, at the camera's own z.
    [[nodiscard]] Vec3 DesiredPosition() const;

    void Start() override;
    void LateUpdate() override;

  private:
    void FindPlayer();
    bool _framed = false;
};

}  // namespace kep

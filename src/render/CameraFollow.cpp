/*
 * Moves its object after a followed transform by snapping or by easing. Start and LateUpdate first
 * look for a target if none is set; `_framed` records the first snap, which ends that search and
 * lets easing begin.
 */
#include "render/CameraFollow.hpp"

#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void CameraFollow::Reflect(TypeBuilder<CameraFollow>& t) {
    t.Field("follow", &CameraFollow::follow);
    t.Field("trackedObjectOffset", &CameraFollow::trackedObjectOffset);
    t.Field("damping", &CameraFollow::damping);
    t.Field("followPlayerIfEmpty", &CameraFollow::followPlayerIfEmpty);
    t.Operation("SnapToTarget", &CameraFollow::SnapToTarget);
}

Vec3 CameraFollow::DesiredPosition() const {
    const Vec3 here = GetTransform().Position();
    const Transform* target = follow.Get();
    if (!target) return here;
    const Vec3 p = target->Position() + trackedObjectOffset;
    return {p.x, p.y, here.z};
}

void CameraFollow::SnapToTarget() {
    // `_framed` stays false without a target, so the first one found later is still snapped to.
    if (!follow) return;
    GetTransform().SetPosition(DesiredPosition());
    _framed = true;
}

void CameraFollow::Start() {
    FindPlayer();
    SnapToTarget();
}

// The level manager may spawn the player after the camera started, so keep looking until framed once.
void CameraFollow::FindPlayer() {
    if (follow || !followPlayerIfEmpty || _framed) return;
    if (SceneObject* player = GetRuntime().FindWithTag("Player")) follow = &player->GetTransform();
}

void CameraFollow::LateUpdate() {
    FindPlayer();
    if (!follow) return;
    if (!_framed || damping <= 0.0f) {
        SnapToTarget();
        return;
    }
    const float dt = GetRuntime().GetTime().deltaTime;
    // Exponential decay makes the easing independent of how time is split: for a target at rest,
    // two half-length steps leave the same gap as one full step. With damping 0.2 and a 0.02 s
    // frame, k is about 0.095.
    const float k = 1.0f - std::exp(-dt / damping);
    const Vec3 here = GetTransform().Position();
    GetTransform().SetPosition(here + (DesiredPosition() - here) * k);
}

}  // namespace kep

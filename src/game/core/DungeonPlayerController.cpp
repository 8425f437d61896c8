/*
 * Polls four buttons on each update and adds the combined step to the object's position.
 */
#include "game/core/DungeonPlayerController.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/Transform.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep {

void DungeonPlayerController::Reflect(TypeBuilder<DungeonPlayerController>&) {}

void DungeonPlayerController::Update() {
    Runtime& runtime = GetRuntime();
    const InputSource& input = runtime.Input();
    // Scaling by frame time keeps speed independent of frame rate: a 0.02 s frame gives 4 * 0.02 =
    // 0.08 units.
    const float step = Speed * runtime.GetTime().deltaTime;
    Vec3 move{};
    if (input.GetButton("W")) move.y += step;
    if (input.GetButton("S")) move.y -= step;
    if (input.GetButton("A")) move.x -= step;
    if (input.GetButton("D")) move.x += step;
    // Opposite buttons cancel exactly, leaving the transform untouched.
    if (move.x == 0.0f && move.y == 0.0f) return;
    Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + move);
}

}  // namespace kep

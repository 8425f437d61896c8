/*
 * Turns the player's movement input into a framing offset on the camera rig. Update fetches the
 * input manager through the cached lookup in Input, reduces the movement to a pure direction and
 * scales it per axis. Without a rig or an input manager the frame is skipped.
 */
#include "game/flow/Camera2DDistanceOffset.hpp"

#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/InputManager.hpp"
#include "game/core/KepGameManager.hpp"
#include "render/CameraFollow.hpp"

namespace kep {

void Camera2DDistanceOffset::Reflect(TypeBuilder<Camera2DDistanceOffset>& t) {
    t.Field("virtualCamera", &Camera2DDistanceOffset::virtualCamera);
    t.Field("xOffset", &Camera2DDistanceOffset::xOffset);
    t.Field("yOffset", &Camera2DDistanceOffset::yOffset);
}

InputManager* Camera2DDistanceOffset::Input() {
    if (!_input) {
        // The player's own manager: the first one found by type could be another player's.
        KepGameManager* gm = KepGameManager::Instance();
        Character* player = gm ? gm->PlayerCharacter() : nullptr;
        InputManager* input = player ? player->GetObject().GetComponentInChildren<InputManager>(true) : nullptr;
        // Fallback for when there is no player character or it carries no input manager. If this
        // finds nothing too, _input stays empty and the next call searches again.
        if (!input) input = GetRuntime().FindObjectOfType<InputManager>();
        _input = Ref<InputManager>(input);
    }
    return _input.Get();
}

void Camera2DDistanceOffset::Update() {
    CameraFollow* rig = virtualCamera.Get();
    InputManager* input = rig ? Input() : nullptr;
    if (!input) return;
    const Vec2 move = input->PrimaryMovement();
    if (move.x == 0.0f && move.y == 0.0f) return;
    const float length = std::sqrt(move.x * move.x + move.y * move.y);
    // Squaring very small components can give 0 although they are not 0 themselves, so the length
    // is tested again before the division.
    if (length <= 0.00001f) return;
    // Dividing by the length makes a half-pushed stick count like a full one: (0.3, 0.4) has
    // length 0.5 and gives (0.6, 0.8), which offsets of 2 and 1 turn into (1.2, 0.8).
    rig->SetTrackedObjectOffset({move.x / length * xOffset, move.y / length * yOffset, 0.0f});
}

}  // namespace kep

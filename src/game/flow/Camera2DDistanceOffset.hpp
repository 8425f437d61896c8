#pragma once
// Camera look-ahead: every frame the follow rig's framing offset points the way the player pushes
// the movement stick, xOffset and yOffset world units along x and y. A released stick keeps the
// last offset, so the view stays ahead in the direction last moved.
#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class CameraFollow;
class InputManager;

class Camera2DDistanceOffset : public Behaviour {
  public:
    static void Reflect(TypeBuilder<Camera2DDistanceOffset>& t);

    Ref<CameraFollow> virtualCamera;
    float xOffset = 0.0f;
    float yOffset = 0.0f;

    void Update() override;

  private:
    // The player's input manager, looked up until there is one (the player may spawn later).
    [[nodiscard]] InputManager* Input();

    Ref<InputManager> _input;
};

}  // namespace kep

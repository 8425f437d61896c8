#pragma once
// A door with two states, open or closed. Closed, its blocking collider is on and the closed look
// shows; open, the collider is off (characters and path scans pass) and the open look shows.
// Either look is an object switched active with the state; none set means that state has no look of
// its own. The state given in the scene is applied when the door wakes, so a scene that places a
// door open needs nothing else.
#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"

namespace kep {

class Collider2D;
template <class T>
class TypeBuilder;

class Door : public Behaviour {
  public:
    enum class DoorStates { Closed, Open };

    DoorStates DoorState = DoorStates::Closed;
    // None: the first non-trigger collider on the door's own object.
    Ref<Collider2D> BlockingCollider;
    Ref<SceneObject> ClosedModel;
    Ref<SceneObject> OpenModel;
    // Run after each change of state (not when the state is applied again unchanged).
    Hook OnOpen;
    Hook OnClose;

    void OpenDoor();
    void CloseDoor();
    void ToggleDoor();
    [[nodiscard]] bool IsOpen() const { return DoorState == DoorStates::Open; }

    void Awake() override;

    static void Reflect(TypeBuilder<Door>& t);

  private:
    void Apply(DoorStates state);
    [[nodiscard]] Collider2D* Blocker() const;
};

}  // namespace kep

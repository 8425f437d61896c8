/*
 * Keeps a door's collider and its two looks in step with DoorState. Waking, opening and closing
 * all go through Apply, and the hooks are run by OpenDoor and CloseDoor alone, so a door placed
 * open in the scene wakes without running OnOpen.
 */
#include "framework/zones/Door.hpp"

#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void Door::Reflect(TypeBuilder<Door>& t) {
    t.Field("DoorState", &Door::DoorState);
    t.Field("BlockingCollider", &Door::BlockingCollider);
    t.Field("ClosedModel", &Door::ClosedModel);
    t.Field("OpenModel", &Door::OpenModel);
    t.Field("OnOpen", &Door::OnOpen);
    t.Field("OnClose", &Door::OnClose);
    t.Operation("OpenDoor", &Door::OpenDoor);
    t.Operation("CloseDoor", &Door::CloseDoor);
    t.Operation("ToggleDoor", &Door::ToggleDoor);
}

void Door::Awake() {
    if (!BlockingCollider)
        for (Collider2D* c : GetObject().GetComponents<Collider2D>())
            if (!c->isTrigger) {
                BlockingCollider = Ref<Collider2D>(c);
                break;
            }
    // Needs the blocker found above; applied earlier, an open door would keep its default collider
    // on.
    Apply(DoorState);
}

Collider2D* Door::Blocker() const { return BlockingCollider.Get(); }

void Door::Apply(DoorStates state) {
    DoorState = state;
    const bool open = state == DoorStates::Open;
    if (Collider2D* c = Blocker()) c->SetEnabled(!open);
    if (SceneObject* model = ClosedModel.Get()) model->SetActive(!open);
    if (SceneObject* model = OpenModel.Get()) model->SetActive(open);
}

void Door::OpenDoor() {
    // Read before Apply overwrites DoorState. The hook then runs after Apply, so listeners find
    // the door already open and passable.
    const bool changed = !IsOpen();
    Apply(DoorStates::Open);
    if (changed) OnOpen.Invoke();
}

void Door::CloseDoor() {
    const bool changed = IsOpen();
    Apply(DoorStates::Closed);
    if (changed) OnClose.Invoke();
}

void Door::ToggleDoor() {
    if (IsOpen())
        CloseDoor();
    else
        OpenDoor();
}

}  // namespace kep

/*
 * Switches the body collider between passable and solid and raises the matching hook. The collider
 * changes before the hook runs, so listeners find it in its new state, and the hook is raised even
 * when no collider is assigned.
 */
#include "game/player/HideOut.hpp"

#include "engine/TypeRegistry.hpp"
#include "physics/Collider2D.hpp"

namespace kep {

void HideOut::SetOccupied() {
    if (Collider2D* body = _collider2d.Get()) body->SetTrigger(true);
    onOccupied.Invoke();
}

void HideOut::SetEmpty() {
    if (Collider2D* body = _collider2d.Get()) body->SetTrigger(false);
    onEmpty.Invoke();
}

void HideOut::Reflect(TypeBuilder<HideOut>& t) {
    t.Field("_collider2d", &HideOut::_collider2d);
    t.Field("hideLocation", &HideOut::hideLocation);
    t.Field("unHideLocation", &HideOut::unHideLocation);
    t.Field("onOccupied", &HideOut::onOccupied);
    t.Field("onEmpty", &HideOut::onEmpty);
    t.Operation("SetOccupied", &HideOut::SetOccupied).Raises({"onOccupied"});
    t.Operation("SetEmpty", &HideOut::SetEmpty).Raises({"onEmpty"});
}

}  // namespace kep

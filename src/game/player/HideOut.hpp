#pragma once
// A place to hide (locker, cupboard): its body collider turns passable while occupied, and it
// tells the hide ability where the hidden character goes and where it comes out.
#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Collider2D;

class HideOut : public Behaviour {
  public:
    // The hide-out's body.
    Ref<Collider2D> _collider2d;
    Ref<Transform> hideLocation;
    Ref<Transform> unHideLocation;
    Hook onOccupied;
    Hook onEmpty;

    // Body collider to a trigger (passable), then onOccupied.
    void SetOccupied();
    // Body collider solid again, then onEmpty.
    void SetEmpty();
    // Null when the scene gives none.
    [[nodiscard]] Transform* GetHideLocation() const { return hideLocation.Get(); }
    [[nodiscard]] Transform* GetUnhideLocation() const { return unHideLocation.Get(); }

    static void Reflect(TypeBuilder<HideOut>& t);
};

}  // namespace kep

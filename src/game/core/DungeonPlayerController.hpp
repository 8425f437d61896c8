#pragma once
// A keyboard test mover: the input buttons "W", "A", "S", "D" move the object at Speed units per
// second of frame time (W up, S down, A left, D right; keys combine, diagonals are not normalised).
#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class DungeonPlayerController : public Behaviour {
  public:
    static void Reflect(TypeBuilder<DungeonPlayerController>& t);

    static constexpr float Speed = 4.0f;

    void Update() override;
};

}  // namespace kep

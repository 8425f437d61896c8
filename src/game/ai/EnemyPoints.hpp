#pragma once
// Marks a point of interest that wandering enemies walk between. No fields, no behaviour.
#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class EnemyPoints : public Behaviour {
  public:
    static void Reflect(TypeBuilder<EnemyPoints>& t);
};

}  // namespace kep

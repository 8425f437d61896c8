#pragma once
// Raises one named game event from designer actions: a save point announces "GameSaved" with it.
#include <string>

#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class GameEventTrigger : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GameEventTrigger>& t);

    std::string eventName;

    // An empty name raises nothing.
    void Raise();
};

}  // namespace kep

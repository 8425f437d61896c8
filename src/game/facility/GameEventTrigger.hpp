#pragma once
// Announces a framework game event from designer actions: a device's hook raising "FuelFilled",
// a receiver raising "PowerOnline".
#include <string>

#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class GameEventTrigger : public Behaviour {
  public:
    static void Reflect(TypeBuilder<GameEventTrigger>& t);

    std::string EventName;

    void TriggerEvent();
    void TriggerNamed(const std::string& eventName);
};

}  // namespace kep

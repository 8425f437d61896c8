#pragma once
// Runs its designer actions when the bus carries its one event name on the by-name channel.
#include <string>
#include <string_view>

#include "engine/Component.hpp"

namespace kep {
template <class T>
class TypeBuilder;
}
#include "engine/Hook.hpp"

namespace kep {

class EventListener : public Behaviour {
public:
    static void Reflect(TypeBuilder<EventListener>& t);
    std::string eventName;
    Hook OnEventTriggered;

    // The handler: exact, case-sensitive comparison.
    void GameEvent(std::string_view name);
    // The same, callable from designer actions (operations take a std::string).
    void GameEventByName(std::string name) { GameEvent(name); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kep

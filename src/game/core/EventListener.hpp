#pragma once
// Runs its designer actions when the bus carries its one event name on the by-name channel.
#include <string>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"

namespace kep {

class EventListener : public Behaviour {
public:
    std::string eventName;
    Hook OnEventTriggered;

    // The handler: exact, case-sensitive comparison.
    void GameEvent(std::string_view name);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kep

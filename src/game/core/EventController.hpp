#pragma once
// Raises one event name on the by-name channel: from designer actions (a button, say) through
// TriggerEvent, and once on its own `runDelayOnStart` seconds after start when `runOnStart` is set.
#include <string>

#include "engine/Component.hpp"

namespace kep {
template <class T>
class TypeBuilder;
}
#include "engine/Routine.hpp"

namespace kep {

class EventController : public Behaviour {
public:
    static void Reflect(TypeBuilder<EventController>& t);
    bool runOnStart = false;
    float runDelayOnStart = 0.0f;
    std::string eventID;

    void TriggerEvent();
    void Start() override;

private:
    Routine TriggerAfterDelay(float seconds);
};

}  // namespace kep

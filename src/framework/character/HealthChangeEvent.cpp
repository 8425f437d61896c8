/*
 * Relays each health write to a process-wide listener list, which the static manager functions
 * edit and Trigger walks.
 */
#include "framework/character/HealthChangeEvent.hpp"

#include "framework/Broadcaster.hpp"

namespace kep {
namespace {
// Never destroyed: listeners may unregister from static destructors at exit.
Broadcaster<HealthChangeEventListener>& Listeners() {
    // Built on first use, so registration works even from another file's static initializer.
    static auto* listeners = new Broadcaster<HealthChangeEventListener>();
    return *listeners;
}
}  // namespace

void HealthChangeEvent::Trigger(Health* affectedHealth, float newHealth) {
    // One event is built per trigger, and the listeners receive it by const reference.
    const HealthChangeEvent event{affectedHealth, newHealth};
    Listeners().Trigger([&](HealthChangeEventListener& l) { l.OnHealthChangeEvent(event); });
}

void HealthChangeEventManager::AddListener(HealthChangeEventListener* listener) {
    Listeners().Add(listener);
}
void HealthChangeEventManager::RemoveListener(HealthChangeEventListener* listener) {
    Listeners().Remove(listener);
}
std::size_t HealthChangeEventManager::ListenerCount() {
    return Listeners().Count();
}

}  // namespace kep

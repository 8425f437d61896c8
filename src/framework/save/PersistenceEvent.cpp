/*
 * Passes persistence events from whoever triggers them to the registered listeners: the static
 * calls go through one broadcaster shared by the whole process.
 */
#include "framework/save/PersistenceEvent.hpp"

#include "framework/Broadcaster.hpp"

namespace kep {
namespace {
// Never destroyed: listeners may unregister from static destructors at exit.
Broadcaster<PersistenceEventListener>& Listeners() {
    // Initialised once, on the first call, so a listener that registers from a static constructor
    // elsewhere still finds it ready.
    static auto* listeners = new Broadcaster<PersistenceEventListener>();
    return *listeners;
}
}  // namespace

void PersistenceEvent::Trigger(PersistenceEventType type, const std::string& persistenceID) {
    PersistenceEventManager::Trigger(PersistenceEvent{type, persistenceID});
}

void PersistenceEventManager::AddListener(PersistenceEventListener* listener) {
    Listeners().Add(listener);
}
void PersistenceEventManager::RemoveListener(PersistenceEventListener* listener) {
    Listeners().Remove(listener);
}
void PersistenceEventManager::Trigger(const PersistenceEvent& event) {
    Listeners().Trigger([&](PersistenceEventListener& l) { l.OnPersistenceEvent(event); });
}
std::size_t PersistenceEventManager::ListenerCount() {
    return Listeners().Count();
}

}  // namespace kep

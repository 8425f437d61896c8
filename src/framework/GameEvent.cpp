#include "framework/GameEvent.hpp"

#include <algorithm>
#include <cassert>
#include <vector>

namespace kep {

namespace {

struct ListenerRegistry {
    // In registration order. While a trigger runs nothing is erased, so indices stay valid across
    // nested triggers; removed listeners become null and are compacted when the outermost trigger ends.
    std::vector<GameEventListener*> listeners;
    int triggerDepth = 0;
    bool hasHoles = false;
};

// Never destroyed: listeners may unregister from static destructors at exit.
ListenerRegistry& Registry() {
    static ListenerRegistry* registry = new ListenerRegistry();
    return *registry;
}

class TriggerScope {
public:
    explicit TriggerScope(ListenerRegistry& registry) : _registry(registry) { ++_registry.triggerDepth; }
    ~TriggerScope() {
        if (--_registry.triggerDepth == 0 && _registry.hasHoles) {
            std::erase(_registry.listeners, nullptr);
            _registry.hasHoles = false;
        }
    }
    TriggerScope(const TriggerScope&) = delete;
    TriggerScope& operator=(const TriggerScope&) = delete;

private:
    ListenerRegistry& _registry;
};

}  // namespace

void GameEvent::Trigger(std::string_view name) { GameEventManager::Trigger(name); }

void GameEventManager::AddListener(GameEventListener* listener) {
    assert(listener != nullptr);
    if (!listener) return;
    auto& listeners = Registry().listeners;
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
    listeners.push_back(listener);
}

void GameEventManager::RemoveListener(GameEventListener* listener) {
    if (!listener) return;
    ListenerRegistry& registry = Registry();
    auto it = std::find(registry.listeners.begin(), registry.listeners.end(), listener);
    if (it == registry.listeners.end()) return;
    if (registry.triggerDepth > 0) {
        *it = nullptr;
        registry.hasHoles = true;
    } else {
        registry.listeners.erase(it);
    }
}

void GameEventManager::Trigger(const GameEvent& gameEvent) {
    ListenerRegistry& registry = Registry();
    if (registry.listeners.empty()) return;
    TriggerScope scope(registry);
    // Listeners appended during this trigger sit past the starting size and are not reached.
    for (std::size_t i = registry.listeners.size(); i-- > 0;) {
        if (GameEventListener* listener = registry.listeners[i]) listener->OnGameEvent(gameEvent);
    }
}

void GameEventManager::Trigger(std::string_view name) { Trigger(GameEvent{std::string(name)}); }

std::size_t GameEventManager::ListenerCount() {
    const auto& listeners = Registry().listeners;
    return static_cast<std::size_t>(std::count_if(listeners.begin(), listeners.end(),
                                                  [](const GameEventListener* l) { return l != nullptr; }));
}

}  // namespace kep

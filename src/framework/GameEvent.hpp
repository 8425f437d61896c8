#pragma once
// The named game event: a record carrying one event name, broadcast to every registered listener.
// It carries the save/load lifecycle and the facility-device announcements. Main thread only.
//
// - Registering a listener that is already registered changes nothing (one registration).
// - A trigger is synchronous: it returns after every listener has handled the record.
// - Listeners are called from the most recently registered to the earliest.
// - With no listener, a trigger does nothing.
// - Every listener receives every event and compares the name itself, exactly.
// During a trigger, a listener removed before it is reached is skipped (it may be disabled or about
// to be destroyed), and a listener added is not called until the next trigger.
#include <cstddef>
#include <string>
#include <string_view>

namespace kep {

struct GameEvent {
    std::string EventName;

    // Broadcasts a GameEvent named `name`.
    static void Trigger(std::string_view name);
};

class GameEventListener {
public:
    virtual ~GameEventListener() = default;
    virtual void OnGameEvent(const GameEvent& gameEvent) = 0;
};

class GameEventManager {
public:
    GameEventManager() = delete;

    // Components add themselves when enabled and remove themselves when disabled. Removing a
    // listener that is not registered is silent.
    static void AddListener(GameEventListener* listener);
    static void RemoveListener(GameEventListener* listener);

    static void Trigger(const GameEvent& gameEvent);
    static void Trigger(std::string_view name);

    [[nodiscard]] static std::size_t ListenerCount();
};

}  // namespace kep

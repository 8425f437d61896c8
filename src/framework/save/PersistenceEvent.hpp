/*
 * Defines the persistence event, the interface that receives it and the static hub joining the
 * two, so senders and listeners need not know each other.
 */
#pragma once
// Announced by the persistence manager after each step, with its PersistenceID.
#include <cstddef>
#include <string>

namespace kep {

enum class PersistenceEventType {
    DataSavedToMemory,
    DataLoadedFromMemory,
    DataSavedToFile,
    DataLoadedFromFile
};

struct PersistenceEvent {
    PersistenceEventType EventType;
    std::string PersistenceID;

    static void Trigger(PersistenceEventType type, const std::string& persistenceID);
};

class PersistenceEventListener {
  public:
    virtual ~PersistenceEventListener() = default;
    // The event is passed by reference; a listener that needs it after the call must keep its own
    // copy.
    virtual void OnPersistenceEvent(const PersistenceEvent& event) = 0;
};

class PersistenceEventManager {
  public:
    PersistenceEventManager() = delete;
    static void AddListener(PersistenceEventListener* listener);
    static void RemoveListener(PersistenceEventListener* listener);
    static void Trigger(const PersistenceEvent& event);
    [[nodiscard]] static std::size_t ListenerCount();
};

}  // namespace kep

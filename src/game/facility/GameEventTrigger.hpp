#pragma once
// The framework game event for designer actions. GameEventTrigger announces one from a hook (a
// device's hook raising "FuelFilled", a receiver raising "PowerOnline"); GameEventReaction runs a
// hook when one is heard (a sign lit on "BackupComplete").
#include <string>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "framework/GameEvent.hpp"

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

class GameEventReaction : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<GameEventReaction>& t);

    std::string EventName;
    Hook Reaction;

    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
};

}  // namespace kep

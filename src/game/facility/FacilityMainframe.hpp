#pragma once
// Two small mainframe pieces. OnServerFixed announces a repaired server ("ServerFixed") for
// whatever designers wire to FixServer. FacilityMainframe is a bare counter of broken servers that
// hears the same announcement.
#include "engine/Component.hpp"
#include "framework/GameEvent.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class OnServerFixed : public Behaviour {
  public:
    static void Reflect(TypeBuilder<OnServerFixed>& t);
    void FixServer();
};

class FacilityMainframe : public Behaviour, public GameEventListener {
  public:
    static void Reflect(TypeBuilder<FacilityMainframe>& t);

    int brokenServers = 3;
    bool allowDataBackup = false;

    void ServerFixed();
    void OnEnable() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
};

}  // namespace kep

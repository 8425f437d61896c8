/*
 * Connects repaired servers to a counter through the "ServerFixed" game event: one component
 * raises it, and the other, listening while enabled, lowers its count and allows the backup once
 * none is left.
 */
#include "game/facility/FacilityMainframe.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void OnServerFixed::Reflect(TypeBuilder<OnServerFixed>& t) {
    t.Operation("FixServer", &OnServerFixed::FixServer);
}

void OnServerFixed::FixServer() {
    GameEvent::Trigger("ServerFixed");
}

void FacilityMainframe::Reflect(TypeBuilder<FacilityMainframe>& t) {
    t.Field("brokenServers", &FacilityMainframe::brokenServers);
    t.Field("allowDataBackup", &FacilityMainframe::allowDataBackup);
    t.Operation("ServerFixed", &FacilityMainframe::ServerFixed);
}

void FacilityMainframe::ServerFixed() {
    --brokenServers;
    // With the default 3, the count goes 2, 1, 0 and the third call sets the flag.
    if (brokenServers <= 0) allowDataBackup = true;
}

void FacilityMainframe::OnEnable() {
    GameEventManager::AddListener(this);
}

void FacilityMainframe::OnDisable() {
    GameEventManager::RemoveListener(this);
}

void FacilityMainframe::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "ServerFixed") ServerFixed();
}

}  // namespace kep

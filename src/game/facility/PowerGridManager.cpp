/*
 * Carries the grid's on state through saving and loading by listening to the same event that
 * switches the grid on.
 */
#include "game/facility/PowerGridManager.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void PowerGridManager::Reflect(TypeBuilder<PowerGridManager>& t) {
    t.Field("PlayerID", &PowerGridManager::PlayerID);
    t.Base<SaverBase>();
    t.Operation("SetDefaults", &PowerGridManager::SetDefaults);
    t.Operation("SaveToMemory", static_cast<void (PowerGridManager::*)()>(&PowerGridManager::SaveToMemory));
    t.Operation("Load", &PowerGridManager::Load);
}

void PowerGridManager::SaveToMemory() {
    FacilitySaver::SaveToMemory(MMPowerGridSettings{poweredON});
}

void PowerGridManager::Load() {
    const std::optional<MMPowerGridSettings> record = LoadWithFallback();
    // poweredON is not set here: the announcement comes back through OnGameEvent, which sets it. A
    // missing record, or one with the grid off, leaves poweredON as it was.
    if (record && record->powerON) GameEvent::Trigger("TurnPowerGridON");
}

void PowerGridManager::OnGameEvent(const GameEvent& gameEvent) {
    if (gameEvent.EventName == "TurnPowerGridON")
        poweredON = true;
    else
        FacilitySaver::OnGameEvent(gameEvent);
}

}  // namespace kep

/*
 * Turns game events into saving, restoring or resetting one door. Saving and loading go through
 * the inherited record functions, and without a door those steps and the reset do nothing.
 */
#include "game/persistence/DungeonDoorSaveLoadSettings.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/zones/Door.hpp"

namespace kep {

void DungeonDoorSaveLoadSettings::Reflect(TypeBuilder<DungeonDoorSaveLoadSettings>& t) {
    t.Field("dungeonDoor", &DungeonDoorSaveLoadSettings::dungeonDoor);
    t.Field("startOpenState", &DungeonDoorSaveLoadSettings::startOpenState);
    t.Base<SaverBase>();
    t.Operation("SaveDoor", &DungeonDoorSaveLoadSettings::SaveDoor);
    t.Operation("LoadDoor", &DungeonDoorSaveLoadSettings::LoadDoor);
}

void DungeonDoorSaveLoadSettings::SaveDoor() {
    Door* door = dungeonDoor.Get();
    if (!door) return;
    SaveToMemory({.OpenState = door->IsOpen()});
}

void DungeonDoorSaveLoadSettings::LoadDoor() {
    Door* door = dungeonDoor.Get();
    if (!door) return;
    const std::optional<MMSaveLoadDungeonDoorSettings> record = LoadWithFallback();
    // No record means the door is left as it stands; startOpenState is not applied here.
    if (!record) return;
    if (record->OpenState)
        door->OpenDoor();
    else
        door->CloseDoor();
}

// Changes only the door, not the saved record, so a later "Load" can still bring back the recorded
// state.
void DungeonDoorSaveLoadSettings::SetToDefault() {
    Door* door = dungeonDoor.Get();
    if (!door) return;
    if (startOpenState)
        door->OpenDoor();
    else
        door->CloseDoor();
}

void DungeonDoorSaveLoadSettings::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    // Names are matched exactly, and other events are ignored. Deleting the save needs no door.
    if (name == "Save")
        SaveDoor();
    else if (name == "Load")
        LoadDoor();
    else if (name == "DeleteFromMemory")
        DeleteSave();
    else if (name == "Reset")
        SetToDefault();
}

}  // namespace kep

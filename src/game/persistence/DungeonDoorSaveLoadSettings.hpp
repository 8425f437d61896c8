#pragma once
// Keeps one door's open state across level changes and save points: "Save" writes it to the
// working folder, "Load" opens or closes the door as recorded (a door never saved keeps its scene
// state), "DeleteFromMemory" deletes the working file and "Reset" puts the door to startOpenState.
// Every placed door saver needs its own FileName: the default is shared by all of them, and
// `kep check` reports two savers of one scene that would write one file.
#include "engine/Object.hpp"
#include "game/persistence/MMSaveLoadDungeonDoorSettings.hpp"
#include "game/persistence/SaverBase.hpp"

namespace kep {

class Door;
template <class T>
class TypeBuilder;

class DungeonDoorSaveLoadSettings : public KepSaver<MMSaveLoadDungeonDoorSettings> {
  public:
    static void Reflect(TypeBuilder<DungeonDoorSaveLoadSettings>& t);

    DungeonDoorSaveLoadSettings() : KepSaver("TestObject", ".testObject") {}

    Ref<Door> dungeonDoor;
    bool startOpenState = false;

    void SaveDoor();
    void LoadDoor();
    void SetToDefault() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
};

}  // namespace kep

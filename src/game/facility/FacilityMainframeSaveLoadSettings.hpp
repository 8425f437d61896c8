#pragma once
// Saves the mainframe zone on its object (MainframeSaveLoadSettings): "Save" to the working folder,
// "Load" (and start) from it or the committed folder, "DeleteFromMemory" deletes the working file,
// "Reset" puts the zone back to brokenServers broken and no backup. A loaded record with no broken
// server tells the display that all servers are online.
#include "engine/Object.hpp"
#include "game/facility/MainframeSaveLoadSettings.hpp"
#include "game/facility/FacilitySaver.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class MainframeActivatedZone;

class FacilityMainframeSaveLoadSettings : public FacilitySaver<MainframeSaveLoadSettings> {
  public:
    static void Reflect(TypeBuilder<FacilityMainframeSaveLoadSettings>& t);

    FacilityMainframeSaveLoadSettings() : FacilitySaver("TestObject", ".testObject") {}

    Ref<MainframeActivatedZone> mainframeZone;
    int brokenServers = 3;

    [[nodiscard]] MainframeSaveLoadSettings BuildRecord() const;
    void SaveToMemory() override;
    void SaveToDisk();
    void Load() override;
    void SetToDefault() override;

    void Start() override;
};

}  // namespace kep

/*
 * Copies the state of the mainframe zone on the same object into a save record and back. Start
 * finds the zone and loads at once; saving, loading and resetting all work through that reference
 * and leave everything as it is without it.
 */
#include "game/facility/FacilityMainframeSaveLoadSettings.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/facility/MainframeActivatedZone.hpp"
#include "game/facility/MainframeUIController.hpp"

namespace kep {

void FacilityMainframeSaveLoadSettings::Reflect(TypeBuilder<FacilityMainframeSaveLoadSettings>& t) {
    t.Field("brokenServers", &FacilityMainframeSaveLoadSettings::brokenServers);
    t.Base<SaverBase>();
    // The cast picks the overload without arguments, since the base class also brings in others of
    // that name.
    t.Operation("SaveToMemory", static_cast<void (FacilityMainframeSaveLoadSettings::*)()>(
                                    &FacilityMainframeSaveLoadSettings::SaveToMemory));
    t.Operation("SaveToDisk", &FacilityMainframeSaveLoadSettings::SaveToDisk);
    t.Operation("Load", &FacilityMainframeSaveLoadSettings::Load);
}

void FacilityMainframeSaveLoadSettings::Start() {
    // The zone has to be found before Load, which returns at once while mainframeZone is unset.
    mainframeZone = GetObject().GetComponent<MainframeActivatedZone>();
    if (!mainframeZone) Log::Error("No Facility Mainframe Zone Component found on this gameobject");
    Load();
}

// Without a zone this gives the record's defaults, 0 broken servers and no backup. Both save
// methods check the zone first, so that such a record is not written.
MainframeSaveLoadSettings FacilityMainframeSaveLoadSettings::BuildRecord() const {
    MainframeSaveLoadSettings record;
    if (const MainframeActivatedZone* zone = mainframeZone.Get()) {
        record.BrokenServers = zone->brokenServers;
        record.AllowBackup = zone->allowDataBackup;
    }
    return record;
}

void FacilityMainframeSaveLoadSettings::SaveToMemory() {
    if (!mainframeZone) return;
    FacilitySaver::SaveToMemory(BuildRecord());
}

void FacilityMainframeSaveLoadSettings::SaveToDisk() {
    if (!mainframeZone) return;
    SelectMethod();
    SaveLoadManager::Save(BuildRecord(), SaveFileName(), _diskFolderName);
}

void FacilityMainframeSaveLoadSettings::Load() {
    MainframeActivatedZone* zone = mainframeZone.Get();
    if (!zone) return;
    const std::optional<MainframeSaveLoadSettings> record = LoadWithFallback();
    // With no record the zone keeps the values it already has.
    if (!record) return;
    zone->allowDataBackup = record->AllowBackup;
    zone->brokenServers = record->BrokenServers;
    // A record with 2 broken servers ends here. With 0 the display is told, which sets its
    // AllServersOnline and runs its OnServersFixed hook.
    if (zone->brokenServers > 0) return;
    // At start the zone may not have found its display yet.
    if (!zone->mainframeUI) zone->mainframeUI = GetRuntime().FindObjectOfType<MainframeUIController>(true);
    if (MainframeUIController* ui = zone->mainframeUI.Get()) ui->ServersFixed();
}

void FacilityMainframeSaveLoadSettings::SetToDefault() {
    if (MainframeActivatedZone* zone = mainframeZone.Get()) {
        zone->allowDataBackup = false;
        // The value on the right is this component's own reset count, not the zone's current one.
        zone->brokenServers = brokenServers;
    }
}

}  // namespace kep

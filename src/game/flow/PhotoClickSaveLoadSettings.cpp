/*
 * Copies the photo manager's state to and from a saved record. Saving goes through BuildRecord(),
 * while loading passes the record through the check before the manager receives it. Without a
 * manager, saving, loading and resetting change nothing.
 */
#include "game/flow/PhotoClickSaveLoadSettings.hpp"

#include <algorithm>

#include "engine/TypeRegistry.hpp"
#include "game/flow/PhotoClickManager.hpp"

namespace kep {

// Example: a count of -3 with the spots "a", "", "a", "b" becomes 0 with "a", "b"; the first of
// equal names is kept.
PhotoCaptureSettings CheckedPhotoCaptureSettings(PhotoCaptureSettings record) {
    record.photosCaptured = std::max(record.photosCaptured, 0);
    std::vector<std::string> spots;
    for (std::string& spot : record.photographedSpots) {
        // Counts the names kept, not those read, so blanks and repeats do not use up the limit.
        if (spots.size() >= MaxPhotoSpots) break;
        if (!spot.empty() && std::find(spots.begin(), spots.end(), spot) == spots.end()) spots.push_back(std::move(spot));
    }
    record.photographedSpots = std::move(spots);
    return record;
}

PhotoCaptureSettings PhotoClickSaveLoadSettings::BuildRecord() const {
    PhotoCaptureSettings record;
    if (const PhotoClickManager* manager = PhotoClickManager::Instance()) {
        record.photosCaptured = manager->photosCaptured;
        record.photographedSpots.assign(manager->photographedSpots.begin(), manager->photographedSpots.end());
    }
    return record;
}

void PhotoClickSaveLoadSettings::SaveSettings() {
    // Without a manager BuildRecord() gives 0 photos and no spots, which must not replace a real
    // record.
    if (PhotoClickManager::Instance()) SaveToMemory(BuildRecord());
}

void PhotoClickSaveLoadSettings::LoadSettings() {
    PhotoClickManager* manager = PhotoClickManager::Instance();
    if (!manager) return;
    std::optional<PhotoCaptureSettings> record = LoadWithFallback();
    // No record leaves the manager's present values alone; only SetToDefault() clears them.
    if (!record) return;
    const PhotoCaptureSettings checked = CheckedPhotoCaptureSettings(std::move(*record));
    manager->photosCaptured = checked.photosCaptured;
    manager->photographedSpots = {checked.photographedSpots.begin(), checked.photographedSpots.end()};
}

void PhotoClickSaveLoadSettings::SetToDefault() {
    if (PhotoClickManager* manager = PhotoClickManager::Instance()) {
        manager->photosCaptured = 0;
        manager->photographedSpots.clear();
    }
}

void PhotoClickSaveLoadSettings::Awake() {
    // Beside a photo manager that lost to the run's first one: that one's saver does the work.
    if (const auto* manager = GetObject().GetComponent<PhotoClickManager>(); manager && manager->IsDuplicate())
        SetEnabled(false);
}

void PhotoClickSaveLoadSettings::OnGameEvent(const GameEvent& gameEvent) {
    const std::string& name = gameEvent.EventName;
    if (name == "Save")
        SaveSettings();
    else if (name == "Load")
        LoadSettings();
    else if (name == "Reset")
        SetToDefault();
}

void PhotoClickSaveLoadSettings::Reflect(TypeBuilder<PhotoClickSaveLoadSettings>& t) {
    t.Base<SaverBase>();
}

}  // namespace kep

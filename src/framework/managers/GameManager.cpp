/*
 * Holds the pause state and the stored points of entry, one per level name. Pause and UnPause can
 * be called directly or reached through a TogglePause event, which arrives only while this object
 * is registered as a listener.
 */
#include "framework/managers/GameManager.hpp"

#include "engine/TypeRegistry.hpp"

namespace kep {

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
    t.Field("TargetFrameRate", &GameManager::TargetFrameRate);
    t.Field("PauseGameWhenInventoryOpens", &GameManager::PauseGameWhenInventoryOpens);
    t.Operation("Pause", &GameManager::Pause);
    t.Operation("UnPause", &GameManager::UnPause);
    t.Operation("ClearPointOfEntry", &GameManager::ClearPointOfEntry);
    t.Operation("ClearAllPointsOfEntry", &GameManager::ClearAllPointsOfEntry);
}

void GameManager::Pause() {
    // A second pass would save the time scale 0 as the one to restore, and UnPause would leave the
    // game stopped.
    if (_paused) return;
    Time& time = GetRuntime().GetTime();
    _timeScaleBeforePause = time.timeScale;
    time.timeScale = 0.0f;
    // Set before the event goes out, so listeners that ask Paused() get the new state.
    _paused = true;
    GameFlowEvent::Trigger(GameFlowEventType::Pause);
}

void GameManager::UnPause() {
    if (!_paused) return;
    GetRuntime().GetTime().timeScale = _timeScaleBeforePause;
    _paused = false;
    GameFlowEvent::Trigger(GameFlowEventType::UnPause);
}

void GameManager::StorePointsOfEntry(const std::string& levelName, int entryIndex, FacingDirections facing) {
    _pointsOfEntry[levelName] = PointsOfEntryStorage{levelName, entryIndex, facing};
}

std::optional<PointsOfEntryStorage> GameManager::GetPointsOfEntry(const std::string& levelName) const {
    auto it = _pointsOfEntry.find(levelName);
    if (it == _pointsOfEntry.end()) return std::nullopt;
    return it->second;
}

void GameManager::ClearPointOfEntry(const std::string& levelName) {
    // Erasing a level that has nothing stored does nothing.
    _pointsOfEntry.erase(levelName);
}

void GameManager::ClearAllPointsOfEntry() {
    _pointsOfEntry.clear();
}

void GameManager::OnEnable() {
    // A copy that lost to the instance is destroyed at the end of the frame; it must not listen.
    if (IsDuplicate()) return;
    GameFlowEventManager::AddListener(this);
    _listening = true;
}

void GameManager::OnDisable() {
    // A duplicate never registered in OnEnable, so it has nothing to remove.
    if (!_listening) return;
    GameFlowEventManager::RemoveListener(this);
    _listening = false;
}

void GameManager::OnGameFlowEvent(const GameFlowEvent& event) {
    if (event.EventType != GameFlowEventType::TogglePause) return;
    if (_paused)
        UnPause();
    else
        Pause();
}

}  // namespace kep

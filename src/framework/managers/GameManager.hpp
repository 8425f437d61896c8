#pragma once
// The run-wide game manager: pause state and the points of entry stored per level, which the
// level manager of that level reads when it starts (the player spawns there, facing that way).
// The game's own manager derives from it and may override Start and Update.
#include <map>
#include <optional>
#include <string>

#include "framework/GameFlowEvent.hpp"
#include "framework/character/FacingDirections.hpp"
#include "framework/managers/PersistentSingleton.hpp"

namespace kep {

template <class T>
class TypeBuilder;

// Where the player enters a level: the index into that level manager's PointsOfEntry.
struct PointsOfEntryStorage {
    std::string LevelName;
    int PointOfEntryIndex = 0;
    FacingDirections FacingDirection = FacingDirections::East;
};

class GameManager : public PersistentSingleton<GameManager>, public GameFlowEventListener {
  public:
    static void Reflect(TypeBuilder<GameManager>& t);

    // Read by the front end; the engine itself does not cap the frame rate.
    int TargetFrameRate = 60;
    bool PauseGameWhenInventoryOpens = true;

    [[nodiscard]] bool Paused() const { return _paused; }
    // Stops scaled time (time scale 0) and raises the Pause flow event; a second call does nothing.
    virtual void Pause();
    // Restores the time scale Pause found and raises UnPause; does nothing when not paused.
    virtual void UnPause();

    // Replaces what was stored for that level.
    void StorePointsOfEntry(const std::string& levelName, int entryIndex, FacingDirections facing);
    [[nodiscard]] std::optional<PointsOfEntryStorage> GetPointsOfEntry(const std::string& levelName) const;
    void ClearPointOfEntry(const std::string& levelName);
    void ClearAllPointsOfEntry();
    [[nodiscard]] const std::map<std::string, PointsOfEntryStorage>& StoredPointsOfEntry() const {
        return _pointsOfEntry;
    }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override {}
    void Update() override {}
    // TogglePause flips the pause state.
    void OnGameFlowEvent(const GameFlowEvent& event) override;

  private:
    bool _paused = false;
    float _timeScaleBeforePause = 1.0f;
    bool _listening = false;
    std::map<std::string, PointsOfEntryStorage> _pointsOfEntry;
};

}  // namespace kep

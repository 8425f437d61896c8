#pragma once
// The opening level's first-play pause. On a new game the level's enemies stand frozen (for the
// reason FirstPlayPause, so a dialogue ending does not release them) until the introduction calls
// UnPause(); from then on, in this run and every continued one, they move from the start. The flag
// is saved on "Save" like any record, so a game quit before any save point starts frozen again.
//
// Start: the record (working copy, else the committed one) gives `initialized`; then UnPause() when
// set, else Pause(), which also runs OnPaused (the level shows its introduction panel from there).
// "Load" only reads the flag; "Reset" (a new game) clears it; "DeleteFromMemory" deletes the file.
#include "engine/Hook.hpp"
#include "game/flow/MMSaveLoadInitialPauseSettings.hpp"
#include "game/persistence/SaverBase.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class PauseAtInitialGame : public KepSaver<MMSaveLoadInitialPauseSettings> {
  public:
    static void Reflect(TypeBuilder<PauseAtInitialGame>& t);

    PauseAtInitialGame() : KepSaver("InitialSettings", ".initsettings") {}

    // When false, pausing and releasing leave the enemies alone (the flag still changes).
    bool freezeEnemies = false;
    // Run by Pause(): the introduction starts here.
    Hook OnPaused;

    void Pause();
    void UnPause();

    [[nodiscard]] bool Initialized() const { return initialized; }
    [[nodiscard]] bool EnemiesFrozen() const { return _frozen; }

    void Start() override;
    void OnDisable() override;
    void OnGameEvent(const GameEvent& gameEvent) override;
    void SetToDefault() override { initialized = false; }

  private:
    void LoadFlag();

    bool initialized = false;
    bool _frozen = false;
};

}  // namespace kep

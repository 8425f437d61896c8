#include "game/persistence/GameSaveTerminal.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/persistence/KepGameSaveManager.hpp"

namespace kep {

void GameSaveTerminal::Reflect(TypeBuilder<GameSaveTerminal>& t) {
    t.Operation("SaveGame", &GameSaveTerminal::SaveGame);
}

void GameSaveTerminal::Start() {
    // The run's instance, not the copy this scene brought along (it is about to be destroyed).
    KepGameSaveManager* manager = KepGameSaveManager::Instance();
    if (!manager) {
        for (KepGameSaveManager* candidate : GetRuntime().FindObjectsOfType<KepGameSaveManager>())
            if (!candidate->IsDuplicate()) manager = candidate;
    }
    _gameSaveManager = Ref<KepGameSaveManager>(manager);
}

void GameSaveTerminal::SaveGame() {
    if (KepGameSaveManager* manager = _gameSaveManager.Get()) manager->SaveGameToDisk();
}

}  // namespace kep

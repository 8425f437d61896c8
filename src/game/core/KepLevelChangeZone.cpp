/*
 * Turns a permitted button press into a level change. The press is checked against the use count,
 * the zone is activated, an entry point is stored if wanted, and the next scene is requested last.
 */
#include "game/core/KepLevelChangeZone.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadingScreen.hpp"

namespace kep {

void KepLevelChangeZone::Reflect(TypeBuilder<KepLevelChangeZone>& t) {
    t.Base<ButtonActivatedZone>();
    t.Field("LevelName", &KepLevelChangeZone::LevelName);
    t.Field("UseEntryPoints", &KepLevelChangeZone::UseEntryPoints);
    t.Field("PointOfEntryIndex", &KepLevelChangeZone::PointOfEntryIndex);
    t.Field("FacingDirection", &KepLevelChangeZone::FacingDirection);
    t.Operation("GoToNextLevel", &KepLevelChangeZone::GoToNextLevel);
}

void KepLevelChangeZone::TriggerButtonAction() {
    if (!CheckNumberOfUses()) {
        PromptError();
        return;
    }
    ActivateZone();
    GoToNextLevel();
}

// Also callable by name as an operation; that path skips the use check and the zone's activation.
void KepLevelChangeZone::GoToNextLevel() {
    // Stored before the load is requested, so the entry is in place when the new level looks for
    // it.
    if (UseEntryPoints) {
        if (GameManager* gm = GameManager::Instance())
            gm->StorePointsOfEntry(LevelName, PointOfEntryIndex, FacingDirection);
    }
    if (LevelManager* level = LevelManager::Current())
        level->GotoLevel(LevelName);
    else
        LoadingScreen::LoadScene(GetRuntime(), LevelName);
}

}  // namespace kep

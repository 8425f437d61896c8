#include "game/flow/KepReviveLevel.hpp"

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadingScreen.hpp"

namespace kep {

void KepReviveLevel::Reflect(TypeBuilder<KepReviveLevel>& t) {
    t.Field("UseEntryPoints", &KepReviveLevel::UseEntryPoints);
    t.Field("PointOfEntryIndex", &KepReviveLevel::PointOfEntryIndex);
    t.Field("FacingDirection", &KepReviveLevel::FacingDirection);
    t.Operation("ReviveLevel", &KepReviveLevel::ReviveLevel);
}

const std::string& KepReviveLevel::LevelName() const {
    return GetObject().GetScene().Name();
}

void KepReviveLevel::ReviveLevel() {
    if (UseEntryPoints) {
        if (GameManager* gm = GameManager::Instance())
            gm->StorePointsOfEntry(LevelName(), PointOfEntryIndex, FacingDirection);
    }
    GoToLevel(GetRuntime(), LevelName());
}

void KepReviveLevel::GoToLevel(Runtime& runtime, const std::string& levelName) {
    if (LevelManager* level = LevelManager::Current())
        level->GotoLevel(levelName);
    else
        LoadingScreen::LoadScene(runtime, levelName);
}

}  // namespace kep

#include "game/flow/KepReviveLevel.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "framework/managers/GameManager.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "game/core/KepGameManager.hpp"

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
    // The level is left through "Save": a player still lying dead would be written with the
    // health of the moment of death, and the reload would kill it again at once. It gets up with
    // its start health first.
    KepGameManager* gm = KepGameManager::Instance();
    Character* player = gm ? gm->PlayerCharacter() : nullptr;
    if (Health* health = player ? player->GetHealth() : nullptr; health && health->IsDead()) {
        health->Revive();
        health->SetHealth(std::min(health->InitialHealth, health->MaximumHealth));
    }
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

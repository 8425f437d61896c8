#include "game/flow/DeathScreenController.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "framework/character/Health.hpp"
#include "framework/managers/LevelManager.hpp"
#include "framework/managers/LoadingScreen.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepGameManager.hpp"
#include "game/flow/KepReviveLevel.hpp"

namespace kep {

void DeathScreenController::Reflect(TypeBuilder<DeathScreenController>& t) {
    t.Field("Panel", &DeathScreenController::Panel);
    t.Field("ReviveHealth", &DeathScreenController::ReviveHealth);
    t.Field("ReviveInvincibility", &DeathScreenController::ReviveInvincibility);
    t.Operation("Retry", &DeathScreenController::Retry);
    t.Operation("Revive", &DeathScreenController::Revive);
}

void DeathScreenController::OnEnable() {
    GameFlowEventManager::AddListener(this);
    _listening = true;
}

void DeathScreenController::OnDisable() {
    if (!_listening) return;
    GameFlowEventManager::RemoveListener(this);
    _listening = false;
}

void DeathScreenController::Start() {
    // A level that names its own death screen keeps it.
    if (LevelManager* level = LevelManager::Current(); level && !level->DeathScreen) level->DeathScreen = Panel;
}

bool DeathScreenController::Showing() const {
    const SceneObject* panel = Panel.Get();
    return panel && panel->ActiveSelf();
}

void DeathScreenController::OnGameFlowEvent(const GameFlowEvent& event) {
    if (event.EventType != GameFlowEventType::PlayerDeath) return;
    if (LevelManager* level = LevelManager::Current()) level->FreezeCharacters(FreezeReasons::DeathScreen);
}

Character* DeathScreenController::Player() const {
    KepGameManager* gm = KepGameManager::Instance();
    return gm ? gm->PlayerCharacter() : nullptr;
}

void DeathScreenController::Retry() {
    LevelManager* level = LevelManager::Current();
    const std::string levelName = level ? level->LevelName() : GetObject().GetScene().Name();
    if (level) {
        // Back at the checkpoint reached last: its point of entry is where the reloaded level spawns.
        if (GameManager* gm = GameManager::Instance(); gm && level->CurrentCheckpoint) {
            for (std::size_t i = 0; i < level->PointsOfEntry.size(); ++i) {
                const PointOfEntry& entry = level->PointsOfEntry[i];
                if (entry.Checkpoint.Get() == level->CurrentCheckpoint.Get()) {
                    gm->StorePointsOfEntry(levelName, static_cast<int>(i), entry.FacingDirection);
                    break;
                }
            }
        }
    }
    // Not through the level manager's go-to-level: that saves first, and the working copy would
    // then hold the moment of death (the health of 0 with it). The level comes back as it was saved
    // last, the way a retry from a checkpoint should.
    const std::string loading = level ? level->LoadingSceneName : std::string(LoadingScreen::DefaultLoadingSceneName);
    LoadingScreen::LoadScene(GetRuntime(), levelName, loading);
}

void DeathScreenController::Revive() {
    Character* player = Player();
    Health* health = player ? player->GetHealth() : nullptr;
    if (!health) {
        Log::Warning("DeathScreenController: no player to revive");
        return;
    }
    if (!health->IsDead()) return;
    health->Revive();
    const float start = ReviveHealth > 0.0f ? ReviveHealth : health->InitialHealth;
    health->SetHealth(std::min(start, health->MaximumHealth));
    if (SceneObject* panel = Panel.Get()) panel->SetActive(false);
    if (LevelManager* level = LevelManager::Current()) level->UnFreezeCharacters(FreezeReasons::DeathScreen);
    // A revive within the last one's invincibility keeps what the designer set, not its own "on".
    if (_invincible)
        StopRoutine(_invincible);
    else
        _invulnerableBefore = health->Invulnerable;
    _invincible = StartRoutine(Invincible(ReviveInvincibility));
}

Routine DeathScreenController::Invincible(float seconds) {
    Character* player = Player();
    Ref<Health> held(player ? player->GetHealth() : nullptr);
    if (Health* h = held.Get()) h->Invulnerable = true;
    if (seconds > 0.0f) co_await Wait(seconds);
    if (Health* h = held.Get()) h->Invulnerable = _invulnerableBefore;
    _invincible = {};
}

}  // namespace kep

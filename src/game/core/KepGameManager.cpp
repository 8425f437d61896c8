/*
 * Extends the framework's game manager with player movement flags and a request to keep the screen
 * on. Each override runs the base version first, then adds its own step; the flags come from the
 * player's movement state, looked up afresh every update.
 */
#include "game/core/KepGameManager.hpp"

#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "game/core/ScreenSettings.hpp"

namespace kep {

void KepGameManager::Reflect(TypeBuilder<KepGameManager>& t) {
    t.Base<GameManager>();
    t.Field("isGameCreated", &KepGameManager::isGameCreated);
    t.Field("isPlayerWalking", &KepGameManager::isPlayerWalking);
    t.Field("isPlayerRunning", &KepGameManager::isPlayerRunning);
    t.Field("isPlayerWithinRestrictedArea", &KepGameManager::isPlayerWithinRestrictedArea);
    t.Field("keepDeviceAwakeAlways", &KepGameManager::keepDeviceAwakeAlways);
}

KepGameManager::KepGameManager() {
    TargetFrameRate = 300;
    PauseGameWhenInventoryOpens = true;
}

KepGameManager* KepGameManager::Instance() {
    // The cast yields null both for no manager and for one of another class, so callers must
    // check.
    return dynamic_cast<KepGameManager*>(GameManager::Instance());
}

Character* KepGameManager::PlayerCharacter() const {
    SceneObject* player = GetRuntime().FindWithTag("Player");
    return player ? player->GetComponent<Character>() : nullptr;
}

void KepGameManager::Start() {
    GameManager::Start();
    if (keepDeviceAwakeAlways) ScreenSettings::Of(GetRuntime()).sleepTimeout = SleepTimeout::NeverSleep;
}

void KepGameManager::Update() {
    GameManager::Update();
    // With no player character the flags keep their last values instead of turning false.
    if (Character* player = PlayerCharacter()) {
        const MovementStates state = player->MovementState.CurrentState();
        isPlayerWalking = state == MovementStates::Walking;
        isPlayerRunning = state == MovementStates::Running;
    }
}

}  // namespace kep

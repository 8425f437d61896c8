#include "game/core/KepLevelManager.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "game/core/InterstitialAdverts.hpp"

namespace kep {

void KepLevelManager::Reflect(TypeBuilder<KepLevelManager>& t) {
    t.Base<LevelManager>();
    t.Field("EnemyCharacters", &KepLevelManager::EnemyCharacters);
    t.Field("forcePlayAtStart", &KepLevelManager::forcePlayAtStart);
    t.Operation("FreezeEnemies", &KepLevelManager::FreezeEnemies);
    t.Operation("UnFreezeEnemies", &KepLevelManager::UnFreezeEnemies);
}

KepLevelManager::KepLevelManager() {
    LoadingSceneName = "LoadingScreen";
    IntroFadeDuration = 1.0f;
    OutroFadeDuration = 1.0f;
    RespawnDelay = 2.0f;
    DelayBeforeDeathScreen = 1.0f;
    UseLevelBounds = true;
    AutoAttributePlayerIDs = true;
}

KepLevelManager* KepLevelManager::Current() {
    return dynamic_cast<KepLevelManager*>(LevelManager::Current());
}

void KepLevelManager::FreezeEnemies() {
    for (const Ref<Character>& enemy : EnemyCharacters)
        if (Character* c = enemy.Get()) c->Freeze();
}

void KepLevelManager::UnFreezeEnemies() {
    for (const Ref<Character>& enemy : EnemyCharacters)
        if (Character* c = enemy.Get()) c->UnFreeze();
}

Routine KepLevelManager::PlayerDeadCo() {
    if (forcePlayAtStart) InterstitialAdverts::TryShowInterstitial(GetRuntime());
    co_await LevelManager::PlayerDeadCo();
}

}  // namespace kep

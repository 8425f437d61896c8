/*
 * Adapts the framework's level manager to this game: its own defaults, group freezing of listed
 * enemies, and an optional advert ahead of the base death sequence.
 */
#include "game/core/KepLevelManager.hpp"

#include "engine/TypeRegistry.hpp"
#include "framework/character/Character.hpp"
#include "game/services/ADManager.hpp"

namespace kep {

void KepLevelManager::Reflect(TypeBuilder<KepLevelManager>& t) {
    t.Base<LevelManager>();
    t.Field("EnemyCharacters", &KepLevelManager::EnemyCharacters);
    t.Field("forcePlayAtStart", &KepLevelManager::forcePlayAtStart);
    t.Field("Music", &KepLevelManager::Music);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    t.Operation("FreezeEnemies", static_cast<void (KepLevelManager::*)()>(&KepLevelManager::FreezeEnemies));
    t.Operation("UnFreezeEnemies", static_cast<void (KepLevelManager::*)()>(&KepLevelManager::UnFreezeEnemies));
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

void KepLevelManager::FreezeEnemies(std::string_view reason) {
    for (const Ref<Character>& enemy : EnemyCharacters)
        if (Character* c = enemy.Get()) c->Freeze(reason);
}

// Must be given the same reason as the matching freeze, since a character stays frozen while
// another reason holds it.
void KepLevelManager::UnFreezeEnemies(std::string_view reason) {
    for (const Ref<Character>& enemy : EnemyCharacters)
        if (Character* c = enemy.Get()) c->UnFreeze(reason);
}

Routine KepLevelManager::PlayerDeadCo() {
    if (forcePlayAtStart)
        if (ADManager* adverts = ADManager::Instance()) adverts->TryShowInterstitial();
    // Awaiting the base routine keeps this one running until the whole death sequence has ended.
    co_await LevelManager::PlayerDeadCo();
}

}  // namespace kep

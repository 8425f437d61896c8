/*
 * Wraps the base advert manager's steps with a character freeze and a remembered listener.
 * ShowRewardAD stores the listener and freezes before calling the base; the outcome arrives
 * through the overrides, where GrantReward or CancelReward answers the listener and OnAdComplete
 * or OnRewardADUnavailable lifts the freeze.
 */
#include "game/services/KepADManager.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/core/FreezeReasons.hpp"
#include "game/core/KepLevelManager.hpp"
#include "game/services/RewardADCallbackBase.hpp"

namespace kep {

void KepADManager::Reflect(TypeBuilder<KepADManager>& t) {
    t.Base<ADManager>();
    t.Field("freezeCharacters", &KepADManager::freezeCharacters);
}

KepADManager* KepADManager::Current() { return dynamic_cast<KepADManager*>(ADManager::Instance()); }

void KepADManager::TryShowInterstitial() {
    if (!appStartFlag) {
        appStartFlag = true;
        return;
    }
    ADManager::TryShowInterstitial();
}

void KepADManager::ShowRewardAD(RewardADCallbackBase* caller) {
    listener = caller ? Ref<RewardADCallbackBase>(caller) : Ref<RewardADCallbackBase>();
    // Frozen before the request, so a base that reports no advert during the call finds a freeze
    // to lift.
    Freeze();
    ADManager::ShowRewardAD();
}

void KepADManager::OnRewardADUnavailable() { UnFreeze(); }

void KepADManager::OnAdComplete(bool complete) {
    ADManager::OnAdComplete(complete);
    UnFreeze();
}

void KepADManager::GrantReward() {
    ADManager::GrantReward();
    RewardADCallbackBase* caller = listener.Get();
    // Forgotten first, so a button that asks again from its reward is remembered afresh.
    listener.Reset();
    if (caller) caller->OnADComplete(rewardAdInterval);
}

void KepADManager::CancelReward() {
    RewardADCallbackBase* caller = listener.Get();
    listener.Reset();
    // Zero tells the listener that no reward was earned.
    if (caller) caller->OnADComplete(0.0f);
}

void KepADManager::Freeze() {
    // One freeze is held at a time, and without a level _frozen stays false, so UnFreeze has
    // nothing to release.
    if (!freezeCharacters || _frozen) return;
    LevelManager* level = LevelManager::Current();
    if (!level) return;
    level->FreezeCharacters(FreezeReasons::RewardedAdvert);
    if (KepLevelManager* kep = KepLevelManager::Current()) kep->FreezeEnemies(FreezeReasons::RewardedAdvert);
    _frozen = true;
}

void KepADManager::UnFreeze() {
    // Tests _frozen, not freezeCharacters, so switching that setting off during an advert still
    // releases the characters.
    if (!_frozen) return;
    _frozen = false;
    if (LevelManager* level = LevelManager::Current()) level->UnFreezeCharacters(FreezeReasons::RewardedAdvert);
    if (KepLevelManager* kep = KepLevelManager::Current()) kep->UnFreezeEnemies(FreezeReasons::RewardedAdvert);
}

}  // namespace kep

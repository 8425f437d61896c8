#pragma once
// The game's advert controller: characters (and the level's enemies) freeze while a rewarded advert
// is requested and playing, each rewarded request remembers the button that asked, and the first
// interstitial request after start-up (the start screen opening) is skipped.
//
// Freezing holds its own reason (FreezeReasons::RewardedAdvert) and releases only that, and only
// when this manager froze: a death screen or a dialogue that froze the characters keeps them frozen.
#include "engine/Object.hpp"
#include "game/services/ADManager.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class RewardADCallbackBase;

class KepADManager : public ADManager {
  public:
    static void Reflect(TypeBuilder<KepADManager>& t);

    // The run's manager when it is this class.
    [[nodiscard]] static KepADManager* Current();

    bool freezeCharacters = false;
    Ref<RewardADCallbackBase> listener;
    bool appStartFlag = false;

    void TryShowInterstitial() override;
    // The entry of the rewarded buttons; a new request replaces the remembered listener. The
    // plain form (scene data) asks for an advert without a listener.
    using ADManager::ShowRewardAD;
    void ShowRewardAD(RewardADCallbackBase* caller);
    void OnRewardADUnavailable() override;
    void OnAdComplete(bool complete) override;
    void GrantReward() override;
    void CancelReward() override;

    [[nodiscard]] bool CharactersFrozen() const { return _frozen; }

  private:
    void Freeze();
    void UnFreeze();

    bool _frozen = false;
};

}  // namespace kep

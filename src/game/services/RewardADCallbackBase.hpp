#pragma once
// A button that plays a rewarded advert. A completed advert runs OnADSuccess and starts a cool-down
// (the button off, its text counting down as "00:04"); an advert closed early grants nothing.
// The button is offered (interactable) only while an advert could play and the reward has
// somewhere to go (CanGrant), so a player never watches an advert for nothing; a CanvasGroup on the
// button's object hides it while it is not offered.
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Hook.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "inventory/InventoryItem.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Button;
class Text;
class PermanentInventoryKep;

class RewardADCallbackBase : public Behaviour {
  public:
    static void Reflect(TypeBuilder<RewardADCallbackBase>& t);

    Hook OnADSuccess;
    Ref<Text> timerText;
    Ref<Button> callbackButton;
    float currentDuration = 0.0f;

    virtual void PlayRewardAD() {}
    // intervalDuration is the cool-down in seconds; 0 or less: the advert did not complete.
    virtual void OnADComplete(float intervalDuration);
    void TriggerIntervalTimer();

    [[nodiscard]] bool CoolingDown() const { return _cooling; }
    // "mm:ss" of a remaining time, each two digits.
    [[nodiscard]] static std::string FormatRemaining(float seconds);

    void Update() override;
    void OnDisable() override;

  protected:
    // Whether the reward would reach its target now.
    [[nodiscard]] virtual bool CanGrant() { return true; }
    // Through the game's advert manager; a missing manager plays nothing.
    void RequestAdvert();

  private:
    Routine CoolDown();

    bool _cooling = false;
    std::string _savedText;
};

// Grants one ItemObject into the named permanent inventory of PlayerID (a stack of at most 30).
class PurchaseADCallback : public RewardADCallbackBase {
  public:
    static void Reflect(TypeBuilder<PurchaseADCallback>& t);

    std::string PlayerID = "Player1";
    std::string TargetInventoryName = "MainInventory";
    std::shared_ptr<const InventoryItem> ItemObject;

    void Start() override;
    void PlayRewardAD() override;
    void OnADComplete(float intervalDuration) override;

  protected:
    bool CanGrant() override;

  private:
    [[nodiscard]] PermanentInventoryKep* Target();
    Ref<PermanentInventoryKep> _targetInventory;
};

// Grants a revive: OnADSuccess holds the revive itself (the death screen's Revive).
class ReviveADCallback : public RewardADCallbackBase {
  public:
    static void Reflect(TypeBuilder<ReviveADCallback>& t);

    void PlayRewardAD() override;
    void OnADComplete(float intervalDuration) override;
};

}  // namespace kep

/*
 * Runs the life of a rewarded-advert button, from the press to the cool-down. PlayRewardAD reaches
 * the manager through RequestAdvert, and the manager later calls OnADComplete, which invokes the
 * hook and starts the CoolDown routine. While _cooling is set, Update leaves the button alone;
 * afterwards it decides each time it runs whether the button is offered. The derived classes add
 * their own handling after that of the base.
 */
#include "game/services/RewardADCallbackBase.hpp"

#include <cmath>
#include <cstdio>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/items/PermanentInventoryKep.hpp"
#include "game/services/KepADManager.hpp"
#include "inventory/Inventory.hpp"
#include "ui/Button.hpp"
#include "ui/CanvasGroup.hpp"
#include "ui/Text.hpp"

namespace kep {

void RewardADCallbackBase::Reflect(TypeBuilder<RewardADCallbackBase>& t) {
    t.Field("OnADSuccess", &RewardADCallbackBase::OnADSuccess);
    t.Field("timerText", &RewardADCallbackBase::timerText);
    t.Field("callbackButton", &RewardADCallbackBase::callbackButton);
    t.Operation("PlayRewardAD", &RewardADCallbackBase::PlayRewardAD);
}

// Fractions are cut off: 65.9 seconds gives 01:05, and 0.5 gives 00:00. Two digits are a minimum,
// so 6000 seconds gives 100:00.
std::string RewardADCallbackBase::FormatRemaining(float seconds) {
    const float left = std::max(0.0f, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(left / 60.0f)),
                  static_cast<int>(std::floor(std::fmod(left, 60.0f))));
    return text;
}

void RewardADCallbackBase::OnADComplete(float intervalDuration) {
    currentDuration = intervalDuration;
    if (currentDuration <= 0.0f) return;
    OnADSuccess.Invoke();
    TriggerIntervalTimer();
}

// A second call while cooling starts no new routine; the running one goes on from the
// currentDuration that OnADComplete has just set. Returning first also keeps _savedText from being
// overwritten with a countdown.
void RewardADCallbackBase::TriggerIntervalTimer() {
    if (_cooling) return;
    if (Text* text = timerText.Get()) _savedText = text->text;
    if (Button* button = callbackButton.Get()) button->SetInteractable(false);
    _cooling = true;
    StartRoutine(CoolDown());
}

Routine RewardADCallbackBase::CoolDown() {
    // Real seconds: the countdown is a clock the player reads, paused game or not.
    while (currentDuration > 0.0f) {
        co_await NextFrame();
        currentDuration -= GetRuntime().GetTime().unscaledDeltaTime;
        if (currentDuration > 0.0f)
            if (Text* text = timerText.Get()) text->SetText(FormatRemaining(currentDuration));
    }
    if (Text* text = timerText.Get()) text->SetText(_savedText);
    // Cleared before Update, which returns at once while it is set; calling Update here brings the
    // button back without waiting a frame.
    _cooling = false;
    Update();
}

void RewardADCallbackBase::Update() {
    if (_cooling) return;
    Button* button = callbackButton.Get();
    if (!button) return;
    ADManager* manager = ADManager::Instance();
    const bool offered = manager && manager->RewardedAdvertReady() && CanGrant();
    button->SetInteractable(offered);
    // A button that cannot be used (adverts switched off, say) is out of the player's way.
    if (CanvasGroup* group = button->GetObject().GetComponent<CanvasGroup>()) offered ? group->Show() : group->Hide();
}

void RewardADCallbackBase::OnDisable() {
    // The routine stops with the component: put the button back as it was.
    if (!_cooling) return;
    // Left set, the flag would make Update return early for good, as the stopped routine can no
    // longer clear it.
    _cooling = false;
    currentDuration = 0.0f;
    if (Text* text = timerText.Get()) text->SetText(_savedText);
}

void RewardADCallbackBase::RequestAdvert() {
    if (KepADManager* manager = KepADManager::Current()) manager->ShowRewardAD(this);
}

void PurchaseADCallback::Reflect(TypeBuilder<PurchaseADCallback>& t) {
    t.Base<RewardADCallbackBase>();
    t.Field("PlayerID", &PurchaseADCallback::PlayerID);
    t.Field("TargetInventoryName", &PurchaseADCallback::TargetInventoryName);
    t.Field("ItemObject", &PurchaseADCallback::ItemObject);
}

PermanentInventoryKep* PurchaseADCallback::Target() {
    // Looked up again whenever the reference is empty, so an inventory that wakes later or
    // replaces a destroyed one is found. One of another class fails the cast and counts as
    // missing.
    if (!_targetInventory.Get())
        if (auto* found =
                dynamic_cast<PermanentInventoryKep*>(Inventory::Find(GetRuntime(), TargetInventoryName, PlayerID)))
            _targetInventory = Ref<PermanentInventoryKep>(found);
    return _targetInventory.Get();
}

void PurchaseADCallback::Start() {
    if (!Target()) Log::Error("Main Inventory not Found");
}

bool PurchaseADCallback::CanGrant() { return ItemObject && Target(); }

void PurchaseADCallback::PlayRewardAD() {
    // Checked before the advert: an advert watched for a reward that cannot be given is a cheat.
    if (!CanGrant()) {
        if (!Target()) Log::Error("Main Inventory not Found");
        return;
    }
    RequestAdvert();
}

void PurchaseADCallback::OnADComplete(float intervalDuration) {
    RewardADCallbackBase::OnADComplete(intervalDuration);
    if (intervalDuration <= 0.0f) return;
    // Resolved again because the inventory may have gone while the advert played; the hook has run
    // and the cool-down has started by then.
    PermanentInventoryKep* target = Target();
    if (!target) {
        Log::Error("Main Inventory not Found");
        return;
    }
    target->AddItemForceStack(ItemObject.get(), 1, 30);
    target->SaveInventory();
}

void ReviveADCallback::Reflect(TypeBuilder<ReviveADCallback>& t) { t.Base<RewardADCallbackBase>(); }

void ReviveADCallback::PlayRewardAD() { RequestAdvert(); }

void ReviveADCallback::OnADComplete(float intervalDuration) {
    RewardADCallbackBase::OnADComplete(intervalDuration);
    if (intervalDuration > 0.0f) Log::Info("Player Revived");
}

}  // namespace kep

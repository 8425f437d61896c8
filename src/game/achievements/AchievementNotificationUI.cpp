/*
 * Shows a pop-up for a completed achievement and puts its window back afterwards. Start fills
 * notifierPool with hidden windows; a completion event then passes through GameEvent to
 * ShowAchievement, which looks up the record, takes a window and starts the Play routine. Play and
 * OnDisable both end in Finish, which returns the window to the pool and clears isAnimating. The
 * manager must already list the record as completed when the event arrives, or nothing is shown.
 */
#include "game/achievements/AchievementNotificationUI.hpp"

#include "engine/Instantiate.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneObject.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/achievements/AchievementManager.hpp"
#include "game/core/EventManager.hpp"
#include "game/core/EventNames.hpp"
#include "ui/Image.hpp"
#include "ui/RectTransform.hpp"
#include "ui/Text.hpp"
#include "ui/Tween.hpp"

namespace kep {

// Either reference may be unset: that part is skipped and the other is still filled. Pooled
// windows keep the previous achievement's content, so this has to run for each new pop-up.
void AchievementNotifierWindow::UpdateUI(const AchievementSO& completedAchievement) {
    if (Image* icon = iconRenderer.Get()) {
        icon->SetSprite(completedAchievement.achievementIcon);
        icon->color = completedAchievement.IconColor;
    }
    if (Text* heading = headingText.Get()) heading->SetText(completedAchievement.achievementName);
}

void AchievementNotifierWindow::Reflect(TypeBuilder<AchievementNotifierWindow>& t) {
    t.Field("iconRenderer", &AchievementNotifierWindow::iconRenderer);
    t.Field("headingText", &AchievementNotifierWindow::headingText);
}

void AchievementNotificationUI::OnEnable() {
    EventManager::EventTriggerByNameAndName.Subscribe({this, &AchievementNotificationUI::GameEvent});
    _listening = true;
}

void AchievementNotificationUI::OnDisable() {
    // Without an earlier OnEnable there is nothing to unsubscribe and no pop-up to end.
    if (!_listening) return;
    EventManager::EventTriggerByNameAndName.Unsubscribe({this, &AchievementNotificationUI::GameEvent});
    _listening = false;
    // The routine that would have brought the pop-up back stops with this component.
    Finish(_showing.Get());
}

void AchievementNotificationUI::Start() { CreateNotifiers(); }

void AchievementNotificationUI::CreateNotifiers() {
    if (notifierPrefab.Empty()) return;
    SceneObject* under = notifierParent.Get() ? notifierParent.Get() : &GetObject();
    for (int i = 0; i < maxNotifiers; ++i) {
        SceneObject* object = InstantiatePrefab(GetRuntime(), notifierPrefab.name, Vec3{}, 0.0f, under);
        // Later rounds would use the same prefab, so a failure ends the loop; windows already
        // pooled stay usable.
        if (!object) return;
        AchievementNotifierWindow* window = object->GetComponentInChildren<AchievementNotifierWindow>(true);
        if (!window) {
            Log::Error("AchievementNotificationUI: " + notifierPrefab.name + " has no AchievementNotifierWindow");
            GetRuntime().Destroy(*object);
            return;
        }
        // Windows wait in the pool switched off; GetAvailableNotifier switches on the one it
        // takes, and Finish switches it off again.
        object->SetActive(false);
        notifierPool.emplace_back(*window);
    }
}

// Windows leave at the front and Finish returns them at the back, so they take turns: with three
// pooled, the fourth pop-up uses the first window again.
AchievementNotifierWindow* AchievementNotificationUI::GetAvailableNotifier() {
    while (!notifierPool.empty()) {
        AchievementNotifierWindow* window = notifierPool.front().Get();
        notifierPool.pop_front();
        if (!window) continue;
        window->GetObject().SetActive(true);
        return window;
    }
    return nullptr;
}

void AchievementNotificationUI::GameEvent(std::string_view eventName, std::string_view achievementID) {
    if (eventName == EventNames::OnAchievementComplete) ShowAchievement(achievementID);
}

void AchievementNotificationUI::ShowAchievement(std::string_view achievementID) {
    if (isAnimating || !IsActiveAndEnabled()) return;
    AchievementManager* manager = AchievementManager::Instance();
    AchievementSO* record = manager ? manager->GetCompletedAchievement(achievementID) : nullptr;
    if (!record) return;
    // Taken only after the checks above: a window removed earlier would be out of the pool with no
    // Finish to bring it back.
    AchievementNotifierWindow* notifier = GetAvailableNotifier();
    if (!notifier) return;
    isAnimating = true;
    // Lets OnDisable find the window when Play is cut off halfway.
    _showing = *notifier;
    notifier->UpdateUI(*record);
    StartRoutine(Play(*notifier));
}

// The result goes through a pointer into Play's own frame, which stays alive because Play awaits
// this routine.
Routine AchievementNotificationUI::Slide(Ref<AchievementNotifierWindow> notifier, float x, bool easeOut, bool* arrived) {
    *arrived = false;
    AchievementNotifierWindow* window = notifier.Get();
    RectTransform* rect = window ? window->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!rect) co_return;
    // The tween moves the window by itself; the wait below only matches its length.
    Tween::MoveAnchoredX(*rect, x, SlideDuration, easeOut ? Ease::OutExpo : Ease::InExpo, {}, true);
    co_await WaitUnscaled(SlideDuration);
    *arrived = notifier.Get() != nullptr;
}

// With the default stayDuration a pop-up lasts 0.5 + 1 + 0.5 = 2 seconds. The start position is
// set each time, since a new window sits where its prefab put it and one ended early where its
// slide stopped.
Routine AchievementNotificationUI::Play(Ref<AchievementNotifierWindow> notifier) {
    if (AchievementNotifierWindow* window = notifier.Get())
        if (RectTransform* rect = window->GetObject().GetComponent<RectTransform>())
            rect->anchoredPosition = {SlideOffset, 0.0f};
    bool arrived = false;
    co_await Slide(notifier, 0.0f, true, &arrived);
    if (arrived) {
        co_await WaitUnscaled(stayDuration);
        co_await Slide(notifier, SlideOffset, false, &arrived);
    }
    // Reached even when a slide failed, because isAnimating would otherwise stay set and block
    // later pop-ups.
    Finish(notifier.Get());
}

// With null, when the window was destroyed or none was showing, only the state is cleared and
// nothing goes back to the pool. Tweens are killed first, as one cut short could go on moving a
// window that is already pooled.
void AchievementNotificationUI::Finish(AchievementNotifierWindow* notifier) {
    if (notifier) {
        if (RectTransform* rect = notifier->GetObject().GetComponent<RectTransform>())
            Tween::KillTweensOf(*rect);
        notifier->GetObject().SetActive(false);
        notifierPool.emplace_back(*notifier);
    }
    _showing = {};
    isAnimating = false;
}

void AchievementNotificationUI::Reflect(TypeBuilder<AchievementNotificationUI>& t) {
    t.Field("maxNotifiers", &AchievementNotificationUI::maxNotifiers);
    t.Field("slideSpeed", &AchievementNotificationUI::slideSpeed);
    t.Field("stayDuration", &AchievementNotificationUI::stayDuration);
    t.Field("notifierParent", &AchievementNotificationUI::notifierParent);
    t.Field("notifierPrefab", &AchievementNotificationUI::notifierPrefab);
}

}  // namespace kep

/*
 * Implements the scripted services' larger methods and their installation. Install hands ownership
 * of the parts to the runtime and returns raw pointers, through which a test sets answers and
 * reads what was recorded.
 */
#include "mobile/ScriptedServices.hpp"

#include "engine/Runtime.hpp"

namespace kep::mobile {

void ScriptedAdverts::Initialize(std::function<void()> onInitialized) {
    ++initializeCalls;
    if (onInitialized) onInitialized();
}

void ScriptedAdverts::ShowRewardedVideo(std::function<void(bool)> onDone) {
    // Counted at the request, so a held advert shows up here before it ends.
    ++rewardedShown;
    switch (rewardedEnding) {
        case Ending::Completed: onDone(true); return;
        case Ending::ClosedEarly: onDone(false); return;
        case Ending::Held: _pending = std::move(onDone); return;
    }
}

bool ScriptedAdverts::FinishRewarded(bool completed) {
    if (!_pending) return false;
    std::function<void(bool)> done = std::move(_pending);
    // Emptied before the call, so the callback may start another held advert without having it
    // wiped.
    _pending = nullptr;
    done(completed);
    return true;
}

void ScriptedAdverts::ShowBanner(BannerPosition, BannerType type) {
    bannerShown = true;
    bannerType = type;
}

bool ScriptedBrowser::OpenUrl(const std::string& url) {
    if (!IsBrowserUrl(url)) return false;
    opened.push_back(url);
    return true;
}

ScriptedServices ScriptedServices::Install(Runtime& runtime) {
    ScriptedServices parts;
    MobileServices::Set set;
    auto adverts = std::make_unique<ScriptedAdverts>();
    auto reachability = std::make_unique<ScriptedReachability>();
    auto rating = std::make_unique<ScriptedRating>();
    auto calendar = std::make_unique<ScriptedCalendar>();
    auto browser = std::make_unique<ScriptedBrowser>();
    // The pointers are taken before the moves, which would leave the unique_ptrs null. The objects
    // themselves stay put, so the pointers hold for as long as the runtime keeps this set.
    parts = {adverts.get(), reachability.get(), rating.get(), calendar.get(), browser.get()};
    set.adverts = std::move(adverts);
    set.reachability = std::move(reachability);
    set.rating = std::move(rating);
    set.calendar = std::move(calendar);
    set.browser = std::move(browser);
    MobileServices::Install(runtime, std::move(set));
    return parts;
}

}  // namespace kep::mobile

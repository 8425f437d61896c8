/*
 * Connects the mobile calendar service to a component: Start installs a day listener, the show
 * methods open the calendar, and OnDestroy takes the listener away. A clicked day comes back
 * through that listener to CalenderButtonClicked, which only logs it.
 */
#include "game/services/DailyRewards.hpp"

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/TypeRegistry.hpp"
#include "game/services/LaunchOnce.hpp"
#include "mobile/MobileServices.hpp"

namespace kep {

void DailyRewards::Reflect(TypeBuilder<DailyRewards>& t) {
    t.Operation("ShowCalender", &DailyRewards::ShowCalender);
    t.Operation("ShowCalenderWhenDue", &DailyRewards::ShowCalenderWhenDue);
}

void DailyRewards::Start() {
    // The listener holds a Ref and looks it up at each click, so it does not depend on a raw this
    // that may be gone.
    mobile::MobileServices::Of(GetRuntime())
        .Calendar()
        .SetDayClickedListener([self = Ref<DailyRewards>(this)](int day, int reward, const std::string& sprite) {
            if (DailyRewards* d = self.Get()) d->CalenderButtonClicked(day, reward, sprite);
        });
}

void DailyRewards::OnDestroy() { mobile::MobileServices::Of(GetRuntime()).Calendar().SetDayClickedListener(nullptr); }

void DailyRewards::ShowCalender() { mobile::MobileServices::Of(GetRuntime()).Calendar().ShowCalendar(); }

void DailyRewards::ShowCalenderWhenDue() {
    // The launch's one try is spent before the due check, so a call with no reward due uses it up
    // too.
    if (!LaunchOnce::First(GetRuntime(), "DailyRewards.ShowCalenderWhenDue")) return;
    mobile::IDailyRewardCalendar& calendar = mobile::MobileServices::Of(GetRuntime()).Calendar();
    if (calendar.IsRewardDue()) calendar.ShowCalendar();
}

void DailyRewards::CalenderButtonClicked(int dayNumber, int reward, const std::string& rewardSprite) {
    Log::Info("Daily reward claimed: day " + std::to_string(dayNumber) + ", " + std::to_string(reward) + " x " +
              rewardSprite);
}

std::string DailyRewards::GetItemName(std::string_view nameString, std::string_view separator) {
    if (separator.empty()) return {};
    const std::size_t at = nameString.find(separator);
    if (at == std::string_view::npos) return {};
    return std::string(nameString.substr(0, at));
}

}  // namespace kep

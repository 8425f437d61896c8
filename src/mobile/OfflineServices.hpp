#pragma once
// The provider the desktop game runs on: no advert network and no store, and it does not pretend to
// have them. Adverts are the game's own "house" adverts on the panels of OfflinePanels.hpp; the
// network answer comes from the operating system's interfaces; the rating prompt and the daily
// calendar keep their state in the settings store, the calendar on the real (local) date.
//
// Everything is off unless the settings store's "HouseAdvertsEnabled" is 1: then no advert is
// available, no prompt or calendar opens and no banner shows. No advert is offered before the
// player has answered the consent question.
#include <chrono>
#include <functional>

#include "mobile/MobileServices.hpp"

namespace kep {
class Runtime;
}

namespace kep::mobile {

inline constexpr std::string_view kServicesEnabledKey = "HouseAdvertsEnabled";
// Settings-store keys the provider writes.
inline constexpr std::string_view kRatingEventsKey = "Rating.Events";
inline constexpr std::string_view kRatingAnswerKey = "Rating.Answer";
inline constexpr std::string_view kDailyLastClaimKey = "DailyReward.LastClaim";
inline constexpr std::string_view kDailyDayKey = "DailyReward.Day";
// Custom events the rating service wants before it prompts on its own.
inline constexpr int kRatingEventsBeforePrompt = 3;

// Today's calendar date; the default reads the local clock.
using DateSource = std::function<std::chrono::year_month_day()>;
[[nodiscard]] std::chrono::year_month_day LocalToday();
// "2026-12-25".
[[nodiscard]] std::string IsoDate(std::chrono::year_month_day date);

[[nodiscard]] MobileServices::Set MakeOfflineServices(Runtime& runtime, DateSource today = LocalToday);

// What the operating system says: reachable over a local network when any interface other than
// loopback is up with an address, else not reachable (a desktop has no carrier data).
[[nodiscard]] NetworkReachability SystemReachability();

// Hands the address to the desktop's opener (xdg-open) as one argument, without a shell; refuses
// anything that is not IsBrowserUrl, with a log line.
class DesktopBrowser : public ISystemBrowser {
  public:
    bool OpenUrl(const std::string& url) override;
};

}  // namespace kep::mobile

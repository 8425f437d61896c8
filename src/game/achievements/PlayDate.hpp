#pragma once
// The calendar day the game was last started, kept in the settings store as ISO 8601 text
// ("2026-12-25"). Older stores may hold a device-format date ("12/25/2026 00:00:00"); it is read
// only when it can mean one day alone.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kep {

// Today in the device's local time zone.
[[nodiscard]] std::chrono::year_month_day LocalToday();
[[nodiscard]] std::string FormatPlayDate(std::chrono::year_month_day day);
// Nothing for text that is no valid date or could be two different days (4/5/2026).
[[nodiscard]] std::optional<std::chrono::year_month_day> ParsePlayDate(std::string_view text);

}  // namespace kep

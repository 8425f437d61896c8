#pragma once
#include <chrono>
#include <string>

namespace kep {

// Local date and time in ISO 8601 with the offset from UTC: "2024-05-01T14:03:09+02:00".
// Formatted by hand, never through the locale.
[[nodiscard]] std::string FormatIsoLocalTime(std::chrono::system_clock::time_point when);

}  // namespace kep

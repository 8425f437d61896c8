/*
 * Converts calendar days between the device clock and text. The parser walks through the text with
 * one position that Number moves on, and the separator after the first number decides between the
 * year-first form and the two forms that end in the year. Day then checks the ranges, and a
 * failure at any step gives an empty result.
 */
#include "game/achievements/PlayDate.hpp"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

namespace kep {
namespace {

// The leading run of digits of `text` from `pos` as a number; moves `pos` past it.
std::optional<int> Number(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    const std::size_t start = pos;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') ++pos;
    // Digits beyond maxDigits stay unread and fail the caller's next check: "20261-02-03" yields
    // 2026 and leaves a 1 where the separator should be.
    if (pos == start) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + start, text.data() + pos, value);
    return value;
}

std::optional<std::chrono::year_month_day> Day(int y, int m, int d) {
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // ok() rejects days that do not exist, such as 30 February or month 25.
    if (y < 1900 || y > 9999 || !day.ok()) return std::nullopt;
    return day;
}

// What may follow the date: nothing, or a time part after a space or 'T'.
bool RestIsTime(std::string_view text, std::size_t pos) {
    return pos == text.size() || text[pos] == ' ' || text[pos] == 'T';
}

}  // namespace

std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string FormatPlayDate(std::chrono::year_month_day day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::optional<std::chrono::year_month_day> ParsePlayDate(std::string_view text) {
    std::size_t pos = 0;
    const std::optional<int> first = Number(text, pos, 4);
    if (!first || pos >= text.size()) return std::nullopt;
    const char separator = text[pos];
    // The year needs all four digits here; "26-12-25" falls through to the check for '/' and '.'
    // and is rejected.
    if (separator == '-' && pos == 4) {
        ++pos;
        const std::optional<int> m = Number(text, pos, 2);
        if (!m || pos >= text.size() || text[pos] != '-') return std::nullopt;
        ++pos;
        const std::optional<int> d = Number(text, pos, 2);
        if (!d || !RestIsTime(text, pos)) return std::nullopt;
        return Day(*first, *m, *d);
    }
    if (separator != '/' && separator != '.') return std::nullopt;
    ++pos;
    const std::optional<int> second = Number(text, pos, 2);
    if (!second || pos >= text.size() || text[pos] != separator) return std::nullopt;
    ++pos;
    const std::size_t yearStart = pos;
    const std::optional<int> year = Number(text, pos, 4);
    // Number also accepts shorter runs, so the length is checked separately. This turns away
    // "12/25/26" as well as "2026/12/25", whose last part has two digits.
    if (!year || pos - yearStart != 4 || !RestIsTime(text, pos)) return std::nullopt;
    // Day and month could be either way round; only one reading may be a valid date.
    std::optional<std::chrono::year_month_day> monthFirst = Day(*year, *first, *second);
    std::optional<std::chrono::year_month_day> dayFirst = Day(*year, *second, *first);
    // 12/25/2026 is valid only with the month first and is accepted. 4/5/2026 gives two different
    // days and is refused, while 5/5/2026 gives the same day both ways and passes.
    if (monthFirst && dayFirst && *monthFirst != *dayFirst) return std::nullopt;
    return monthFirst ? monthFirst : dayFirst;
}

}  // namespace kep

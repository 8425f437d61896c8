/*
 * Builds an ISO 8601 local timestamp by appending zero-padded fields from localtime_r to a string.
 */
#include "framework/save/SaveDate.hpp"

#include <ctime>

namespace kep {
namespace {

void Two(std::string& out, long v) {
    out += static_cast<char>('0' + (v / 10) % 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

std::string FormatIsoLocalTime(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    std::string out;
    const long year = local.tm_year + 1900L;
    out += std::to_string(year);
    out += '-';
    Two(out, local.tm_mon + 1);
    out += '-';
    Two(out, local.tm_mday);
    out += 'T';
    Two(out, local.tm_hour);
    out += ':';
    Two(out, local.tm_min);
    out += ':';
    Two(out, local.tm_sec);
    // tm_gmtoff counts seconds east of UTC. The sign is written before the split into hours, or
    // -1800 would lose it: -30 minutes gives 0 hours. -12600 becomes -03:30.
    long offset = local.tm_gmtoff / 60;
    out += offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    Two(out, offset / 60);
    out += ':';
    Two(out, offset % 60);
    return out;
}

}  // namespace kep

/*
 * Chooses one folder by trying sources in a fixed order and taking the first usable one. The
 * one-argument overload supplies a lookup over the process environment, with the account database
 * behind HOME, and hands over to the other overload, which holds the order.
 */
#include "engine/DataDirectory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/Log.hpp"

namespace kep {

namespace {

const char* NonEmpty(const char* value) {
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// HOME is unset for some service and cron environments; the account database still knows.
const char* AccountHome() {
    // The strings getpwuid_r returns lie in the local buffer, so the path is copied here to
    // outlive the call. The pointer holds until the next call on the same thread.
    thread_local std::string home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_dir == nullptr) {
        return nullptr;
    }
    home = result->pw_dir;
    return home.c_str();
}

}  // namespace

std::filesystem::path ResolveDataDirectory(const std::optional<std::string>& cliValue) {
    return ResolveDataDirectory(cliValue, [](const char* name) -> const char* {
        const char* value = NonEmpty(std::getenv(name));
        if (value == nullptr && std::string_view(name) == "HOME") value = AccountHome();
        return value;
    });
}

std::filesystem::path ResolveDataDirectory(const std::optional<std::string>& cliValue,
                                           const EnvironmentLookup& lookup) {
    if (cliValue && !cliValue->empty()) return *cliValue;
    if (const char* dir = NonEmpty(lookup("KEP_DATA_DIR"))) return dir;
    if (const char* xdg = NonEmpty(lookup("XDG_DATA_HOME"))) {
        const std::filesystem::path base(xdg);
        // A relative value is passed over, not an error: XDG_DATA_HOME=data with HOME=/home/u
        // gives /home/u/.local/share/kep.
        if (base.is_absolute()) return base / "kep";
    }
    if (const char* home = NonEmpty(lookup("HOME"))) return std::filesystem::path(home) / ".local/share/kep";
    Log::Error("No data directory: pass --data-dir or set KEP_DATA_DIR or HOME");
    return {};
}

}  // namespace kep

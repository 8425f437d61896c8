/*
 * Keeps one set of phone services per runtime and decides which addresses count as fit for the
 * system browser. The set is created with the offline provider on first demand unless Install has
 * supplied another.
 */
#include "mobile/MobileServices.hpp"

#include <cctype>

#include "engine/Runtime.hpp"
#include "mobile/OfflineServices.hpp"

namespace kep::mobile {

MobileServices::MobileServices(Set services) : _services(std::move(services)) {}

MobileServices& MobileServices::Of(Runtime& runtime) {
    if (auto* services = runtime.GetService<MobileServices>()) return *services;
    return runtime.AddService(std::make_unique<MobileServices>(MakeOfflineServices(runtime)));
}

MobileServices& MobileServices::Install(Runtime& runtime, Set services) {
    if (auto* existing = runtime.GetService<MobileServices>()) {
        // Swapping the set inside the existing object keeps references to MobileServices valid,
        // but destroys the old services, so a reference obtained earlier from Adverts() or its
        // siblings must not be used afterwards.
        existing->_services = std::move(services);
        return *existing;
    }
    return runtime.AddService(std::make_unique<MobileServices>(std::move(services)));
}

bool IsBrowserUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        // Only the address is lowered, so prefixes must be passed in lower case. The cast matters
        // because tolower is undefined for negative char values.
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    std::size_t rest = 0;
    if (startsWith("https://"))
        rest = 8;
    else if (startsWith("http://"))
        rest = 7;
    else
        return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Rejects space, the control characters below it and DEL; bytes above 0x7F pass.
        if (u <= 0x20 || u == 0x7F) return false;
    }
    // The host runs to the first '/', '?' or '#'; it must hold something besides user info and port.
    const std::size_t end = url.find_first_of("/?#", rest);
    std::string_view authority = url.substr(rest, end == std::string_view::npos ? std::string_view::npos : end - rest);
    // An authority of "user@host:80" is cut to "host:80" here and to "host" by the next step. A
    // bracketed IPv6 address keeps its colons, as ']' suppresses that cut.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (const std::size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']') == std::string_view::npos)
        authority = authority.substr(0, colon);
    // ":80" leaves an empty host and is refused. A leading '-' is refused because an opener could
    // take it for an option.
    return !authority.empty() && authority.front() != '-';
}

}  // namespace kep::mobile

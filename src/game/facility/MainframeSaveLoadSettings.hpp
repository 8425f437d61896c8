#pragma once
// The mainframe's progress: servers still broken and whether the backup is allowed.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kep {

struct MainframeSaveLoadSettings {
    static constexpr std::string_view RecordType = "MainframeSaveLoadSettings";
    static constexpr std::uint32_t Version = 1;
    static constexpr std::size_t MaxFileBytes = 4 << 10;

    std::int32_t BrokenServers = 0;
    bool AllowBackup = false;

    template <class V>
    void Visit(V& v) {
        v("BrokenServers", BrokenServers);
        v("AllowBackup", AllowBackup);
    }

    friend bool operator==(const MainframeSaveLoadSettings&, const MainframeSaveLoadSettings&) = default;
};

}  // namespace kep

/*
 * A save record of a single flag, with its type name, version and size limit, and a visitor method
 * that hands the flag over by name.
 */
#pragma once
// Whether the facility's power grid is on.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kep {

struct MMPowerGridSettings {
    static constexpr std::string_view RecordType = "MMPowerGridSettings";
    static constexpr std::uint32_t Version = 1;
    // 4 << 10 is 4096 bytes.
    static constexpr std::size_t MaxFileBytes = 4 << 10;

    bool powerON = false;

    // The field is passed on modifiable, so one list can serve a visitor that reads it and one
    // that fills it.
    template <class V>
    void Visit(V& v) {
        v("powerON", powerON);
    }

    friend bool operator==(const MMPowerGridSettings&, const MMPowerGridSettings&) = default;
};

}  // namespace kep

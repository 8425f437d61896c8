#pragma once
// The player's condition between levels and save points: flashlight charge and ownership, health
// and stamina.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kep {

struct MMSaveLoadPlayerSettings {
    static constexpr std::string_view RecordType = "MMSaveLoadPlayerSettings";
    static constexpr std::uint32_t Version = 1;
    // Three floats and a flag.
    static constexpr std::size_t MaxFileBytes = 64 << 10;

    float CurrentBatteryLevel = 0.0f;
    bool AllowBatteryUse = false;
    float CurrentHealthLevel = 0.0f;
    float CurrentStaminaLevel = 0.0f;

    template <class V>
    void Visit(V& v) {
        v("CurrentBatteryLevel", CurrentBatteryLevel);
        v("AllowBatteryUse", AllowBatteryUse);
        v("CurrentHealthLevel", CurrentHealthLevel);
        v("CurrentStaminaLevel", CurrentStaminaLevel);
    }

    friend bool operator==(const MMSaveLoadPlayerSettings&, const MMSaveLoadPlayerSettings&) = default;
};

}  // namespace kep

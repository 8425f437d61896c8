#pragma once
// One door's state: open or closed.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kep {

struct MMSaveLoadDungeonDoorSettings {
    static constexpr std::string_view RecordType = "MMSaveLoadDungeonDoorSettings";
    static constexpr std::uint32_t Version = 1;
    // One bool: anything much larger is not this record.
    static constexpr std::size_t MaxFileBytes = 4 << 10;

    bool OpenState = false;

    template <class V>
    void Visit(V& v) {
        v("OpenState", OpenState);
    }

    friend bool operator==(const MMSaveLoadDungeonDoorSettings&, const MMSaveLoadDungeonDoorSettings&) = default;
};

}  // namespace kep

#pragma once
// Where the player is: the active scene's name and the order number of the level manager's current
// checkpoint (0 without a level manager or a current checkpoint). The start screen's continue reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kep {

struct MMGameSceneSettings {
    static constexpr std::string_view RecordType = "MMGameSceneSettings";
    static constexpr std::uint32_t Version = 1;
    // A scene name and a number: anything much larger is not this record.
    static constexpr std::size_t MaxFileBytes = 64 << 10;

    std::string sceneName;
    int currentCheckpoint = 0;

    template <class V>
    void Visit(V& v) {
        v("sceneName", sceneName);
        v("currentCheckpoint", currentCheckpoint);
    }

    friend bool operator==(const MMGameSceneSettings&, const MMGameSceneSettings&) = default;
};

}  // namespace kep

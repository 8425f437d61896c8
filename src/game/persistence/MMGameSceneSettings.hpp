#pragma once
// Where the player is: the active scene's name and the order number of the level manager's current
// checkpoint (0 without a level manager or a current checkpoint). The start screen's continue reads it.
#include <cstdint>
#include <string>
#include <string_view>

namespace kep {

struct MMGameSceneSettings {
    static constexpr std::string_view RecordType = "MMGameSceneSettings";
    static constexpr std::uint32_t Version = 1;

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

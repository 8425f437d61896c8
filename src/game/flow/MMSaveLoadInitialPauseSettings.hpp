#pragma once
// Whether the opening level's first-play pause was released: true once the introduction is done.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kep {

struct MMSaveLoadInitialPauseSettings {
    static constexpr std::string_view RecordType = "MMSaveLoadInitialPauseSettings";
    static constexpr std::uint32_t Version = 1;
    // One flag: anything larger is not this record.
    static constexpr std::size_t MaxFileBytes = 4 << 10;

    bool pauseAtStart = false;

    template <class V>
    void Visit(V& v) {
        v("pauseAtStart", pauseAtStart);
    }

    friend bool operator==(const MMSaveLoadInitialPauseSettings&, const MMSaveLoadInitialPauseSettings&) = default;
};

}  // namespace kep

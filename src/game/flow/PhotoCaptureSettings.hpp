#pragma once
// The photo count, and the photo spots already photographed (so that one spot counts once unless
// its designer allows repeats).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

struct PhotoCaptureSettings {
    static constexpr std::string_view RecordType = "PhotoCaptureSettings";
    static constexpr std::uint32_t Version = 1;
    static constexpr std::size_t MaxFileBytes = 64 << 10;

    int photosCaptured = 0;
    std::vector<std::string> photographedSpots;

    template <class V>
    void Visit(V& v) {
        v("photosCaptured", photosCaptured);
        v("photographedSpots", photographedSpots);
    }
    friend bool operator==(const PhotoCaptureSettings&, const PhotoCaptureSettings&) = default;
};

// What a loaded record may put into the photo manager: a count of at least 0, and the spots without
// empty or repeated names (at most MaxSpots of them).
[[nodiscard]] PhotoCaptureSettings CheckedPhotoCaptureSettings(PhotoCaptureSettings record);
inline constexpr std::size_t MaxPhotoSpots = 1024;

}  // namespace kep

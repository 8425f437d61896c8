/*
 * Makes the folder for PNG frames and builds the paths of the files in it.
 */
#include "ShotNames.hpp"

#include <cstdio>

namespace kep::app {

bool ShotFolder::Prepare() {
    // No folder set means no frames are wanted, which counts as success.
    if (!Enabled()) return true;
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    if (ec || !std::filesystem::is_directory(_folder, ec)) {
        std::fprintf(stderr, "kep: cannot make the folder %s for frames\n", _folder.c_str());
        return false;
    }
    return true;
}

std::filesystem::path ShotFolder::PathFor(long frame, const std::string& name) const {
    if (!name.empty()) return std::filesystem::path(_folder) / (name + ".png");
    char file[32];
    // Leading zeros keep the files in frame order when sorted by name, up to frame 999999.
    std::snprintf(file, sizeof file, "frame_%06ld.png", frame);
    return std::filesystem::path(_folder) / file;
}

}  // namespace kep::app

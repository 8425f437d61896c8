#pragma once
// What `kep save inspect` and `kep save check` do, as library calls. Both only read.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/save/FileSystem.hpp"

namespace kep {

struct SaveInspection {
    bool ok = false;
    std::string json;   // the header and the record as an indented JSON document, when ok
    std::string error;  // one line, when not ok
};

// Any method; `key` opens the encrypted ones.
[[nodiscard]] SaveInspection InspectSaveFile(FileSystem& fs, const std::filesystem::path& file,
                                             std::string_view key);

struct SaveCheckReport {
    int checked = 0;
    // "<path>: <why it would not load>", in path order.
    std::vector<std::string> problems;
};

// Every file under `folder`, at any depth, that would not load. Temporary files and the helper
// folders of an interrupted commit are skipped: start-up removes or settles them.
[[nodiscard]] SaveCheckReport CheckSaveFolder(FileSystem& fs, const std::filesystem::path& folder,
                                              std::string_view key);

}  // namespace kep

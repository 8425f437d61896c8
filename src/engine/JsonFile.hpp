#pragma once
// Reading data files: a syntax error is reported with its line and column, and a key written twice
// in one object is an error too (the parser alone would keep the last one silently).
// Data files are bounded: arrays and objects nest at most kMaxJsonDepth levels (checked while
// parsing, so a hostile document never reaches code that recurses over it) and a file holds at most
// kMaxDataFileBytes. Errors quote at most a few dozen characters of what they found.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FieldCodec.hpp"

namespace kep {

inline constexpr std::size_t kMaxJsonDepth = 256;
inline constexpr std::uintmax_t kMaxDataFileBytes = 64u << 20;

// False when the text is not JSON at all (`out` is then untouched). Duplicate keys are reported
// in `errors` but still give a document.
bool ParseJsonText(std::string_view text, const std::string& file, Json& out, std::vector<DataError>& errors);
bool ReadJsonFile(const std::filesystem::path& path, const std::string& file, Json& out,
                  std::vector<DataError>& errors);

}  // namespace kep

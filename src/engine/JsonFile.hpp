#pragma once
// Reading data files: a syntax error is reported with its line and column, and a key written twice
// in one object is an error too (the parser alone would keep the last one silently).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FieldCodec.hpp"

namespace kep {

// False when the text is not JSON at all (`out` is then untouched). Duplicate keys are reported
// in `errors` but still give a document.
bool ParseJsonText(std::string_view text, const std::string& file, Json& out, std::vector<DataError>& errors);
bool ReadJsonFile(const std::filesystem::path& path, const std::string& file, Json& out,
                  std::vector<DataError>& errors);

}  // namespace kep

#pragma once
#include <optional>
#include <string_view>

namespace kep {

// How a saver's record is written. The numbers are the designer-facing values and the method byte
// in binary file headers; they never change.
enum class SaveLoadMethods { Json = 0, JsonEncrypted = 1, Binary = 2, BinaryEncrypted = 3 };

[[nodiscard]] std::string_view SaveLoadMethodName(SaveLoadMethods method);
[[nodiscard]] std::optional<SaveLoadMethods> ParseSaveLoadMethod(std::string_view name);
[[nodiscard]] constexpr bool IsEncrypted(SaveLoadMethods method) {
    return method == SaveLoadMethods::JsonEncrypted || method == SaveLoadMethods::BinaryEncrypted;
}

}  // namespace kep

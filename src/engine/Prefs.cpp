/*
 * Keeps settings as one JSON object in memory, read from and written to a single file. Load
 * replaces that object, or leaves it empty when the file is absent or unusable. The typed getters
 * look a key up through Find and fall back to the caller's default when the stored kind or range
 * does not fit. The typed setters check their value and pass it to Set, which checks the key.
 * Setting and deleting here touch memory only; Save writes the whole object out.
 */
#include "engine/Prefs.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "engine/FileUtil.hpp"
#include "engine/Log.hpp"

namespace kep {

namespace {

// The JSON writer throws on invalid UTF-8, so bad text is stopped at the door instead.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The smallest code point that needs this many bytes. It catches overlong forms: C0 80
        // decodes to 0, below 0x80, and is refused.
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07u, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Surrogates, D800 to DFFF, are not valid in UTF-8 even when the bytes are well formed.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Appends to the full name, so prefs.json becomes prefs.json.bad; an earlier file of that name is
// replaced. A failed rename is only logged.
void MoveAside(const std::filesystem::path& path, std::string_view reason) {
    std::filesystem::path aside = path;
    aside += ".bad";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Warning("Prefs file " + path.string() + " " + std::string(reason) +
                     "; could not move it aside (" + ec.message() + "); starting with empty prefs");
    } else {
        Log::Warning("Prefs file " + path.string() + " " + std::string(reason) + "; moved it to " +
                     aside.string() + " and started with empty prefs");
    }
}

}  // namespace

bool Prefs::Load() {
    // Emptied first, so every early return below leaves a usable object with no values from an
    // earlier load.
    _values = nlohmann::json::object();
    std::error_code ec;
    // No file yet counts as success. The link itself is examined, so a dangling symlink goes on to
    // the read and is reported there.
    if (std::filesystem::symlink_status(_path, ec).type() == std::filesystem::file_type::not_found)
        return true;

    std::string text;
    std::string error;
    if (!ReadFile(_path, text, &error)) {
        MoveAside(_path, "cannot be read (" + error + ")");
        return false;
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Valid JSON such as [1] is refused too, since keys need an object at the top.
    if (parsed.is_discarded() || !parsed.is_object()) {
        MoveAside(_path, "is malformed");
        return false;
    }
    // Entries of kinds the getters do not read are kept, so saving never drops them.
    _values = std::move(parsed);
    return true;
}

bool Prefs::Save() const {
    if (_path.empty()) {
        Log::Error("Prefs cannot be saved: no file was given");
        return false;
    }
    std::error_code ec;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    // Judged by the error code, because create_directories also returns false when the directory
    // already exists.
    if (ec) {
        Log::Error("Prefs cannot be saved: cannot create " + _path.parent_path().string() + ": " +
                   ec.message());
        return false;
    }
    std::string text;
    try {
        text = _values.dump(2) + "\n";
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Prefs cannot be saved to " + _path.string() + ": " + e.what());
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(_path, text, &error)) {
        Log::Error(error);
        return false;
    }
    return true;
}

// The pointer leads into _values, so use it before anything changes or reloads them.
const nlohmann::json* Prefs::Find(std::string_view key) const {
    const auto it = _values.find(std::string(key));
    return it != _values.end() ? &*it : nullptr;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_number_integer()) return defaultValue;
    // The parser stores non-negative integers as unsigned. Read as signed, 18446744073709551615
    // would become -1 and pass the range check below.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : defaultValue;
    }
    const auto number = value->get<std::int64_t>();
    const bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(number) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return defaultValue;
    // Integers are accepted, so a hand-written 2 reads as 2.0. Unsigned is tested first because
    // is_number_integer is true for it as well.
    if (value->is_number_unsigned()) return static_cast<float>(value->get<std::uint64_t>());
    if (value->is_number_integer()) return static_cast<float>(value->get<std::int64_t>());
    if (!value->is_number_float()) return defaultValue;
    const auto number = value->get<double>();
    // A hand-edited 1e300 does not fit a float.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return defaultValue;
    return static_cast<float>(number);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_string()) return std::string(defaultValue);
    return value->get<std::string>();
}

bool Prefs::Set(std::string_view key, nlohmann::json value) {
    if (!IsValidUtf8(key)) {
        Log::Warning("Prefs key is not valid UTF-8; not stored");
        return false;
    }
    // Replaces whatever the key held, even a value of another kind.
    _values[std::string(key)] = std::move(value);
    return true;
}

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; the writer would put null in their place.
    if (!std::isfinite(value)) {
        Log::Warning("Prefs key " + std::string(key) + ": a float that is not finite cannot be stored");
        return;
    }
    // Widening to double is exact, so GetFloat's narrowing gives back the same float.
    Set(key, static_cast<double>(value));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        Log::Warning("Prefs key " + std::string(key) + ": the text is not valid UTF-8; not stored");
        return;
    }
    Set(key, std::string(value));
}

// True for a value of any kind, so a typed getter may still return its default.
bool Prefs::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void Prefs::DeleteKey(std::string_view key) {
    _values.erase(std::string(key));
}

void Prefs::DeleteAll() {
    // An empty object rather than null, so that a saved file loads again.
    _values = nlohmann::json::object();
}

}  // namespace kep

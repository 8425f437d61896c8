#pragma once
// Key-value settings that outlive the game, kept as one JSON object in a file (the runtime uses
// <data dir>/prefs.json). Changes stay in memory until Save().
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kep {

class Prefs {
  public:
    Prefs() = default;
    explicit Prefs(std::filesystem::path path) : _path(std::move(path)) {}

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

    // Replaces the store with the file's content. A missing file gives an empty store. A file that
    // cannot be read or parsed is logged as a warning, moved aside to "<file>.bad" so that a later
    // Save cannot destroy it, and the store starts empty; returns false then.
    bool Load();
    // Writes the store atomically, creating the folder if needed; logs an error and returns false on
    // failure.
    bool Save() const;

    // A getter returns the default when the key is missing or holds another kind of value. An int
    // read as a float is converted; a float is never read as an int.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Keys and strings must be valid UTF-8 and floats finite (JSON holds nothing else); anything else
    // is refused with a warning and the store is left unchanged.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

  private:
    [[nodiscard]] const nlohmann::json* Find(std::string_view key) const;
    bool Set(std::string_view key, nlohmann::json value);

    std::filesystem::path _path;
    nlohmann::json _values = nlohmann::json::object();
};

}  // namespace kep

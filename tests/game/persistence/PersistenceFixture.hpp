/*
 * Gives each persistence test a runtime that saves into a scratch directory of its own, emptied
 * before the test and removed after it, so no record passes from one test to another. The
 * directory is named after the process and the running test and reaches the runtime through its
 * options; the path helpers then look below its MMData folder. The event recorder works separately
 * and listens for as long as it lives.
 */
#pragma once
// A runtime with a data directory of its own, and a recorder of the named game events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "framework/GameEvent.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep::testing {

struct GameEventRecorder : GameEventListener {
    std::vector<std::string> names;
    GameEventRecorder() { GameEventManager::AddListener(this); }
    ~GameEventRecorder() override { GameEventManager::RemoveListener(this); }
    void OnGameEvent(const GameEvent& e) override { names.push_back(e.EventName); }
};

inline std::filesystem::path FreshDataDirectory(const char* prefix) {
    // GoogleTest knows the current test only while one runs, so this must not be called from
    // static set-up.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
                       info->test_suite_name() + "-" + info->name();
    // Parameterised tests have '/' in their names, which would create nested directories.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class PersistenceFixture : public ::testing::Test {
  protected:
    PersistenceFixture() : dataDir(FreshDataDirectory("kep-persist")), rt(Options(dataDir)) {
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
    }
    ~PersistenceFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static RuntimeOptions Options(const std::filesystem::path& dir) {
        RuntimeOptions options;
        options.dataDirectory = dir;
        return options;
    }
    [[nodiscard]] std::filesystem::path PathOf(const std::string& folder,
                                               const std::string& file = {}) const {
        std::filesystem::path p = dataDir / "MMData" / folder;
        return file.empty() ? p : p / file;
    }
    [[nodiscard]] bool Exists(const std::string& folder, const std::string& file = {}) const {
        return std::filesystem::exists(PathOf(folder, file));
    }

    // Declared before the runtime, whose options are built from it.
    std::filesystem::path dataDir;
    Runtime rt;
};

}  // namespace kep::testing

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.hpp"

namespace kep::app {

// Everything `kep play` was asked for.
struct PlayOptions {
    bool headless = false;
    std::optional<long> frames;  // stop after this many; required headless
    std::string scene;           // empty: StartScreen, or the built-in Empty scene without one
    std::string contentDir = "content";
    // Given on the command line: then a missing folder, or one without scenes, is an error rather
    // than the built-in empty scene.
    bool contentRequired = false;
    std::string dataDir;
    std::uint64_t seed = 1;
    LogLevel logLevel = LogLevel::Info;
    std::string shotsDir;  // where PNG frames go; empty for none
    long every = 0;        // a frame every K frames; 0: only the last frame and `shot` lines
    std::string inputFile;
    std::string logFile;
    std::vector<std::string> overlays;
    int width = 1280;
    int height = 720;
};

}  // namespace kep::app

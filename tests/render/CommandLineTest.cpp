// The command line in-process, where what it does to the process itself can be seen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "CommandLine.hpp"
#include "engine/HeapPages.hpp"

namespace kep::test {
namespace {

namespace fs = std::filesystem;

// The large-page heap is set up for a game run only, and not at all with KEP_SMALL_PAGES=1. One test:
// once set, the setting stays for the life of the process.
TEST(CommandLineTest, LargePagesAreForGameRunsUnlessSwitchedOff) {
    const fs::path dir = fs::temp_directory_path() / ("kep_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir / "saves");
    fs::create_directories(dir / "content/scenes");
    const std::vector<std::vector<std::string>> others = {
        {"--version"},
        {"--help"},
        {"play", "--help"},
        {"check", "--content", (dir / "content").string()},
        {"save", "check", (dir / "saves").string()},
    };
    for (const auto& args : others) {
        app::RunCommandLine(args);
        EXPECT_FALSE(HeapSetForLargePages()) << args[0];
    }
    const std::vector<std::string> play = {"play", "--headless", "--frames", "1", "--data-dir", (dir / "data").string()};
    ::setenv("KEP_SMALL_PAGES", "1", 1);
    EXPECT_EQ(app::RunCommandLine(play), 0);
    EXPECT_FALSE(HeapSetForLargePages()) << "KEP_SMALL_PAGES=1";
    ::unsetenv("KEP_SMALL_PAGES");
    EXPECT_EQ(app::RunCommandLine(play), 0);
#if defined(__linux__) && defined(__GLIBC__)
    EXPECT_TRUE(HeapSetForLargePages());
#endif
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kep::test

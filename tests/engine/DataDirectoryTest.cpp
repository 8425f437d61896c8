/*
 * Checks the order in which ResolveDataDirectory picks the data folder: command line,
 * KEP_DATA_DIR, XDG_DATA_HOME, then HOME. Each row supplies its own environment through a lookup
 * function, so the real one is never read or changed.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/DataDirectory.hpp"
#include "engine/Log.hpp"

namespace kep {
namespace {

TEST(DataDirectoryTest, PrecedenceTable) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* label;
        std::optional<std::string> cli;
        Env env;
        std::string expected;
    };
    const Env all = {{"KEP_DATA_DIR", "/kep"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}};
    const Case cases[] = {
        {"cli wins", "/cli", all, "/cli"},
        {"relative cli kept as given", "saves", all, "saves"},
        {"empty cli is unset", "", all, "/kep"},
        {"env over xdg", std::nullopt, all, "/kep"},
        {"empty env is unset", std::nullopt, {{"KEP_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/kep"},
        {"xdg over home", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/kep"},
        {"empty xdg is unset",
         std::nullopt,
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
         "/home/u/.local/share/kep"},
        {"relative xdg is ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}},
         "/home/u/.local/share/kep"},
        {"home last", std::nullopt, {{"HOME", "/home/u"}}, "/home/u/.local/share/kep"},
        {"nothing at all", std::nullopt, {{"HOME", ""}}, ""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Answers as getenv does: null for a name that is not set, and a pointer to an empty
        // string for one set to nothing. The rows need that difference. The pointer refers to text
        // held by the row, which outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it != c.env.end() ? it->second.c_str() : nullptr;
        };
        EXPECT_EQ(ResolveDataDirectory(c.cli, lookup), std::filesystem::path(c.expected)) << c.label;
        // An empty expected path means no source was usable, and that must log exactly one error.
        // Every other row must log none.
        EXPECT_EQ(log.Count(LogLevel::Error), c.expected.empty() ? 1 : 0) << c.label;
    }
}

}  // namespace
}  // namespace kep

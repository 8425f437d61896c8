// Every input script in content/scripts played the way its header says, one test a script: a
// content change that leaves a script short of its goal (a click on a button that moved, an
// `expect` that no longer holds) fails here with the frame and the state the game was in, even when
// no other scenario test plays that script.
//
// The header, in comment lines near the top of the script:
//   #   kep play --headless [--scene X] --input content/scripts/NAME.txt --frames N [...]
//   #   with prefs.json {"HouseAdvertsEnabled": 1}        (optional: the data directory's settings)
//   #   after content/scripts/OTHER.txt on the same --data-dir   (optional: played first)
// Shots are not written; --shots, --every and --data-dir are taken as given (each script gets a
// data directory of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PlaythroughFixture.hpp"

namespace kep {
namespace {

const std::filesystem::path kScripts = "content/scripts";

// A script's header, as read from its comment lines.
struct Header {
    bool found = false;
    std::string scene;
    std::string input;
    std::optional<long> frames;
    std::vector<std::string> overlays;
    std::string prefs;  // prefs.json's text, empty for none
    std::string after;  // a script played first on the same data directory
    std::string error;  // what is wrong with the header line
};

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

Header ReadHeader(const std::filesystem::path& file) {
    Header h;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '#') continue;
        const std::string text = Trim(line.substr(1));
        if (text.rfind("with prefs.json ", 0) == 0) {
            h.prefs = Trim(text.substr(16));
        } else if (text.rfind("after " + kScripts.string() + "/", 0) == 0) {
            std::istringstream words(text.substr(6));
            words >> h.after;
        } else if (!h.found && text.rfind("kep play --headless", 0) == 0) {
            h.found = true;
            std::istringstream words(text.substr(19));
            std::string w;
            while (words >> w) {
                auto value = [&]() -> std::string {
                    std::string v;
                    if (!(words >> v)) h.error = w + " has no value";
                    return v;
                };
                if (w == "--scene") {
                    h.scene = value();
                } else if (w == "--input") {
                    h.input = value();
                } else if (w == "--frames") {
                    const std::string v = value();
                    char* end = nullptr;
                    const long n = std::strtol(v.c_str(), &end, 10);
                    if (v.empty() || *end != '\0' || n < 0)
                        h.error = "--frames takes a whole number >= 0, got '" + v + "'";
                    else
                        h.frames = n;
                } else if (w == "--overlays") {
                    std::istringstream names(value());
                    for (std::string name; std::getline(names, name, ',');) h.overlays.push_back(name);
                } else if (w == "--shots" || w == "--every" || w == "--data-dir" || w == "--seed") {
                    value();
                } else {
                    h.error = "unknown option '" + w + "'";
                }
            }
        }
    }
    return h;
}

std::vector<std::string> ScriptFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kScripts, ec))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScriptsAsHeadersSay : public PlaythroughFixture {
  protected:
    ScriptsAsHeadersSay() : PlaythroughFixture("kep-shipped-script") {}

    // "" when the script (and the one its header plays first) ran to its end; else what stopped it.
    std::string PlayAsHeaderSays(const std::string& name, int depth = 0) {
        const std::filesystem::path file = folder / name;
        const Header h = ReadHeader(file);
        if (!h.found)
            return name + ": no header line '#   kep play --headless [--scene X] --input " + file.string() +
                   " --frames N ...'";
        if (!h.error.empty()) return name + ": header: " + h.error;
        if (h.input != file.string()) return name + ": the header plays '" + h.input + "', not " + file.string();
        if (!h.frames) return name + ": the header has no --frames N";
        if (!h.after.empty()) {
            if (depth > 3) return name + ": 'after' scripts lead round in a circle";
            const std::string first = std::filesystem::path(h.after).filename().string();
            if (std::string e = PlayAsHeaderSays(first, depth + 1); !e.empty()) return "before " + name + ": " + e;
        }
        if (!h.prefs.empty()) std::ofstream(dataDir / "prefs.json") << h.prefs;
        options = app::PlayOptions{};
        options.scene = h.scene;
        options.frames = h.frames;
        options.overlays = h.overlays;
        Launch();
        return Play(file);
    }

    std::filesystem::path folder = kScripts;
};

class ShippedScripts : public ScriptsAsHeadersSay, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedScripts, ReachesItsEnd) { EXPECT_EQ(PlayAsHeaderSays(GetParam()), ""); }

INSTANTIATE_TEST_SUITE_P(Content, ShippedScripts, ::testing::ValuesIn(ScriptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The header is what the test plays by: a script without one, or whose header plays another file,
// fails before it runs; a line that does not hold fails with its frame.
TEST_F(ScriptsAsHeadersSay, AScriptFailsOnItsHeaderOrTheLineThatDoesNotHold) {
    folder = dataDir / "scripts";
    std::filesystem::create_directories(folder);
    auto header = [&](const char* name, const char* rest) {
        return "#   kep play --headless --scene PowerWing --input " + (folder / name).string() + rest + "\n";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* failure;  // a part of the message; "" for a script that runs to its end
    } cases[] = {
        {"none.txt", "10 press Interact\n", "none.txt: no header line"},
        {"other.txt", header("elsewhere.txt", " --frames 20"), "the header plays"},
        {"noframes.txt", header("noframes.txt", ""), "no --frames"},
        {"badframes.txt", header("badframes.txt", " --frames ten"), "--frames takes a whole number"},
        {"past.txt", header("past.txt", " --frames 20") + "30 press Interact\n",
         "past.txt:2: frame 30 is past the last frame of the run (--frames 20)"},
        {"stale.txt", header("stale.txt", " --frames 20") + "12 expect scene Level1\n",
         "the input script stopped the run at frame 12: "},
        {"stale.txt", header("stale.txt", " --frames 20") + "12 expect scene Level1\n",
         "the game is in scene 'PowerWing', the player at ("},
        {"good.txt", header("good.txt", " --frames 20") + "12 expect scene PowerWing\n", ""},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / c.name) << c.text;
        const std::string failure = PlayAsHeaderSays(c.name);
        if (std::string(c.failure).empty())
            EXPECT_EQ(failure, "") << c.name;
        else
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.name << ": " << failure;
    }
}

}  // namespace
}  // namespace kep

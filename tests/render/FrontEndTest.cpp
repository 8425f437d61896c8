// The kep binary end to end: headless frames, a script clicking a UI button, a bad script, and a real
// window under a virtual X server.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kep::test {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FrontEndTest : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("kep_frontend_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `prefix kep args` from the source folder (so the shipped content is found), or from `cwd`.
    RunResult Kep(const std::string& args, const std::string& prefix = "",
                  const fs::path& cwd = KEP_SOURCE_DIR) {
        const std::string cmd = "cd '" + cwd.string() + "' && SDL_AUDIODRIVER=dummy " + prefix +
                                " '" KEP_BINARY "' " + args + " > '" + (dir / "out.txt").string() + "' 2> '" +
                                (dir / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadAll(dir / "out.txt");
        r.err = ReadAll(dir / "err.txt");
        return r;
    }
    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Red, green, blue at a pixel of a PNG file; -1s when it cannot be read.
    static std::array<int, 3> PixelOf(const fs::path& png, int x, int y) {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        if (!loaded) return {-1, -1, -1};
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        if (!s) return {-1, -1, -1};
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        std::uint32_t v = 0;
        std::memcpy(&v, row + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        SDL_FreeSurface(s);
        return {r, g, b};
    }
};

TEST_F(FrontEndTest, HeadlessRunWritesAFrameEveryK) {
    const RunResult r =
        Kep("play --headless --frames 30 --shots '" + (dir / "shots").string() + "' --every 10");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* name : {"frame_000010.png", "frame_000020.png", "frame_000030.png"})
        EXPECT_TRUE(fs::exists(dir / "shots" / name)) << name;
    EXPECT_FALSE(fs::exists(dir / "shots" / "frame_000005.png"));
    EXPECT_NE(r.out.find("wrote 3 frames"), std::string::npos) << r.out;
}

// A full-screen red cover that the button's click switches off: the shot before the click is red, the
// one after is not.
TEST_F(FrontEndTest, ScriptClickPressesAUiButton) {
    Write(dir / "content/scenes/Menu.json", R"({
  "objects": [
    { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera", "backgroundColor": "#000000" } ] },
    { "name": "Cover", "components": [ { "type": "SpriteRenderer", "size": [40, 20], "color": "#FF0000" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Go",
          "components": [
            { "type": "RectTransform", "sizeDelta": [200, 60] },
            { "type": "Image", "color": "#3060C0" },
            { "type": "Button", "onClick": [ { "target": "Cover", "call": "SetActive", "arg": false } ] } ] } ] } ] })");
    Write(dir / "click.txt", "3 shot before\n5 click Canvas/Go   # the button in the middle\n8 shot after\n");
    const RunResult r = Kep("play --headless --frames 10 --content '" + (dir / "content").string() +
                            "' --scene Menu --input '" + (dir / "click.txt").string() + "' --shots '" +
                            (dir / "shots").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(PixelOf(dir / "shots/before.png", 20, 20), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelOf(dir / "shots/after.png", 20, 20), (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(fs::exists(dir / "shots/frame_000010.png")) << "the last frame is written without --every";
}

// The shipped demo (start screen, New Game, a walk through Level1) twice from fresh data folders:
// every frame must come out byte for byte the same.
TEST_F(FrontEndTest, HeadlessRunsAreReproducible) {
    auto run = [&](const std::string& name) {
        return Kep(
            "play --headless --frames 360 --every 60 --overlays all --input content/scripts/demo.txt --shots "
            "'" +
            (dir / name).string() + "' --data-dir '" + (dir / (name + "-data")).string() + "'");
    };
    const RunResult first = run("a");
    const RunResult second = run("b");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(dir / "a")) {
        const fs::path other = dir / "b" / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other;
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(other)) << entry.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, 6);
}

TEST_F(FrontEndTest, BadScriptStopsBeforeRunningWithItsLine) {
    Write(dir / "bad.txt", "# fine\n10 presss Interact\n");
    const RunResult r = Kep("play --headless --frames 10 --input '" + (dir / "bad.txt").string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad.txt:2: unknown command 'presss'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("ran scene"), std::string::npos) << r.out;
}

TEST_F(FrontEndTest, PlayHelpListsThePlayOptions) {
    for (const char* flag : {"--help", "-h"}) {
        const RunResult r = Kep(std::string("play ") + flag);
        EXPECT_EQ(r.exitCode, 0) << flag << r.err;
        for (const char* option : {"--headless", "--content DIR", "--log-level LEVEL", "debug, info"})
            EXPECT_NE(r.out.find(option), std::string::npos) << flag << ": " << option << "\n" << r.out;
        EXPECT_EQ(r.out.find("save inspect"), std::string::npos) << "only the play options";
    }
}

// A content folder that is not there, or holds no scenes, must not run the built-in empty scene.
TEST_F(FrontEndTest, ContentFolderWithoutScenesIsAnError) {
    fs::create_directories(dir / "empty/prefabs");
    const struct {
        fs::path folder;
        const char* says;
    } cases[] = {{dir / "missing", "does not exist"}, {dir / "empty", "holds no scenes"}};
    for (const auto& c : cases) {
        const RunResult r = Kep("play --headless --frames 5 --content '" + c.folder.string() + "'");
        EXPECT_EQ(r.exitCode, 1) << c.folder << r.out << r.err;
        EXPECT_NE(r.err.find("'" + c.folder.string() + "' " + c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("ran scene"), std::string::npos) << r.out;
    }
}

// A script line the run cannot carry out fails the run, naming its file and line, so a broken script
// cannot pass a test or a CI step.
TEST_F(FrontEndTest, ScriptLineThatCannotBeCarriedOutFailsTheRun) {
    const struct {
        const char* script;
        const char* args;
        const char* says;
    } cases[] = {
        {"# the start screen's buttons are under Menu\n30 click StartCanvas/NewGame\n", "",
         "s.txt:2: frame 30: no UI element 'StartCanvas/NewGame' to click; the game is in scene 'StartScreen'"},
        {"5 drag Menu/NewGameButton Nowhere/Slot 3\n", "", "s.txt:1: frame 5: no active object 'Nowhere/Slot' to point at; the game is in scene"},
        {"10 press Interact\n90 press Interact\n", "", "s.txt:2: frame 90 is past the last frame of the run"},
        {"10 shot title\n", "", "s.txt:1: a shot needs --shots DIR"},
    };
    for (const auto& c : cases) {
        Write(dir / "s.txt", c.script);
        const RunResult r = Kep("play --headless --frames 60 --data-dir '" + (dir / "data").string() + "' --input '" +
                                (dir / "s.txt").string() + "' " + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.script << r.out << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << r.err;
    }
    // The same start screen clicked by its real name passes.
    Write(dir / "s.txt", "30 click Menu/NewGameButton\n");
    const RunResult ok = Kep("play --headless --frames 40 --data-dir '" + (dir / "data").string() + "' --input '" +
                             (dir / "s.txt").string() + "'");
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
}

TEST_F(FrontEndTest, DebugLogLevelShowsEachScriptLineCarriedOut) {
    Write(dir / "s.txt", "5 press Interact   # nothing to interact with\n");
    const std::string run = "play --headless --frames 10 --data-dir '" + (dir / "data").string() + "' --input '" +
                            (dir / "s.txt").string() + "' --log-level ";
    const RunResult debug = Kep(run + "debug");
    ASSERT_EQ(debug.exitCode, 0) << debug.err;
    EXPECT_NE(debug.err.find("[debug] " + (dir / "s.txt").string() + ":1: 5 press Interact\n"), std::string::npos)
        << debug.err;
    const RunResult info = Kep(run + "info");
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err.find("[debug]"), std::string::npos) << info.err;
}

// The README's fenced blocks as (language, text), in order.
std::vector<std::pair<std::string, std::string>> FencedBlocks(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> blocks;
    for (std::size_t at = text.find("```"); at != std::string::npos; at = text.find("```", at)) {
        const std::size_t eol = text.find('\n', at);
        const std::size_t end = text.find("\n```", eol);
        if (eol == std::string::npos || end == std::string::npos) break;
        blocks.emplace_back(text.substr(at + 3, eol - at - 3), text.substr(eol + 1, end - eol));
        at = end + 4;
    }
    return blocks;
}

// The command lines of a shell block: continuations joined, comments and blanks dropped.
std::vector<std::string> CommandLines(const std::string& block) {
    std::vector<std::string> lines;
    std::istringstream in(block);
    std::string line;
    std::string pending;
    while (std::getline(in, line)) {
        if (const std::size_t hash = line.find(" #"); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty() && line.back() == '\\') {
            line.pop_back();
            pending += line;
            continue;
        }
        line = pending + line;
        pending.clear();
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos) lines.push_back(line.substr(start));
    }
    return lines;
}

// Every `kep` line of the README, in its order, and the input script it runs, from a folder holding
// the shipped content: an example that stops working (a renamed button, a dropped option) fails here.
TEST_F(FrontEndTest, ReadmeExamplesRun) {
    const std::string readme = ReadAll(fs::path(KEP_SOURCE_DIR) / "README.md");
    const auto blocks = FencedBlocks(readme);
    const fs::path work = dir / "readme";
    fs::create_directories(work);
    fs::create_directory_symlink(fs::path(KEP_SOURCE_DIR) / "content", work / "content");

    const std::size_t scriptAt = readme.find("`run.txt`, the script of the example above");
    ASSERT_NE(scriptAt, std::string::npos) << "the README introduces run.txt";
    const auto script = FencedBlocks(readme.substr(scriptAt));
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(script.front().first, "text");
    Write(work / "run.txt", script.front().second);

    const bool xvfb = std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
    int ran = 0;
    for (const auto& [language, text] : blocks) {
        if (language != "sh") continue;
        for (const std::string& line : CommandLines(text)) {
            std::string args;
            for (const char* binary : {"build/release/app/kep ", "build/debug/app/kep "})
                if (line.rfind(binary, 0) == 0) args = line.substr(std::strlen(binary));
            if (args.empty()) continue;
            std::string prefix = "KEP_DATA_DIR='" + (work / "data").string() + "'";
            if (args.rfind("play", 0) == 0 && args.find("--headless") == std::string::npos) {
                if (!xvfb) continue;
                // A window runs until closed: a few frames of it, on a virtual display.
                if (args.find("--frames") == std::string::npos) args += " --frames 5";
                prefix += " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24'";
            }
            const RunResult r = Kep(args, prefix, work);
            EXPECT_EQ(r.exitCode, 0) << line << "\n" << r.out << r.err;
            ++ran;
        }
    }
    EXPECT_GE(ran, 5) << "the README's kep lines were not found";
    for (const char* shot : {"title.png", "saved.png"}) EXPECT_TRUE(fs::exists(work / "frames" / shot)) << shot;
}

TEST_F(FrontEndTest, WindowRendersUnderXvfb) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // The system's GL and D-Bus libraries keep a few allocations until exit; that is not ours to find.
    const RunResult r =
        Kep("play --frames 5 --shots '" + (dir / "shots").string() + "' --size 640x360 --overlays zones",
            "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const fs::path shot = dir / "shots/frame_000005.png";
    ASSERT_TRUE(fs::exists(shot));
    // The overlay legend's dark box sits in the top-right corner of a real window too.
    const auto legend = PixelOf(shot, 600, 12);
    EXPECT_LT(legend[0], 40) << "legend box";
}

// A window and a headless run of the same level at the same size draw the same frame: the HUD's bands
// and the world's viewport in the same places, on a wide and on a tall screen.
TEST_F(FrontEndTest, WindowAndHeadlessShotsAgree) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{720, 1280}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        const auto run = [&](const char* name, const std::string& extra, const std::string& prefix) {
            const fs::path shots = dir / (name + size);
            const RunResult r = Kep("play --scene Level2 --frames 20 --size " + size + " --shots '" + shots.string() +
                                        "' --data-dir '" + (dir / (std::string("data-") + name + size)).string() +
                                        "'" + extra,
                                    prefix);
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            return shots / "frame_000020.png";
        };
        const fs::path window = run("window", "", "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1400x1400x24'");
        const fs::path headless = run("headless", " --headless", "");
        SDL_Surface* a = IMG_Load(window.string().c_str());
        SDL_Surface* b = IMG_Load(headless.string().c_str());
        ASSERT_TRUE(a && b) << IMG_GetError();
        SDL_Surface* wa = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_Surface* wb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        ASSERT_TRUE(wa && wb);
        ASSERT_EQ(wa->w, w);
        ASSERT_EQ(wa->h, h);
        ASSERT_EQ(wb->w, w);
        ASSERT_EQ(wb->h, h);
        int samples = 0;
        int differ = 0;
        for (int y = 1; y < h; y += 7) {
            for (int x = 1; x < w; x += 7) {
                const auto* pa = static_cast<const Uint8*>(wa->pixels) + y * wa->pitch + x * 4;
                const auto* pb = static_cast<const Uint8*>(wb->pixels) + y * wb->pitch + x * 4;
                ++samples;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(pa[c] - pb[c]) > 24) {
                        ++differ;
                        break;
                    }
            }
        }
        SDL_FreeSurface(wa);
        SDL_FreeSurface(wb);
        // Thin lines and text are rasterised a little differently by the two renderers (about 2.5% of the
        // points); a band out of place by even 15 pixels differs in more.
        EXPECT_LE(differ * 25, samples) << differ << " of " << samples << " points differ";
    }
}

}  // namespace
}  // namespace kep::test

#include "CommandLine.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/ContentCheck.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/Log.hpp"
#include "game/GameTypes.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"

namespace kep::app {
namespace {

constexpr const char* kUsage =
    "usage: kep <command> [options]\n"
    "\n"
    "commands:\n"
    "  play        run the game\n"
    "      --headless          run without a window (fixed time step)\n"
    "      --frames N          stop after N frames (required with --headless)\n"
    "      --scene NAME        scene to start in (default: a built-in empty scene)\n"
    "      --content DIR       the content folder (default content)\n"
    "      --data-dir DIR      where saves and prefs live\n"
    "      --seed N            seed of the random source (default 1)\n"
    "      --log-level LEVEL   info, warning or error (default info)\n"
    "  check       load every scene, prefab and record and list every data error\n"
    "      --content DIR       the content folder (default content)\n"
    "  --help      this text\n"
    "  --version   the version\n";

struct PlayOptions {
    bool headless = false;
    std::optional<long> frames;
    std::string scene;
    std::string contentDir = "content";
    std::string dataDir;
    std::uint64_t seed = 1;
    LogLevel logLevel = LogLevel::Info;
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kep: %s\n", message.c_str());
    return 2;
}

// Every type scene and record data may name.
void RegisterDataTypes() { EnsureTypesRegistered(); }

int RunPlay(const PlayOptions& options) {
    if (options.headless && !options.frames) return Fail("play --headless needs --frames N");
    Log::SetConsoleLevel(options.logLevel);
    RuntimeOptions ro;
    ro.seed = options.seed;
    if (!options.dataDir.empty()) ro.dataDirectory = options.dataDir;
    Runtime rt(ro);
    RegisterDataTypes();
    std::error_code ec;
    if (std::filesystem::is_directory(options.contentDir, ec)) {
        ContentLibrary::Use(rt, options.contentDir);
        RegisterContentScenes(rt.Scenes(), options.contentDir);
    }
    if (!rt.Scenes().HasScene("Empty")) rt.Scenes().RegisterScene("Empty", "", [](Scene&) { return true; });
    const std::string scene = options.scene.empty() ? "Empty" : options.scene;
    if (!rt.Scenes().LoadSceneNow(scene)) return Fail("cannot load scene '" + scene + "'");

    const long frames = options.frames.value_or(1);
    const float dt = 1.0f / 60.0f;
    for (long i = 0; i < frames; ++i) rt.Tick(dt);
    rt.Quit();
    std::printf("kep: ran scene '%s' for %ld frames (%.2f s of game time), %zu objects\n", scene.c_str(), frames,
                rt.GetTime().time, rt.Scenes().ActiveScene().ObjectCount());
    return 0;
}

int ParsePlay(const std::vector<std::string>& args, std::size_t i) {
    PlayOptions o;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                Fail(std::string(flag) + " needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            auto v = value("--frames");
            long n = 0;
            if (!v) return 2;
            if (!ParseNumber(*v, n) || n < 0) return Fail("--frames takes a whole number >= 0");
            o.frames = n;
        } else if (a == "--scene") {
            auto v = value("--scene");
            if (!v) return 2;
            o.scene = *v;
        } else if (a == "--content") {
            auto v = value("--content");
            if (!v) return 2;
            o.contentDir = *v;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return 2;
            o.dataDir = *v;
        } else if (a == "--seed") {
            auto v = value("--seed");
            if (!v) return 2;
            if (!ParseNumber(*v, o.seed)) return Fail("--seed takes a whole number");
        } else if (a == "--log-level") {
            auto v = value("--log-level");
            if (!v) return 2;
            if (!ParseLogLevel(*v, o.logLevel)) return Fail("--log-level takes info, warning or error");
        } else {
            return Fail("unknown option for play: " + a);
        }
    }
    if (!o.headless) {
        // The windowed front end is not built yet; run headless for the given frames.
        o.headless = true;
        if (!o.frames) o.frames = 120;
    }
    return RunPlay(o);
}

int ParseCheck(const std::vector<std::string>& args, std::size_t i) {
    std::string contentDir = "content";
    for (; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) return Fail("--content needs a value");
            contentDir = args[++i];
        } else {
            return Fail("unknown option for check: " + args[i]);
        }
    }
    RegisterDataTypes();
    const ContentReport report = CheckContent(contentDir);
    for (const std::string& error : report.errors) std::printf("%s\n", error.c_str());
    auto count = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    std::printf("kep check: %s, %s, %s: %s\n", count(static_cast<std::size_t>(report.scenes), "scene").c_str(),
                count(static_cast<std::size_t>(report.prefabs), "prefab").c_str(),
                count(static_cast<std::size_t>(report.assets), "record").c_str(),
                count(report.errors.size(), "error").c_str());
    return report.errors.empty() ? 0 : 1;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::printf("kep %s\n", KEP_VERSION);
        return 0;
    }
    if (args[0] == "play") return ParsePlay(args, 1);
    if (args[0] == "check") return ParseCheck(args, 1);
    return Fail("unknown command '" + args[0] + "' (see kep --help)");
}

}  // namespace kep::app

#include "CommandLine.hpp"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"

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
    "      --data-dir DIR      where saves and prefs live\n"
    "      --seed N            seed of the random source (default 1)\n"
    "      --log-level LEVEL   info, warning or error (default info)\n"
    "  --help      this text\n"
    "  --version   the version\n";

struct PlayOptions {
    bool headless = false;
    std::optional<long> frames;
    std::string scene;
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

int RunPlay(const PlayOptions& options) {
    if (options.headless && !options.frames) return Fail("play --headless needs --frames N");
    Log::SetConsoleLevel(options.logLevel);
    RuntimeOptions ro;
    ro.seed = options.seed;
    if (!options.dataDir.empty()) ro.dataDirectory = options.dataDir;
    Runtime rt(ro);
    rt.Scenes().RegisterScene("Empty", "", [](Scene&) { return true; });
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
    return Fail("unknown command '" + args[0] + "' (see kep --help)");
}

}  // namespace kep::app

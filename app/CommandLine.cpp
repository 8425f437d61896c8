/*
 * Turns the words of a command line into one action and an exit code. RunCommandLine picks the
 * command by its first word and passes the rest to the parser for play or check, or to the save
 * command. Both parsers read left to right and stop at the first word they cannot use, so a usage
 * error is reported with code 2 before the run or the check has begun. A check that runs returns 1
 * when it found errors and 0 when not, while play returns whatever its runner returns.
 */
#include "CommandLine.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ContentRules.hpp"
#include "FrontEnd.hpp"
#include "HeadlessRunner.hpp"
#include "PlayOptions.hpp"
#include "engine/ContentCheck.hpp"
#include "engine/ContentLibrary.hpp"
#include "engine/HeapPages.hpp"
#include "engine/Log.hpp"
#include "game/GameTypes.hpp"
#include "game/persistence/PersistentIdFixer.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/TypeRegistry.hpp"
#include "framework/save/SaveCommand.hpp"
#include "render/DebugDraw.hpp"

namespace kep::app {
namespace {

// The options of `kep play`, shared by `kep --help` and `kep play --help`.
constexpr const char* kPlayOptions =
    "      --headless          run without a display (fixed 1/60 s step, reproducible)\n"
    "      --frames N          stop after N frames (required with --headless)\n"
    "      --scene NAME        scene to start in (default StartScreen, else a built-in empty scene)\n"
    "      --content DIR       the content folder, which must hold scenes (default content)\n"
    "      --data-dir DIR      where saves and prefs live (else $KEP_DATA_DIR, $XDG_DATA_HOME/kep or\n"
    "                          ~/.local/share/kep)\n"
    "      --seed N            seed of the random source (default 1)\n"
    "      --log-level LEVEL   debug, info, warning or error (default info)\n"
    "      --log FILE          also write the log to FILE\n"
    "      --shots DIR         write PNG frames to DIR (the last frame, and `shot` lines)\n"
    "      --every K           with --shots: every K-th frame\n"
    "      --input FILE        headless: an input script (see the README); a line it cannot carry out\n"
    "                          ends the run with exit 1\n"
    "      --overlays LIST     debug overlays: all, or some of colliders,zones,cones,noise,paths,ai,flow\n"
    "      --size WxH          window or frame size in pixels (default 1280x720)\n"
    "      --help, -h          these options alone\n";

// Follows kPlayOptions directly in the full help, so that text has to end with a newline. The
// two-space indent matches the play entry that Usage writes.
constexpr const char* kOtherCommands =
    "  check       load every scene, prefab and record and list every data error\n"
    "      --content DIR       the content folder (default content)\n"
    "      --fix-ids           first write an id into every persistent object of the scenes that lacks one\n"
    "  save inspect FILE   print a save file of any method as JSON\n"
    "  save check DIR      list every file under DIR that would not load\n"
    "      --key KEY           key of the encrypted methods (default MyVaultWords)\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "environment:\n"
    "  KEP_DATA_DIR        where saves and prefs live, when --data-dir is not given\n"
    "  KEP_SMALL_PAGES=1   play keeps the heap on ordinary memory pages (default: large pages)\n";

std::string Usage() {
    return std::string("usage: kep <command> [options]\n\ncommands:\n  play        run the game\n") + kPlayOptions +
           kOtherCommands;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    // The whole text must be a number: "12" passes, while "", "12x", " 12" and "+12" fail, as does
    // a value too large for T. After "12x" out already holds 12, so a caller must not use out when
    // this returns false.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Returns the usage-error code so that a parser can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kep: %s\n", message.c_str());
    return 2;
}

// Every type scene and record data may name.
void RegisterDataTypes() { EnsureTypesRegistered(); }

int RunPlay(const PlayOptions& options) {
    // Only a game run visits enough memory a frame to gain from large pages; the other commands
    // start and end with the allocator as it comes.
    UseLargePagesForHeap();
    if (options.headless) return RunHeadless(options);
    return RunWindowed(options);
}

// Reads from index i, the first word after the command. An option given twice keeps its last
// value, except overlays, which add up. Rules that involve two options wait until the loop has
// ended, so options may come in any order.
int ParsePlay(const std::vector<std::string>& args, std::size_t i) {
    PlayOptions o;
    bool everyGiven = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word and moves i past it, so the loop does not read it as an option. The
        // word is taken as it stands: "--scene --headless" asks for a scene named "--headless".
        // When no word is left the message is already printed, so callers just return 2.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                Fail(std::string(flag) + " needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        // Help acts as soon as it is reached: "--help --frames x" prints the options, but
        // "--frames x --help" fails on the bad number first.
        if (a == "--help" || a == "-h") {
            std::printf("usage: kep play [options]\n\noptions:\n%s", kPlayOptions);
            return 0;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            auto v = value("--frames");
            long n = 0;
            if (!v) return 2;
            // Zero is accepted and counts as given, which matters for the --headless test after
            // the loop.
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
            // Records that the user named the folder, which the path alone cannot tell when it
            // equals the default.
            o.contentRequired = true;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return 2;
            o.dataDir = *v;
        } else if (a == "--seed") {
            auto v = value("--seed");
            if (!v) return 2;
            // Parsed straight into the option, so the range, and whether a minus sign is accepted,
            // follow from that field's type.
            if (!ParseNumber(*v, o.seed)) return Fail("--seed takes a whole number");
        } else if (a == "--log-level") {
            auto v = value("--log-level");
            if (!v) return 2;
            if (!ParseLogLevel(*v, o.logLevel)) return Fail("--log-level takes debug, info, warning or error");
        } else if (a == "--shots") {
            auto v = value("--shots");
            if (!v) return 2;
            // An empty shotsDir means that no shots are wanted, so an empty value here would
            // silently switch them off.
            if (v->empty()) return Fail("--shots takes a folder");
            o.shotsDir = *v;
        } else if (a == "--every") {
            auto v = value("--every");
            if (!v) return 2;
            // Zero is refused because the frame loop of the windowed run reads every == 0 as "the
            // last frame only", the behaviour without this option.
            if (!ParseNumber(*v, o.every) || o.every < 1) return Fail("--every takes a whole number >= 1");
            everyGiven = true;
        } else if (a == "--input") {
            auto v = value("--input");
            if (!v) return 2;
            o.inputFile = *v;
        } else if (a == "--log") {
            auto v = value("--log");
            if (!v) return 2;
            o.logFile = *v;
        } else if (a == "--overlay" || a == "--overlays") {
            // Passes on the spelling that was typed, so the message names it. The reference a
            // stays on the option's own word even after value() has moved i.
            auto v = value(a.c_str());
            if (!v) return 2;
            std::vector<std::string> names;
            std::string error;
            if (!DebugDraw::ParseOverlayList(*v, names, error)) return Fail(a + ": " + error);
            // Keeps the first mention of a name and its place: "--overlays cones,ai --overlays
            // ai,paths" gives cones, ai, paths.
            for (std::string& n : names)
                if (std::find(o.overlays.begin(), o.overlays.end(), n) == o.overlays.end()) o.overlays.push_back(n);
        } else if (a == "--size") {
            auto v = value("--size");
            if (!v) return 2;
            // Splits at the first x: "1280x720" gives 1280 and 720. "1280" has no x, and
            // "1280x720x2" fails because "720x2" is not wholly a number. The range tests come last
            // in the condition, so they look only at numbers that were parsed.
            const std::size_t x = v->find('x');
            if (x == std::string::npos || !ParseNumber(std::string_view(*v).substr(0, x), o.width) ||
                !ParseNumber(std::string_view(*v).substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192)
                return Fail("--size takes WIDTHxHEIGHT in pixels, 64 to 8192 each, as in 1280x720");
        } else {
            return Fail("unknown option for play: " + a);
        }
    }
    // Without a window there is nothing to close, so the run has to be told where to end.
    if (o.headless && !o.frames) return Fail("play --headless needs --frames N");
    // Tests the flag rather than the value of every, so the option is refused without a folder
    // whatever number it had.
    if (everyGiven && o.shotsDir.empty()) return Fail("--every needs --shots DIR");
    if (!o.inputFile.empty() && !o.headless) return Fail("--input works with --headless only");
    return RunPlay(o);
}

int ParseCheck(const std::vector<std::string>& args, std::size_t i) {
    std::string contentDir = "content";
    bool fixIds = false;
    for (; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) return Fail("--content needs a value");
            contentDir = args[++i];
        } else if (args[i] == "--fix-ids") {
            fixIds = true;
        } else {
            return Fail("unknown option for check: " + args[i]);
        }
    }
    // Comes before both steps below, since the id fixer is handed the global registry that this
    // fills.
    RegisterDataTypes();
    // Ids are written first so that the check below reads the files with their new ids.
    if (fixIds) {
        const PersistentIdReport fixed = FixPersistentIds(contentDir, TypeRegistry::Global());
        for (const std::string& error : fixed.errors) std::printf("%s\n", error.c_str());
        for (const std::string& warning : fixed.warnings) std::printf("warning: %s\n", warning.c_str());
        for (const std::string& file : fixed.changedFiles) std::printf("kep check: wrote ids into %s\n", file.c_str());
        std::printf("kep check: %d persistent id%s written\n", fixed.idsWritten, fixed.idsWritten == 1 ? "" : "s");
        // An error while writing ids ends the command before the content check, whereas warnings
        // let it go on.
        if (!fixed.errors.empty()) return 1;
    }
    // Whatever loading logs is in the report, counted once: keep it off the console.
    Log::SetConsoleEnabled(false);
    const ContentReport report = CheckContent(contentDir, GameContentRules());
    Log::SetConsoleEnabled(true);
    for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
    for (const std::string& error : report.errors) std::printf("%s\n", error.c_str());
    // Forms "1 scene", "0 scenes" and "2 scenes". It only appends an s, so it suits nouns with a
    // regular plural.
    auto count = [](std::size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    std::printf("kep check: %s, %s, %s: %s\n", count(static_cast<std::size_t>(report.scenes), "scene").c_str(),
                count(static_cast<std::size_t>(report.prefabs), "prefab").c_str(),
                count(static_cast<std::size_t>(report.assets), "record").c_str(),
                count(report.errors.size(), "error").c_str());
    // Warnings are printed but leave the exit code at 0.
    return report.errors.empty() ? 0 : 1;
}

}  // namespace

// Expects the words after the program name, so args[0] is the command. With no words the usage
// goes to stderr with code 2, as a mistake; when asked for, it goes to stdout with code 0, so it
// can be piped.
int RunCommandLine(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(Usage().c_str(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::printf("kep %s\n", KEP_VERSION);
        return 0;
    }
    if (args[0] == "play") return ParsePlay(args, 1);
    if (args[0] == "check") return ParseCheck(args, 1);
    // Drops the word "save", so the save command sees only its own arguments.
    if (args[0] == "save") return RunSaveCommand({args.begin() + 1, args.end()}, stdout, stderr);
    return Fail("unknown command '" + args[0] + "' (see kep --help)");
}

}  // namespace kep::app

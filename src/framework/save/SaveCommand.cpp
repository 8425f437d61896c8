/*
 * Turns the words after "save" into one inspection or one folder check, and its outcome into an
 * exit code. Parsing settles the verb, path and key first, and a usage mistake returns 2 before
 * the disk is touched. The chosen verb then runs against the real file system, with results going
 * to `out` and usage or inspect failures to `err`.
 */
#include "framework/save/SaveCommand.hpp"

#include <filesystem>
#include <system_error>

#include "framework/save/FileSystem.hpp"
#include "framework/save/SaveInspect.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep {
namespace {

int Usage(std::FILE* err, const std::string& message) {
    std::fprintf(err, "kep save: %s\nusage:\n%s", message.c_str(), kSaveCommandUsage);
    return 2;
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.empty()) return Usage(err, "inspect or check?");
    const std::string& verb = args[0];
    if (verb != "inspect" && verb != "check") return Usage(err, "unknown save command '" + verb + "'");
    std::string target;
    std::string key(SaveLoadManager::DefaultEncryptionKey);
    // The path and --key may come in either order, and a repeated --key keeps the last value. The
    // word after --key is taken as it stands, even with a leading dash. An empty word is refused
    // before its first character is looked at.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--key") {
            if (i + 1 >= args.size()) return Usage(err, "--key needs a value");
            key = args[++i];
        } else if (target.empty() && !args[i].empty() && args[i][0] != '-') {
            target = args[i];
        } else {
            return Usage(err, "unexpected '" + args[i] + "'");
        }
    }
    if (target.empty()) return Usage(err, verb == "inspect" ? "inspect needs a FILE" : "check needs a DIR");
    // The path typed here may go through links; links inside a checked folder are reported, not followed.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(target, ec);
    // Resolving can fail, for instance on a loop of links; the path as typed then goes on, and the
    // reader reports what it finds.
    if (ec) path = target;

    if (verb == "inspect") {
        const SaveInspection result = InspectSaveFile(RealFileSystem(), path, key);
        if (!result.ok) {
            std::fprintf(err, "kep save inspect: %s: %s\n", target.c_str(), result.error.c_str());
            return 1;
        }
        std::fputs(result.json.c_str(), out);
        return 0;
    }
    const SaveCheckReport report = CheckSaveFolder(RealFileSystem(), path, key);
    for (const std::string& problem : report.problems) std::fprintf(out, "%s\n", problem.c_str());
    std::fprintf(out, "kep save check: %d file%s, %zu that would not load\n", report.checked,
                 report.checked == 1 ? "" : "s", report.problems.size());
    return report.problems.empty() ? 0 : 1;
}

}  // namespace kep

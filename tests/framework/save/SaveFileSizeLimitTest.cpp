// A file-size limit (RLIMIT_FSIZE) must not end the game: with SIGXFSZ ignored, as the game does at
// start-up, a save past the limit fails like any other write error, leaves no temporary file and keeps
// the previous save. Runs in a child process, since the limit and the signal are process-wide.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "SaveTestSupport.hpp"
#include "engine/FileUtil.hpp"

namespace kep::savetest {
namespace {

constexpr rlim_t kLimit = 4096;

// What the child found: 0 when every check held, else the number of the first that did not.
int SaveUnderTheLimit(const fs::path& root) {
    RuntimeOptions options;
    options.dataDirectory = root;
    Runtime runtime(options);
    Log::SetConsoleEnabled(false);
    if (!SaveLoadManager::Save(SmallRecord{1, true, "small"}, "f", "Memory/")) return 10;
    const rlimit limit{kLimit, kLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    LogCapture log;
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        if (SaveLoadManager::Save(SmallRecord{2, false, std::string(3 * kLimit, 'x')}, "f", "Memory/"))
            return 20;
        SaveLoadManager::SetMethod(SaveLoadMethods::Binary);
        const auto kept = SaveLoadManager::Load<SmallRecord>("f", "Memory/");
        if (!kept || kept->name != "small") return 21;
    }
    if (log.Count(LogLevel::Error) != 4) return 22;
    for (const LogEntry& e : log.Entries())
        if (e.text.find("File too large") == std::string::npos) return 23;
    std::string error;
    if (WriteFileAtomic(root / "prefs.json", std::string(2 * kLimit, ' '), &error)) return 24;
    for (const fs::path& folder : {root / "MMData" / "Memory", root})
        for (const auto& entry : fs::directory_iterator(folder))
            if (IsTemporaryFileName(entry.path().filename().string())) return 25;
    return 0;
}

TEST_F(SaveFixture, AWriteBeyondTheFileSizeLimitIsAnErrorNotTheEnd) {
    for (const bool ignored : {true, false}) {
        fs::remove_all(_root / "MMData");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (ignored) IgnoreFileSizeSignal();
            ::_exit(SaveUnderTheLimit(_root));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (ignored) {
            ASSERT_TRUE(WIFEXITED(status)) << "the save ended the process";
            EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " of the child failed";
        } else {
            // What the game would suffer without it: the check above is the one that catches it.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
    }
}

}  // namespace
}  // namespace kep::savetest

/*
 * Tests atomic file writing, whole-file reading, removal of leftover temporary files and the name
 * checks, all on real folders. AtomicWriteTest swaps the writer's system calls for kFakeCalls,
 * whose functions look at the shared gFaults and either fail with a scripted errno or pass on to
 * the real calls. A test arranges gFaults, calls WriteFileAtomic, then checks the result, the
 * target's content and the folder listing. Because gFaults and the installed table outlive a test,
 * SetUp resets the first and TearDown puts the second back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FileUtil.hpp"

namespace kep {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each instance, removed with it. Process id and counter make the name
// unique, and a stale folder of the same name is cleared first.
class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        _path = fs::temp_directory_path() /
                ("kep-fileutil-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    [[nodiscard]] const fs::path& Path() const { return _path; }
    // Lists hidden files and subfolders too, so a forgotten ".save.json.tmp." file would show up
    // in the comparisons. Sorted because directory_iterator promises no order.
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path _path;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes through ofstream rather than the replaceable system calls, so preparing files neither
// meets a scripted fault nor moves the counters in gFaults.
void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Scripted faults for the writer's system calls.
struct Faults {
    int openEexistCount = 0;   // the first N opens report a name clash
    int openErrno = 0;         // every open fails with this
    int writeErrno = 0;        // every write fails with this
    bool writeZero = false;    // every write accepts nothing
    std::size_t writeCap = 0;  // at most this many bytes a write (0: no cap)
    // Odd-numbered writes (the 1st, 3rd and so on) fail with EINTR.
    bool interruptEveryOther = false;
    int fsyncFailAt = 0;  // 1-based fsync call that fails (1: the file, 2: the folder)
    int fsyncErrno = EIO;
    int closeErrno = 0;
    int renameErrno = 0;

    int opens = 0;
    int writes = 0;
    int fsyncs = 0;
    // Every open in order, including those that fail and the one for the folder.
    std::vector<std::string> openedPaths;
};
// The fake calls have the plain system call signatures, with no room for a context argument, so
// their script and counters have to be global.
Faults gFaults;

int FakeOpen(const char* path, int flags, mode_t mode) {
    ++gFaults.opens;
    gFaults.openedPaths.emplace_back(path);
    // Opening the folder for its flush skips the scripted faults, so they hit only the temporary
    // file.
    if ((flags & O_DIRECTORY) == 0) {
        if (gFaults.openEexistCount > 0) {
            --gFaults.openEexistCount;
            errno = EEXIST;
            return -1;
        }
        if (gFaults.openErrno != 0) {
            errno = gFaults.openErrno;
            return -1;
        }
    }
    return RealFileSystemCalls().open(path, flags, mode);
}

ssize_t FakeWrite(int fd, const void* data, std::size_t size) {
    ++gFaults.writes;
    if (gFaults.interruptEveryOther && gFaults.writes % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    if (gFaults.writeErrno != 0) {
        errno = gFaults.writeErrno;
        return -1;
    }
    // Accepting nothing is not an error to write() and sets no errno. The writer has to notice the
    // lack of progress itself, or it would loop forever.
    if (gFaults.writeZero) return 0;
    if (gFaults.writeCap != 0) size = std::min(size, gFaults.writeCap);
    return RealFileSystemCalls().write(fd, data, size);
}

int FakeFsync(int fd) {
    ++gFaults.fsyncs;
    // The counter was raised just above, so the first call compares as 1 and a fsyncFailAt of 0
    // never matches.
    if (gFaults.fsyncs == gFaults.fsyncFailAt) {
        errno = gFaults.fsyncErrno;
        return -1;
    }
    return RealFileSystemCalls().fsync(fd);
}

int FakeClose(int fd) {
    // Really closes before reporting a scripted failure, so the descriptor does not leak.
    const int rc = RealFileSystemCalls().close(fd);
    if (gFaults.closeErrno != 0) {
        errno = gFaults.closeErrno;
        return -1;
    }
    return rc;
}

int FakeRename(const char* from, const char* to) {
    // Fails without touching either file, which leaves the temporary file for the writer to
    // remove.
    if (gFaults.renameErrno != 0) {
        errno = gFaults.renameErrno;
        return -1;
    }
    return RealFileSystemCalls().rename(from, to);
}

// The entries are positional and must follow the member order of FileSystemCalls. SetUp hands over
// a pointer to this table, so it has to outlive the fixture.
constexpr FileSystemCalls kFakeCalls{FakeOpen, FakeWrite, FakeFsync, FakeClose, FakeRename};

class AtomicWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gFaults = Faults{};
        _previous = SetFileSystemCallsForTesting(&kFakeCalls);
        Spit(Target(), "old");
    }
    void TearDown() override { SetFileSystemCallsForTesting(_previous); }

    [[nodiscard]] fs::path Target() const { return _folder.Path() / "save.json"; }

    TempFolder _folder;
    const FileSystemCalls* _previous = nullptr;
};

TEST_F(AtomicWriteTest, ReplacesTheTargetThroughATemporaryFileBesideIt) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(Target(), "new content", &error)) << error;
    EXPECT_EQ(Slurp(Target()), "new content");
    EXPECT_EQ(_folder.Names(), std::vector<std::string>{"save.json"});

    // The first open made the temporary file, the second opened the folder to flush it.
    ASSERT_EQ(gFaults.openedPaths.size(), 2U);
    const fs::path temp = gFaults.openedPaths[0];
    EXPECT_EQ(temp.parent_path(), _folder.Path());
    EXPECT_TRUE(IsTemporaryFileName(temp.filename().string())) << temp;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(temp.filename().string().rfind(".save.json.tmp.", 0), 0U) << temp;
    EXPECT_EQ(fs::path(gFaults.openedPaths[1]), _folder.Path());
    // One flush for the file's data and one for the folder that holds the renamed entry.
    EXPECT_EQ(gFaults.fsyncs, 2);

    // Empty content has nothing to write, which must not be mistaken for a write that makes no
    // progress.
    ASSERT_TRUE(WriteFileAtomic(_folder.Path() / "empty", "", &error)) << error;
    EXPECT_EQ(Slurp(_folder.Path() / "empty"), "");
}

TEST_F(AtomicWriteTest, SurvivesShortWritesInterruptionsAndNameClashes) {
    std::string payload;
    for (int i = 0; i < 10000; ++i) payload += static_cast<char>('a' + i % 26);
    // With 7 bytes a write, 10000 bytes need at least 1429 accepting writes, and each of those
    // follows an interrupted one. The 26-letter cycle is no multiple of 7, so a lost or repeated
    // piece would also shift the letters after it.
    gFaults.writeCap = 7;
    gFaults.interruptEveryOther = true;
    gFaults.openEexistCount = 3;
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(Target(), payload, &error)) << error;
    EXPECT_EQ(Slurp(Target()), payload);
    EXPECT_EQ(_folder.Names(), std::vector<std::string>{"save.json"});
    // Each clash moved on to a new name.
    ASSERT_GE(gFaults.openedPaths.size(), 4U);
    // Three opens clash, so index 3 is the first one passed on to the real call.
    EXPECT_NE(gFaults.openedPaths[0], gFaults.openedPaths[3]);
}

TEST_F(AtomicWriteTest, AnyFailureBeforeTheRenameKeepsTheOldFileAndLeavesNoTemporaryFile) {
    struct Case {
        const char* label;
        void (*arrange)(Faults&);
    };
    const Case cases[] = {
        {"create", [](Faults& f) { f.openErrno = EACCES; }},
        {"write", [](Faults& f) { f.writeErrno = ENOSPC; }},
        {"write no progress", [](Faults& f) { f.writeZero = true; }},
        {"fsync", [](Faults& f) { f.fsyncFailAt = 1; }},
        {"close", [](Faults& f) { f.closeErrno = EIO; }},
        {"rename", [](Faults& f) { f.renameErrno = EXDEV; }},
    };
    for (const Case& c : cases) {
        // Also sets the fsync counter back to 0; without that, fsyncFailAt = 1 would not match the
        // first flush of its case.
        gFaults = Faults{};
        c.arrange(gFaults);
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(Target(), "new", &error)) << c.label;
        // The message has to name the target. The temporary file's path would not satisfy this,
        // since its name has a dot between the slash and "save.json".
        EXPECT_NE(error.find(Target().string()), std::string::npos) << c.label << ": " << error;
        EXPECT_EQ(Slurp(Target()), "old") << c.label;
        EXPECT_EQ(_folder.Names(), std::vector<std::string>{"save.json"}) << c.label;
    }
}

TEST_F(AtomicWriteTest, AFolderFlushFailureIsReportedWithTheNewContentInPlace) {
    // The second flush is the folder's and comes after the rename, so here a false result goes
    // together with the new content, unlike the failures tested above.
    gFaults.fsyncFailAt = 2;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(Target(), "new", &error));
    EXPECT_NE(error.find("flushing the folder"), std::string::npos) << error;
    EXPECT_EQ(Slurp(Target()), "new");

    // File systems that cannot flush folders at all are not an error.
    gFaults = Faults{};
    gFaults.fsyncFailAt = 2;
    gFaults.fsyncErrno = EINVAL;
    EXPECT_TRUE(WriteFileAtomic(Target(), "newer", &error)) << error;
    EXPECT_EQ(Slurp(Target()), "newer");
}

TEST(AtomicWriteRealTest, ADirectoryInTheWayOrAMissingFolderFailsCleanly) {
    TempFolder folder;
    const fs::path blocked = folder.Path() / "prefs.json";
    fs::create_directories(blocked);
    // A file inside makes the directory non-empty and lets the test see that its content survives.
    Spit(blocked / "inside", "keep");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(blocked, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(Slurp(blocked / "inside"), "keep");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"prefs.json"});

    error.clear();
    EXPECT_FALSE(WriteFileAtomic(folder.Path() / "missing" / "file", "new", &error));
    EXPECT_FALSE(error.empty());
    // Appending "" leaves a path ending in a slash, with no file name to write to. It also shows
    // that a null error pointer is accepted on failure.
    EXPECT_FALSE(WriteFileAtomic(folder.Path() / "", "new", nullptr));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"prefs.json"});
}

TEST(ReadFileTest, ReadsWholeFilesAndReportsFailuresWithoutTouchingTheOutput) {
    TempFolder folder;
    // The length is given because the literal holds a zero byte; without it the string would end
    // after "a".
    std::string binary("a\0b\nc", 5);
    binary += std::string(100000, 'x');
    Spit(folder.Path() / "data", binary);
    std::string out;
    std::string error;
    ASSERT_TRUE(ReadFile(folder.Path() / "data", out, &error)) << error;
    EXPECT_EQ(out, binary);

    out = "unchanged";
    EXPECT_FALSE(ReadFile(folder.Path() / "missing", out, &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    // A folder is not a readable file. The check below covers both this failure and the missing
    // file.
    EXPECT_FALSE(ReadFile(folder.Path(), out, &error));
    EXPECT_EQ(out, "unchanged");
}

TEST(TemporaryFilesTest, LeftoversAreRecognisedAndRemoved) {
    TempFolder folder;
    // Only the first two count as leftovers: a dot, a name, ".tmp." and two numbers. The others
    // lack the leading dot, have a letter for a number, have one number only, or have no name
    // before ".tmp.".
    for (const char* name : {".save.json.tmp.123.4", ".a.tmp.1.1", "save.json", "a.tmp.1.2", ".b.tmp.x.1",
                             ".c.tmp.1", ".tmp.1.1"}) {
        Spit(folder.Path() / name, "x");
    }
    // The name matches the pattern, but folders are left alone, so the count stays at 2.
    fs::create_directories(folder.Path() / ".dir.tmp.1.1");
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(folder.Path()), 2);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".b.tmp.x.1", ".c.tmp.1", ".dir.tmp.1.1", ".tmp.1.1",
                                                        "a.tmp.1.2", "save.json"}));
    EXPECT_EQ(RemoveLeftoverTemporaryFiles(folder.Path() / "missing"), 0);
}

// The length limit is inclusive: 255 characters pass and 256 fail. Single dots are fine, even in
// front, but two in a row are refused anywhere, as in "a..b".
TEST(SafeNameTest, OnlyPlainNamesPass) {
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"TestObject.testObject", true},
        {"Persistence_MMPersistency.persistence", true},
        {"my save-2 v1.0", true},
        {".hidden", true},
        {"a", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"...", false},
        {"a/b", false},
        {"/abs", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"name:colon", false},
        {"tab\tname", false},
        {"caf\xc3\xa9", false},
        {"~home", false},
        {"$VAR", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeName(c.name), c.safe) << '"' << c.name << '"';
}

// One trailing slash is optional. A leading slash, an empty part or a part that is no safe name
// fails the whole path: "a/../b" fails on its middle part.
TEST(SafeNameTest, RelativeFoldersAreSafeNamesJoinedBySlashes) {
    struct Case {
        const char* folder;
        bool safe;
    };
    const Case cases[] = {
        {"Memory/", true}, {"MMData/Memory/", true}, {"Disk", true},    {"a/b/c", true},   {"", false},
        {"/", false},      {"/Memory/", false},      {"a//b", false},   {"a/../b", false}, {"../a", false},
        {"a/./b", false},  {"Memory//", false},      {"a/b\\c", false}, {"a/..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeRelativeFolder(c.folder), c.safe) << '"' << c.folder << '"';
}

}  // namespace
}  // namespace kep

/*
 * Runs the save command in-process and checks its exit code, its output and its one-line errors.
 * Each test writes real files through SaveLoadManager or by hand, passes their paths to RunSave,
 * and reads back what the command printed to two temporary files. The exit codes are 0 when
 * everything loads, 1 when a file or folder does not, and 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "SaveTestSupport.hpp"
#include "framework/save/SaveCommand.hpp"
#include "framework/save/SaveJson.hpp"

namespace kep::savetest {
namespace {

struct CommandRun {
    int code;
    std::string out, err;
};

// Rewinds first, as the command leaves the position at the end of what it wrote. Closes the file,
// so the caller must not use it again.
std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    std::fclose(f);
    return text;
}

CommandRun RunSave(std::vector<std::string> args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Must run before the return line, which reads and closes both streams.
    const int code = RunSaveCommand(args, out, err);
    return {code, ReadAll(out), ReadAll(err)};
}

TEST_F(SaveFixture, InspectPrintsAnyMethodAsTheSameJson) {
    std::string first;
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m, "inspect key");
        ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{3, true, "shown"}, "f", "Memory/"));
        // The key is passed for every method, so a plain file must accept a key it has no use for.
        const CommandRun r = RunSave({"inspect", (Base() / "Memory" / "f").string(), "--key", "inspect key"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.err.empty());
        SaveValue doc;
        std::string error;
        ASSERT_TRUE(ParseSaveJson(r.out, doc, error)) << error;
        EXPECT_EQ(doc.Find("method")->AsString(), SaveLoadMethodName(m));
        EXPECT_EQ(doc.Find("recordType")->AsString(), "SmallRecord");
        EXPECT_EQ(doc.Find("data")->Find("name")->AsString(), "shown");
        // The comparison starts at the record type, because the method's name printed before it
        // differs from file to file.
        const std::string data = r.out.substr(r.out.find("\"recordType\""));
        if (first.empty()) first = data;
        EXPECT_EQ(data, first) << "every method shows the same record the same way";
    }
}

TEST_F(SaveFixture, InspectSaysInOneLineWhyAFileDoesNotLoad) {
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "right");
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "sealed", "Memory/"));
    Spit(Base() / "Memory" / "junk", "hello");
    const std::string memory = (Base() / "Memory").string();
    struct Case {
        std::vector<std::string> args;
        std::string why;
    };
    // Leaving out the key fails like a wrong key, with code 1 and not as a usage error.
    const Case cases[] = {{{"inspect", memory + "/sealed", "--key", "wrong"}, "does not authenticate"},
                          {{"inspect", memory + "/sealed"}, "does not authenticate"},
                          {{"inspect", memory + "/junk"}, "not a save file"},
                          {{"inspect", memory + "/missing"}, "no such file"},
                          {{"inspect", memory}, "a folder"}};
    for (const Case& c : cases) {
        const CommandRun r = RunSave(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    // The same file opens with the right key, so the refusals above came from the key, and
    // inspecting did not move the file.
    EXPECT_EQ(RunSave({"inspect", memory + "/sealed", "--key", "right"}).code, 0);
}

TEST_F(SaveFixture, CheckListsEveryFileThatWouldNotLoad) {
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        ASSERT_TRUE(
            SaveLoadManager::Save(SmallRecord{}, "good" + std::to_string(static_cast<int>(m)), "Memory/"));
    }
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "good", "Disk/Nested/"));
    const std::string root = Base().string();
    EXPECT_EQ(RunSave({"check", root}).code, 0);

    // Losing three bytes leaves the header whole, so the length it states no longer fits the file.
    const std::string good = Slurp(Base() / "Memory" / "good2");
    Spit(Base() / "Memory" / "cut", good.substr(0, good.size() - 3));
    Spit(Base() / "Disk" / "Nested" / "empty", "");
    Spit(Base() / "Memory" / ".good.tmp.12.3", "in flight");  // cleaned at start-up, not a save
    const CommandRun r = RunSave({"check", root});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(root + "/Memory/cut: shorter than its header says"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(root + "/Disk/Nested/empty: the file is empty"), std::string::npos) << r.out;
    // Seven files: one for each of the four methods, the nested one, the cut one and the empty
    // one. The temporary file is not counted.
    EXPECT_NE(r.out.find("kep save check: 7 files, 2 that would not load"), std::string::npos) << r.out;
    EXPECT_EQ(RunSave({"check", root + "/nowhere"}).code, 1);
}

TEST(SaveCommandTest, UsageErrors) {
    // In order: no command, an unknown one, no file, an option without its value, two files, an
    // unknown option.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"open"},
                                               {"inspect"},
                                               {"check", "--key"},
                                               {"inspect", "a", "b"},
                                               {"check", "--verbose", "d"}}) {
        const CommandRun r = RunSave(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

}  // namespace
}  // namespace kep::savetest

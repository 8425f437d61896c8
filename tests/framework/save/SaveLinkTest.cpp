// Symbolic links in the data folder: removal, copy and commit never follow them. A link where a save
// folder or file should be refuses every operation that would go through it with one error and is
// left as it is; a link under one of the commit's own helper names is removed itself. Nothing
// outside the data folder is ever touched.
#include <gtest/gtest.h>

#include <functional>

#include "SaveTestSupport.hpp"

namespace kep::savetest {
namespace {

// What the link points to. A dangling link matters because a plain existence check follows it and
// reports nothing there, so only a check of the link itself finds it.
enum class Target { Folder, File, Dangling };

// One place for a link and what must happen there. An operation not listed as refused must run
// without an error.
struct LinkCase {
    const char* at;  // under the data folder
    // The operations (names below) that go through the link and must be refused.
    std::vector<std::string> refused;
    // True for the commit's and the deletion's helper names, where start-up removes the link
    // itself, so the operations that follow meet no link.
    bool removedAtStartUp = false;
};

class SaveLinkTest : public SaveFixture, public ::testing::WithParamInterface<Target> {
  protected:
    void SetUp() override {
        fs::create_directories(_outside / "inner");
        Spit(_outside / "precious", "keep me");
        Spit(_outside / "inner" / "deep", "keep me too");
        Spit(_outsideFile, "a file of the player's");
    }
    // Compares contents and the list of names, so a file overwritten, deleted or added through a
    // link is noticed.
    void ExpectOutsideUntouched(const std::string& context) const {
        EXPECT_EQ(Slurp(_outside / "precious"), "keep me") << context;
        EXPECT_EQ(Slurp(_outside / "inner" / "deep"), "keep me too") << context;
        EXPECT_EQ(NamesIn(_outside), (std::vector<std::string>{"inner", "precious"})) << context;
        EXPECT_EQ(Slurp(_outsideFile), "a file of the player's") << context;
    }
    fs::path TargetPath() const {
        switch (GetParam()) {
            case Target::Folder:
                return _outside;
            case Target::File:
                return _outsideFile;
            // Leaves the switch for the path below, which the tests never create.
            case Target::Dangling:
                break;
        }
        return _root.parent_path() / "kep-nothing-here";
    }

    // The base class sets _root before these initialisers run. Both paths lie beside the root, not
    // in it, and carry its name, so they belong to this test's root alone.
    fs::path _outside = _root.parent_path() / (_root.filename().string() + "-outside");
    fs::path _outsideFile = _root.parent_path() / (_root.filename().string() + "-outside-file");

  public:
    // Uses the error_code forms, since an exception leaving a destructor would end the whole test
    // program.
    ~SaveLinkTest() override {
        std::error_code ec;
        fs::remove_all(_outside, ec);
        fs::remove(_outsideFile, ec);
    }
};

INSTANTIATE_TEST_SUITE_P(Targets, SaveLinkTest,
                         ::testing::Values(Target::Folder, Target::File, Target::Dangling));

// For each place, rebuilds the data folder with a link there, runs the start-up recovery, then
// runs the eight operations in order on the same folder. The outside files are checked after each
// one.
TEST_P(SaveLinkTest, LinksAreNeverFollowedAndSaveFoldersThatAreLinksAreRefused) {
    // These names are matched as text against the operations below, so both lists must be spelled
    // alike.
    const std::vector<std::string> all = {"save",   "load",         "delete",      "load disk",
                                          "commit", "commit again", "delete disk", "delete memory"};
    // A commit reads Memory and writes Disk, so a link at either refuses it. A link at Memory/f
    // refuses only what names that file: the commit skips it, and deleting the folder removes the
    // link.
    const LinkCase cases[] = {
        {"MMData", all},
        {"MMData/Memory", {"save", "load", "delete", "commit", "commit again", "delete memory"}},
        {"MMData/Disk", {"load disk", "commit", "commit again", "delete disk"}},
        {"MMData/Memory/f", {"save", "load", "delete"}},
        {"MMData/.Disk.commit-new", {}, true},
        {"MMData/.Disk.commit-old", {}, true},
        {"MMData/.Memory.deleted", {}, true},
    };
    // The order matters. The commits need the file g, so they come before Memory is deleted, and
    // the second commit meets the Disk folder that the first one made.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"save",
         [] {
             SaveLoadManager::Save(SmallRecord{1, true, "f"}, "f", "Memory/");
         }},
        {"load", [] { (void)SaveLoadManager::Load<SmallRecord>("f", "Memory/"); }},
        {"delete", [] { SaveLoadManager::DeleteSave("f", "Memory/"); }},
        {"load disk", [] { (void)SaveLoadManager::Load<SmallRecord>("f", "Disk/"); }},
        {"commit", [] { SaveLoadManager::CommitFolder("Memory/", "Disk/"); }},
        {"commit again", [] { SaveLoadManager::CommitFolder("Memory/", "Disk/"); }},
        {"delete disk", [] { SaveLoadManager::DeleteSaveFolder("Disk/"); }},
        {"delete memory", [] { SaveLoadManager::DeleteSaveFolder("Memory/"); }},
    };
    for (const LinkCase& c : cases) {
        const fs::path link = _root / c.at;
        std::error_code ec;
        // Removes a link itself and not its target, so this is right even when the data folder was
        // the link.
        fs::remove_all(Base(), ec);
        SaveLoadManager::SetFileSystem(nullptr);  // start-up recovery runs again
        // A real folder at either of these paths would stand where the link has to be created.
        if (link != Base() && link != Base() / "Memory") {
            fs::create_directories(Base() / "Memory");
            Spit(Base() / "Memory" / "g", "not a save, but a file the commit copies");
        }
        fs::create_directories(link.parent_path());
        fs::create_symlink(TargetPath(), link);

        log.Clear();
        SaveLoadManager::RecoverAtStartUp();
        EXPECT_EQ(Errors(), 0) << c.at;
        // Looks at the link and not its target, so it also works for a dangling one.
        EXPECT_EQ(fs::is_symlink(link), !c.removedAtStartUp) << c.at << ": at start-up";
        for (const auto& [name, run] : operations) {
            const std::string context = std::string(c.at) + ", " + name;
            const bool refused = std::find(c.refused.begin(), c.refused.end(), name) != c.refused.end();
            log.Clear();
            run();
            ExpectOutsideUntouched(context);
            if (refused) {
                // Stops the test here if nothing was logged, as the next check reads the last
                // entry.
                ASSERT_EQ(Errors(), 1) << context;
                // The message must name the link, even when it stands above the file asked for:
                // with MMData as the link, saving f reports MMData.
                EXPECT_NE(log.Entries().back().text.find(link.string() + " is a symbolic link"),
                          std::string::npos)
                    << context << ": " << log.Entries().back().text;
                EXPECT_TRUE(fs::is_symlink(link)) << context << ": the link is left as it is";
            } else {
                EXPECT_EQ(Errors(), 0)
                    << context << ": " << (log.Entries().empty() ? "" : log.Entries()[0].text);
            }
        }
        if (c.removedAtStartUp) {
            EXPECT_FALSE(fs::exists(Base() / "Disk")) << c.at << ": committed, then deleted as asked";
        }
        fs::remove(link, ec);
    }
}

// Inside a save folder a link is no reason to refuse. The commit leaves it out and copies only g;
// the deletion removes the link and not what it points to.
TEST_F(SaveFixture, LinksInsideSaveFoldersAreNeitherCopiedNorFollowedWhenDeleting) {
    const fs::path elsewhere = _root.parent_path() / (_root.filename().string() + "-elsewhere");
    fs::create_directories(elsewhere);
    Spit(elsewhere / "precious", "keep me");
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "g", "Memory/"));
    fs::create_directory_symlink(elsewhere, Base() / "Memory" / "folder link");
    fs::create_symlink(elsewhere / "precious", Base() / "Memory" / "file link");
    ASSERT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::Committed);
    EXPECT_EQ(NamesIn(Base() / "Disk"), std::vector<std::string>{"g"});
    SaveLoadManager::DeleteSaveFolder("Memory/");
    EXPECT_FALSE(fs::exists(Base() / "Memory"));
    EXPECT_EQ(Slurp(elsewhere / "precious"), "keep me");
    EXPECT_EQ(Errors(), 0);
    fs::remove_all(elsewhere);
}

// The rule against links starts at the save folder MMData. A link higher up in the path to the
// data folder is the player's own choice of place and must work.
TEST_F(SaveFixture, ADataFolderReachedThroughALinkWorks) {
    fs::create_directories(_root / "real");
    fs::create_directory_symlink(_root / "real", _root / "linked");
    RuntimeOptions options;
    options.dataDirectory = _root / "linked" / "data";
    // From here on the saves go to the linked folder, which the first save creates.
    Runtime linked(options);
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{4, true, "via"}, "f", "Memory/"));
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("f", "Memory/")->name, "via");
    EXPECT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::Committed);
    SaveLoadManager::DeleteSaveFolder("Memory/");
    // Checked by the real path, which shows that the files landed behind the link.
    EXPECT_TRUE(fs::exists(_root / "real" / "data" / "MMData" / "Disk" / "f"));
    EXPECT_FALSE(fs::exists(_root / "real" / "data" / "MMData" / "Memory"));
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace kep::savetest

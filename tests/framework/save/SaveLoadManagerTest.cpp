/*
 * Exercises saving, loading, deleting, committing and start-up recovery on the real file system,
 * checking the bytes and names on disk as well as the values returned. Tests on MethodTest run
 * once for each save method; the others use the plain fixture, and several loop over the methods
 * themselves. SetMethod changes state shared by the calls that follow, so it comes before each
 * save or load that depends on it. Refusals follow one rule: damaged files are set aside under a
 * numbered name, while intact files of another method, type or newer version stay in place. The
 * log is part of the result, so tests clear it just before the call they judge.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "SaveTestSupport.hpp"
#include "engine/FileUtil.hpp"
#include "framework/save/SaveLoadManager.hpp"

namespace kep::savetest {
namespace {

class MethodTest : public SaveFixture, public ::testing::WithParamInterface<SaveLoadMethods> {};

// The method's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(AllMethods, MethodTest, ::testing::ValuesIn(kAllMethods),
                         [](const auto& info) { return std::string(SaveLoadMethodName(info.param)); });

// Checks the values after a round trip, then the file itself: Json must be readable text, and the
// other methods must start with the common mark and hold the method's number in byte 6.
TEST_P(MethodTest, EveryFieldKindRoundTripsExactly) {
    SaveLoadManager::SetMethod(GetParam());
    const EveryKind saved = SampleEveryKind();
    ASSERT_TRUE(SaveLoadManager::Save(saved, "every.kind", "Memory/"));
    const std::optional<EveryKind> loaded = SaveLoadManager::Load<EveryKind>("every.kind", "Memory/");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SameBits(*loaded, saved));
    EXPECT_EQ(log.Entries().size(), 0u);

    const std::string bytes = Slurp(Base() / "Memory" / "every.kind");
    if (GetParam() == SaveLoadMethods::Json) {
        EXPECT_EQ(bytes.front(), '{');
        EXPECT_NE(bytes.find("\"recordType\": \"EveryKind\""), std::string::npos);
    } else {
        EXPECT_EQ(bytes.substr(0, 4), "KEPS");
        EXPECT_EQ(static_cast<int>(bytes[6]), static_cast<int>(GetParam()));
    }
    if (IsEncrypted(GetParam())) {
        EXPECT_EQ(bytes.find("alpha"), std::string::npos) << "field names must not show";
    }
}

// Puts the limits of each number type through every method, text included, where a careless
// conversion would lose them.
TEST_P(MethodTest, ExtremeValuesKeepTheirBits) {
    SaveLoadManager::SetMethod(GetParam());
    const float floats[] = {std::numeric_limits<float>::quiet_NaN(),  std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),  -0.0f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),     1e-30f};
    for (float f : floats) {
        EveryKind e;
        e.f = f;
        // Three times the largest float is about 1.02e39, too large for a float, so a double that
        // passed through a float on the way would come back as infinity.
        e.d = static_cast<double>(f) * 3.0;
        e.i = std::numeric_limits<std::int32_t>::min();
        // 9223372036854775807 has no exact double, so a reader that takes every number as a double
        // would return another value.
        e.l = std::numeric_limits<std::int64_t>::max();
        e.u = std::numeric_limits<std::uint32_t>::max();
        e.table[""] = f;
        ASSERT_TRUE(SaveLoadManager::Save(e, "extreme", "Memory/"));
        const auto back = SaveLoadManager::Load<EveryKind>("extreme", "Memory/");
        ASSERT_TRUE(back);
        // A NaN is unequal even to itself, so it only has to come back as some NaN; its bits are
        // not compared.
        if (std::isnan(f)) {
            EXPECT_TRUE(std::isnan(back->f) && std::isnan(back->d) && std::isnan(back->table.at("")));
        } else {
            // A comparison with == would miss a lost minus sign, since -0.0f == 0.0f.
            EXPECT_TRUE(SameBits(*back, e)) << f;
        }
    }
}

TEST_P(MethodTest, EachMethodReadsOnlyItsOwnFiles) {
    // A hand-written Json file must not pass for a Binary save, nor a plain one for an encrypted save.
    const SmallRecord record{7, true, "seven"};
    // With the test's parameter as the reader, this covers all sixteen pairs of writer and reader.
    // Four of them match and must load silently.
    for (SaveLoadMethods written : kAllMethods) {
        SaveLoadManager::SetMethod(written);
        ASSERT_TRUE(SaveLoadManager::Save(record, "small", "Memory/"));
        const std::string bytes = Slurp(Base() / "Memory" / "small");
        // Switches to the reader's method only after the file was written with the other one.
        SaveLoadManager::SetMethod(GetParam());
        log.Clear();
        const auto loaded = SaveLoadManager::Load<SmallRecord>("small", "Memory/");
        const std::string context = std::string(SaveLoadMethodName(written)) + " file";
        if (written == GetParam()) {
            EXPECT_EQ(loaded, record) << context;
            EXPECT_TRUE(log.Entries().empty()) << context;
            continue;
        }
        EXPECT_FALSE(loaded) << context;
        ASSERT_EQ(log.Entries().size(), 1u) << context;
        EXPECT_EQ(Warnings(), 1) << context;
        // The warning must name both methods, the one found and the one expected, so that a wrong
        // setting can be told from damage.
        EXPECT_NE(log.Entries()[0].text.find("a " + std::string(SaveLoadMethodName(written)) +
                                             " file, but this saver reads " +
                                             std::string(SaveLoadMethodName(GetParam()))),
                  std::string::npos)
            << log.Entries()[0].text;
        EXPECT_EQ(Slurp(Base() / "Memory" / "small"), bytes) << context << ": an intact file stays";
    }
}

// A valid record followed by more bytes must not load as that record. The tails are a zero byte, a
// letter and a complete second copy of the file.
TEST_P(MethodTest, BytesAfterTheRecordAreDamage) {
    SaveLoadManager::SetMethod(GetParam());
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{7, true, "seven"}, "small", "Memory/"));
    const std::string valid = Slurp(Base() / "Memory" / "small");
    for (const std::string& tail : {std::string(1, '\0'), std::string("x"), valid}) {
        if (GetParam() == SaveLoadMethods::Json && tail == std::string(1, 'x')) continue;
        Spit(Base() / "Memory" / "small", valid + tail);
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("small", "Memory/")) << tail.size();
        ASSERT_EQ(Warnings(), 1);
        EXPECT_NE(log.Entries()[0].text.find("set aside"), std::string::npos) << log.Entries()[0].text;
        // Removes the copy that was set aside, so the next tail starts from an empty folder.
        fs::remove_all(Base() / "Memory");
        fs::create_directories(Base() / "Memory");
    }
}

// Covers a missing folder, then a missing file in a folder that exists. Neither is worth a log
// line, and deleting what is not there is no error either.
TEST_F(SaveFixture, MissingFolderOrFileIsNothingAndSilent) {
    EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("none", "Memory/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "one", "Memory/"));
    EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("other", "Memory/"));
    SaveLoadManager::DeleteSave("other", "Memory/");
    SaveLoadManager::DeleteSaveFolder("Nowhere/");
    EXPECT_TRUE(log.Entries().empty());
}

// Names are checked before anything touches the disk. The file name may hold no separator at all,
// while a folder may be nested but must not be absolute or climb with "..".
TEST_F(SaveFixture, BadNamesAreErrorsAndWriteNothing) {
    struct Case {
        std::string file, folder;
    };
    // The explicit length 3 keeps the zero byte in the name; without it the string would end there
    // and become the valid name "a". "Memory/../x/" is refused although it would stay inside the
    // data folder.
    const Case cases[] = {{"../escape", "Memory/"},
                          {"/abs", "Memory/"},
                          {"a/b", "Memory/"},
                          {"", "Memory/"},
                          {std::string("a\0b", 3), "Memory/"},
                          {"..", "Memory/"},
                          {"ok", "/tmp/"},
                          {"ok", "../"},
                          {"ok", "Memory/../x/"},
                          {"ok", ""},
                          {"ok", "Mem\\ory/"}};
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Save(SmallRecord{1, true, "x"}, c.file, c.folder))
            << c.file << " in " << c.folder;
        // Counts only the error from saving. The load and the deletion below run to show that they
        // create nothing either.
        EXPECT_EQ(Errors(), 1) << c.file << " in " << c.folder;
        EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>(c.file, c.folder));
        SaveLoadManager::DeleteSave(c.file, c.folder);
    }
    // Checked after all the cases: even the base folder, which a good save creates, must be
    // missing.
    EXPECT_FALSE(fs::exists(Base())) << "nothing may be created for a bad name";
    EXPECT_FALSE(fs::exists(_root.parent_path() / "escape"));
}

// Slashes are fine in the folder argument, and the save creates both levels. The same slash in a
// file name is refused.
TEST_F(SaveFixture, NestedFoldersAreFine) {
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{3, false, "deep"}, "f.x", "Saves/Slot 1/"));
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("f.x", "Saves/Slot 1/")->name, "deep");
}

// A type mismatch means that the caller asked for the wrong record, not that the file is damaged,
// so the file keeps its name and bytes and the warning names the type found.
TEST_F(SaveFixture, AnotherRecordTypeIsNothingWithOneWarningAndStaysInPlace) {
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        ASSERT_TRUE(SaveLoadManager::Save(SampleEveryKind(), "shared", "Memory/"));
        const std::string before = Slurp(Base() / "Memory" / "shared");
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("shared", "Memory/"));
        ASSERT_EQ(Warnings(), 1);
        EXPECT_NE(log.Entries()[0].text.find((Base() / "Memory" / "shared").string()), std::string::npos);
        EXPECT_NE(log.Entries()[0].text.find("\"EveryKind\""), std::string::npos);
        EXPECT_EQ(Slurp(Base() / "Memory" / "shared"), before);
        // The single name shows that no set-aside copy was made.
        EXPECT_EQ(NamesIn(Base() / "Memory"), std::vector<std::string>{"shared"});
    }
}

// A wrong key cannot be told from damage, so the file is set aside with its bytes unchanged and
// can still be opened once the right key is known.
TEST_F(SaveFixture, WrongKeyIsNothingAndTheFileIsSetAsideNeverOverwritten) {
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "first key");
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "a"}, "locked", "Memory/"));
    const std::string sealed = Slurp(Base() / "Memory" / "locked");
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "second key");
    EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("locked", "Memory/"));
    EXPECT_EQ(Warnings(), 1);
    EXPECT_NE(log.Entries()[0].text.find("set aside as locked.corrupt-1"), std::string::npos)
        << log.Entries()[0].text;
    EXPECT_EQ(Slurp(Base() / "Memory" / "locked.corrupt-1"), sealed);

    // A later save writes a fresh file; the kept copy stays, and a second bad file gets the next number.
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{2, false, "b"}, "locked", "Memory/"));
    // The new file was sealed under the second key, so going back to the first makes it unreadable
    // in turn.
    SaveLoadManager::SetMethod(SaveLoadMethods::BinaryEncrypted, "first key");
    EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("locked", "Memory/"));
    EXPECT_EQ(NamesIn(Base() / "Memory"), (std::vector<std::string>{"locked.corrupt-1", "locked.corrupt-2"}));
    // Taking the next free number keeps the first copy; one fixed name would have overwritten it.
    EXPECT_EQ(Slurp(Base() / "Memory" / "locked.corrupt-1"), sealed);
}

// A later form of SmallRecord: it has the same record type, so each can be tried on the other's
// files, but it drops the flag and adds a speed.
struct SmallRecordV2 {
    static constexpr std::string_view RecordType = "SmallRecord";
    static constexpr std::uint32_t Version = 2;
    std::int32_t count = 0;
    std::string name;
    float speed = 4.5f;  // new in version 2
    // Not visited, so it is never saved. A value other than 0 shows that Migrate ran and from
    // which version.
    std::uint32_t migratedFrom = 0;
    template <class V>
    void Visit(V& v) {
        v("count", count);
        v("name", name);
        v("speed", speed);
    }
    void Migrate(std::uint32_t from) { migratedFrom = from; }
};

// Goes both ways between the versions. An old file loads into the new type, where the missing
// speed keeps its default 4.5 and the dropped flag does no harm. A newer file is refused by the
// old type but stays in place for a program that can read it.
TEST_F(SaveFixture, OlderVersionsMigrateAndNewerOnesAreLeftAlone) {
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{5, true, "old"}, "versioned", "Memory/"));
        const auto upgraded = SaveLoadManager::Load<SmallRecordV2>("versioned", "Memory/");
        ASSERT_TRUE(upgraded) << SaveLoadMethodName(m);
        EXPECT_EQ(upgraded->count, 5);
        EXPECT_EQ(upgraded->name, "old");
        EXPECT_EQ(upgraded->speed, 4.5f);
        // SmallRecord files count as version 1, which is what Migrate is given.
        EXPECT_EQ(upgraded->migratedFrom, 1u);

        ASSERT_TRUE(SaveLoadManager::Save(SmallRecordV2{}, "versioned", "Memory/"));
        const std::string newer = Slurp(Base() / "Memory" / "versioned");
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("versioned", "Memory/"));
        ASSERT_EQ(Warnings(), 1);
        EXPECT_NE(log.Entries()[0].text.find("newer"), std::string::npos);
        EXPECT_EQ(Slurp(Base() / "Memory" / "versioned"), newer);
    }
}

// Edits a saved file as a player might. Changed values, spacing and escapes must load, while
// anything that does not fit the record exactly is refused with one warning.
TEST_F(SaveFixture, JsonIsHandEditableAndStrict) {
    SaveLoadManager::SetMethod(SaveLoadMethods::Json);
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{10, false, "before"}, "edit.me", "Memory/"));
    const fs::path file = Base() / "Memory" / "edit.me";
    std::string text = Slurp(file);
    // Pins the layout, with four spaces for each level, that makes the file easy to edit.
    EXPECT_NE(text.find("\n    \"data\": {\n        \"count\": 10,"), std::string::npos) << text;

    // If the text to replace is missing, find returns npos and replace throws, so a change of the
    // file's layout cannot leave a case silently unedited.
    const auto replace = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    Spit(file, replace(replace(text, "\"count\": 10", "\"count\":   42"), "\"before\"", "\"after \\u00e9\""));
    const auto edited = SaveLoadManager::Load<SmallRecord>("edit.me", "Memory/");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->count, 42);
    EXPECT_EQ(edited->name, "after \xC3\xA9");

    // In order: a fraction for an integer, a number above the 32-bit limit of 2147483647, a
    // misspelt field, a missing field, a number for a bool, a field given twice, and another
    // record type.
    const std::string broken[] = {replace(text, "\"count\": 10", "\"count\": 10.5"),
                                  replace(text, "\"count\": 10", "\"count\": 99999999999"),
                                  replace(text, "\"count\": 10", "\"cuont\": 10"),
                                  replace(text, "\"count\": 10,", ""),
                                  replace(text, "\"flag\": false", "\"flag\": 0"),
                                  replace(text, "\"flag\": false", "\"flag\": false, \"flag\": true"),
                                  replace(text, "\"SmallRecord\"", "\"Small Record\"")};
    for (const std::string& b : broken) {
        Spit(file, b);
        log.Clear();
        EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("edit.me", "Memory/")) << b;
        EXPECT_EQ(Warnings(), 1) << b;
        // Clears the folder whether the file was set aside or, as with the wrong record type, left
        // where it was.
        fs::remove_all(Base() / "Memory");
        fs::create_directories(Base() / "Memory");
    }
}

// Number punctuation with a decimal comma and dots between groups of three digits: a stream using
// it would write 1234567.25 with a comma and 1234567 as 1.234.567. The locale that receives it
// owns and deletes it.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Saves and loads while the process uses a decimal comma. A number written with one would not be
// valid Json, and a dot could be misread when loading.
TEST_F(SaveFixture, NumbersIgnoreTheLocale) {
    // The C++ global locale always; the C locale too when the system has one with a decimal comma.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    bool cLocale = false;
    // Stops at the first locale that is installed; a system may have none of them.
    for (const char* l : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (!cLocale && std::setlocale(LC_ALL, l) != nullptr) cLocale = true;
    SaveLoadManager::SetMethod(SaveLoadMethods::Json);
    EveryKind e;
    e.f = 2.5f;
    e.d = 1234567.25;
    e.l = 1234567;
    const bool saved = SaveLoadManager::Save(e, "numbers", "Memory/");
    const auto back = SaveLoadManager::Load<EveryKind>("numbers", "Memory/");
    // Both locales are restored before the first assertion, because a failed ASSERT leaves the
    // test at once and the tests after it would run with the comma.
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    ASSERT_TRUE(saved && back);
    EXPECT_EQ(back->f, 2.5f);
    EXPECT_EQ(back->d, 1234567.25);
    const std::string text = Slurp(Base() / "Memory" / "numbers");
    // Looks at the text as well, since a comma that was written and read back the same way would
    // pass the checks above.
    EXPECT_NE(text.find("\"d\": 1234567.25,"), std::string::npos);
    EXPECT_NE(text.find("\"l\": 1234567,"), std::string::npos);
    if (!cLocale) std::printf("(no C locale with a decimal comma installed; checked the C++ locale only)\n");
}

// Deleting one save leaves its neighbours and the subfolder alone; deleting the folder takes
// everything below it.
TEST_F(SaveFixture, DeleteSaveAndDeleteSaveFolder) {
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "a", "Memory/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "b", "Memory/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{}, "c", "Memory/Sub/"));
    SaveLoadManager::DeleteSave("a", "Memory/");
    EXPECT_EQ(NamesIn(Base() / "Memory"), (std::vector<std::string>{"Sub", "b"}));
    SaveLoadManager::DeleteSaveFolder("Memory/");
    EXPECT_TRUE(NamesIn(Base()).empty()) << "no trash folder may stay behind";
    EXPECT_TRUE(log.Entries().empty());
}

// The text looks like Json and holds quotes and a line break, so it must be kept as a plain string
// and come back byte for byte. The type name given when loading has to match the one it was saved
// under.
TEST_F(SaveFixture, TextRecordsRoundTrip) {
    for (SaveLoadMethods m : kAllMethods) {
        SaveLoadManager::SetMethod(m);
        const std::string text = "{\"any\":\"text\",\n \"even\": [1,2]}";
        ASSERT_TRUE(SaveLoadManager::SaveText("Notes", text, "notes.txt", "Memory/"));
        EXPECT_EQ(SaveLoadManager::LoadText("Notes", "notes.txt", "Memory/"), text);
        EXPECT_FALSE(SaveLoadManager::LoadText("Other", "notes.txt", "Memory/"));
    }
}

// Lays out by hand what a stopped process can leave behind, with no save beforehand, as the first
// operation would already run the recovery.
TEST_F(SaveFixture, StartUpRemovesLeftoversAndSettlesInterruptedCommits) {
    const fs::path memory = Base() / "Memory";
    fs::create_directories(memory);
    Spit(memory / ".a.tmp.123.4", "torn");
    Spit(memory / "kept", "kept");
    fs::create_directories(Base() / ".Old.deleted");
    Spit(Base() / ".Old.deleted" / "x", "x");
    // An interrupted commit that had moved the old folder aside: the new one must be put in place.
    fs::create_directories(Base() / ".Disk.commit-old");
    fs::create_directories(Base() / ".Disk.commit-new");
    Spit(Base() / ".Disk.commit-old" / "f", "old");
    Spit(Base() / ".Disk.commit-new" / "f", "new");
    // A half-built commit of another folder: rolled back.
    fs::create_directories(Base() / "Data");
    Spit(Base() / "Data" / "f", "committed");
    fs::create_directories(Base() / ".Data.commit-new");
    Spit(Base() / ".Data.commit-new" / "f", "half");

    SaveLoadManager::RecoverAtStartUp();
    // The old folder moved aside shows that the new one was complete, so Disk gets the new files.
    // Data was still in its place, so its commit-new folder is dropped. The helper folders are
    // gone in both cases.
    EXPECT_EQ(NamesIn(Base()), (std::vector<std::string>{"Data", "Disk", "Memory"}));
    EXPECT_EQ(NamesIn(memory), std::vector<std::string>{"kept"});
    EXPECT_EQ(Slurp(Base() / "Disk" / "f"), "new");
    EXPECT_EQ(Slurp(Base() / "Data" / "f"), "committed");
}

// Without a call to RecoverAtStartUp, the load itself must clean up first, even though it finds no
// file to read.
TEST_F(SaveFixture, TheFirstOperationRecoversByItself) {
    fs::create_directories(Base() / "Memory");
    Spit(Base() / "Memory" / ".x.tmp.1.1", "torn");
    EXPECT_FALSE(SaveLoadManager::Load<SmallRecord>("x", "Memory/"));
    EXPECT_TRUE(NamesIn(Base() / "Memory").empty());
}

// Two paths on one file system with the same inode number are hard links to the same file.
ino_t Inode(const fs::path& p) {
    struct stat s {};
    ::stat(p.c_str(), &s);
    return s.st_ino;
}

// Disk starts with b, c and Sub, and Memory with a and b. The commit must give Sub, a, b and c,
// with b taken from Memory and the temporary file left out.
TEST_F(SaveFixture, CommitCopiesTheWorkingFilesOverAndKeepsTheRest) {
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "old b"}, "b", "Disk/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "only on disk"}, "c", "Disk/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "kept sub"}, "s", "Disk/Sub/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{2, true, "new a"}, "a", "Memory/"));
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{2, true, "new b"}, "b", "Memory/"));
    Spit(Base() / "Memory" / ".a.tmp.99.1", "in flight");
    // Taken before the commit, which puts a newly built folder in the place of Disk.
    const ino_t keptInode = Inode(Base() / "Disk" / "c");

    EXPECT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::Committed);
    EXPECT_EQ(NamesIn(Base() / "Disk"), (std::vector<std::string>{"Sub", "a", "b", "c"}));
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("a", "Disk/")->name, "new a");
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("b", "Disk/")->name, "new b");
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("c", "Disk/")->name, "only on disk");
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("s", "Disk/Sub/")->name, "kept sub");
    EXPECT_EQ(Inode(Base() / "Disk" / "c"), keptInode) << "unchanged files are linked, not copied";
    // A link here would make both folders share one file, so writing into the working file would
    // also change the commit.
    EXPECT_NE(Inode(Base() / "Disk" / "a"), Inode(Base() / "Memory" / "a")) << "working files are copied";
    // No helper folder is left, and the source stays for further saves.
    EXPECT_EQ(NamesIn(Base()), (std::vector<std::string>{"Disk", "Memory"}));

    // Later working saves never reach the commit.
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{3, true, "newer a"}, "a", "Memory/"));
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("a", "Disk/")->name, "new a");
    EXPECT_EQ(Errors(), 0);
}

// A missing source has its own result and is not an error. Disk must stay as it was and not be
// replaced by an empty folder.
TEST_F(SaveFixture, CommitWithoutSourceLeavesTheCommitAlone) {
    ASSERT_TRUE(SaveLoadManager::Save(SmallRecord{1, true, "d"}, "d", "Disk/"));
    EXPECT_EQ(SaveLoadManager::CommitFolder("Memory/", "Disk/"), CommitResult::SourceMissing);
    EXPECT_EQ(SaveLoadManager::Load<SmallRecord>("d", "Disk/")->name, "d");
    // The source is still missing, yet the bad target name decides the result. The single error
    // counted below comes from this call, so the one before it logged none.
    EXPECT_EQ(SaveLoadManager::CommitFolder("Memory/", "../Disk/"), CommitResult::Failed);
    EXPECT_EQ(Errors(), 1);
}

}  // namespace
}  // namespace kep::savetest
